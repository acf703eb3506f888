#pragma once

#include "board.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvix_bench {

// What the earlier generator is asked for, in plain values: today's constraints.h would clash
// with its own in the file that builds it.
struct BaseGoal {
    int moves = 0;
    std::array<int, 3> blocks{};
    int stones = 0, walls = 0;
    std::optional<quorvix::Board> layout;
    bool uniqueShortest = false;
};

struct BaseOutcome {
    int levels = 0;
    std::uint64_t proofs = 0;
};

BaseOutcome generateWithBase(const BaseGoal& goal, std::uint64_t seed, int count, int threads,
                             std::size_t memoryBudget, double timeLimit);

} // namespace quorvix_bench
