// What counting the traps adds to the check of a level: the check alone (solve within the
// level's limit) and the check followed by the traps along its solution, side by side on the
// same boards, one thread and every core. The boards are those the other benchmarks use as
// ordinary levels: the live check's level of 19 moves (limit 20), the ordinary level of 18 at
// its own limit and with one and six moves to spare, the example pack's levels, the README's
// pack of eight generated levels (up to two moves to spare), and the pack benchmark's random
// levels (limits of 3 to 8).
#include "boards.h"
#include "listing.h"
#include "parse.h"
#include "solver.h"
#include "traps.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace quorvix;

struct Case {
    Board board;
    int limit;
};

std::vector<Case> packFile(const char* name) {
    std::ifstream in(std::string(QUORVIX_DOCS) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const ParseResult parsed = parseListing(text.str());
    if (parsed.error || parsed.levels.empty())
        throw std::runtime_error(std::string("cannot read ") + name);
    std::vector<Case> cases;
    for (const ParsedLevel& level : parsed.levels)
        cases.push_back({level.level.board, std::stoi(level.level.moveLimit)});
    return cases;
}

// The pack benchmark's levels, made the same way: a few pairs of blocks among some walls and
// stones. Only the solvable ones: the others have no solution to count traps along.
std::vector<Case> randomPack(int count) {
    std::mt19937 rng(14);
    std::uniform_int_distribution<int> cell(0, Board::kCells - 1), limit(3, 8), pairs(1, 3),
        few(0, 4), kind(0, 2);
    std::vector<Case> cases;
    while (static_cast<int>(cases.size()) < count) {
        Case c{Board(), 0};
        for (int i = few(rng); i > 0; --i)
            c.board.set(cell(rng), Wall);
        for (int i = few(rng); i > 0; --i)
            c.board.set(cell(rng), Stone);
        for (int p = pairs(rng); p > 0; --p) {
            const auto block = static_cast<TileCode>(BlockA + kind(rng));
            c.board.set(cell(rng), block);
            c.board.set(cell(rng), block);
        }
        c.limit = limit(rng);
        SolveOptions options;
        options.moveLimit = c.limit;
        options.threads = 1;
        if (solve(c.board, options).solved())
            cases.push_back(c);
    }
    return cases;
}

std::vector<Case> casesOf(int which) {
    switch (which) {
    case 0: return {{Board::fromPicture(testing::kNineteenMoves), 20}};
    case 1: return {{Board::fromPicture(testing::kOrdinary), 18}};
    case 2: return {{Board::fromPicture(testing::kOrdinary), 19}};
    case 3: return {{Board::fromPicture(testing::kOrdinary), 24}};
    case 4: return packFile("example-pack.asm");
    case 5: return packFile("design-pack.asm");
    default: return randomPack(100);
    }
}

// Arguments: the boards (see casesOf), threads (0: every core), traps (0 or 1).
void BM_CheckWithTraps(benchmark::State& state) {
    const std::vector<Case> cases = casesOf(static_cast<int>(state.range(0)));
    const bool traps = state.range(2) != 0;
    std::uint64_t states = 0, subStates = 0;
    int counted = 0;
    for (auto _ : state) {
        states = subStates = 0;
        counted = 0;
        for (const Case& c : cases) {
            SolveOptions options;
            options.moveLimit = c.limit;
            options.threads = static_cast<int>(state.range(1));
            const SolveResult result = solve(c.board, options);
            states += result.states;
            if (traps && result.solved()) {
                const TrapsResult t = countTraps(c.board, result, options);
                subStates += t.states;
                counted += t.traps;
            }
            benchmark::DoNotOptimize(result);
        }
    }
    state.counters["levels"] = static_cast<double>(cases.size());
    state.counters["states"] = static_cast<double>(states);
    state.counters["trap_states"] = static_cast<double>(subStates);
    state.counters["traps"] = counted;
}
void checkArgs(benchmark::internal::Benchmark* b) {
    for (int which = 0; which <= 6; ++which)
        for (const int threads : {1, 0})
            for (const int traps : {0, 1})
                b->Args({which, threads, traps});
    b->Unit(benchmark::kMicrosecond)->UseRealTime();
}
BENCHMARK(BM_CheckWithTraps)->Apply(checkArgs);

} // namespace

BENCHMARK_MAIN();
