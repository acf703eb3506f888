// The generator of an earlier version, built beside today's for side-by-side runs: its sources
// are read from the folder QUORVIX_BASE_GENERATOR names and put in a namespace of their own. They
// use today's board and solver, so the two differ only in how they walk.
#include "base_generator.h"

// Every header the earlier sources include, first here, so that their includes inside the
// namespace below find them done.
#include "board.h"
#include "solver.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#define QUORVIX_STRINGIFY(x) #x
#define QUORVIX_PATH(dir, file) QUORVIX_STRINGIFY(dir / file)

namespace earlier {
namespace quorvix {
using namespace ::quorvix;
} // namespace quorvix
#include QUORVIX_BASE_CONSTRAINTS_CPP
#include QUORVIX_BASE_GENERATOR_CPP
} // namespace earlier

namespace quorvix_bench {

BaseOutcome generateWithBase(const BaseGoal& c, std::uint64_t seed, int count, int threads,
                             std::size_t memoryBudget, double timeLimit) {
    earlier::quorvix::GenerateConstraints old;
    old.moves = c.moves;
    old.blocks = c.blocks;
    old.stones = c.stones;
    old.walls = c.walls;
    old.layout = c.layout;
    old.uniqueShortest = c.uniqueShortest;
    earlier::quorvix::GenerateOptions o;
    o.seed = seed;
    o.count = count;
    o.threads = threads;
    o.memoryBudget = memoryBudget;
    o.timeLimit = timeLimit;
    const earlier::quorvix::GenerateResult result = earlier::quorvix::generate(old, o);
    return {static_cast<int>(result.levels.size()), result.proofs};
}

} // namespace quorvix_bench
