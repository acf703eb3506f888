// The generator's goals, each repetition from the next seed (1, 2, ...), so that the medians
// cover several runs: levels of 15 moves with a single shortest solution and of 25 moves, as
// before; one unique level of 40 and of 50 moves, ten of 30, one unique level of 20 on a sparse
// template (two walls, no stones), all cores; and the longest level found in a time limit.
// With QUORVIX_BASE_GENERATOR set, BM_Base runs the earlier generator on the same goals in the
// same run. The counters give the boards proved per level kept and the share of runs that found
// every level before the time limit.
#include "generator.h"
#include "solver.h"

#ifdef QUORVIX_BENCH_WITH_BASE_GENERATOR
#include "base_generator.h"
#endif

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <tuple>

namespace {

using namespace quorvix;

constexpr std::size_t kBudget = std::size_t(256) << 20;
// A run that finds nothing in this time counts as not found; the time is its own.
constexpr double kGiveUpSeconds = 60;

// Two walls, no stones: an author's board with almost nothing on it.
const char* const kSparse = "........"
                            "........"
                            "...#...."
                            "........"
                            "........"
                            "....#..."
                            "........"
                            "........";

// arg 0: moves, 1: levels, 2: single shortest solution (0/1), 3: threads (0 for every core),
// 4: on the sparse template (0/1)
GenerateConstraints constraintsOf(const benchmark::State& state) {
    GenerateConstraints c;
    c.moves = static_cast<int>(state.range(0));
    c.blocks = {3, 4, 2};
    if (state.range(4)) {
        c.layout = Board::fromPicture(kSparse);
    } else {
        c.stones = 2;
        c.walls = 12;
    }
    c.uniqueShortest = state.range(2) != 0;
    return c;
}

// Seeds 1, 2, ... for each benchmark and generator of its own.
std::uint64_t nextSeed(const benchmark::State& state, int which) {
    static std::map<
        std::tuple<int, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t>,
        std::uint64_t>
        seeds;
    return ++seeds[{which, state.range(0), state.range(1), state.range(2), state.range(3),
                    state.range(4)}];
}

template <typename Run> void measure(benchmark::State& state, int which, Run run) {
    const GenerateConstraints c = constraintsOf(state);
    const int count = static_cast<int>(state.range(1));
    const int threads = static_cast<int>(state.range(3));
    std::uint64_t proofs = 0, levels = 0, complete = 0, runs = 0;
    for (auto _ : state) {
        const auto [found, proved] = run(c, nextSeed(state, which), count, threads);
        proofs += proved;
        levels += static_cast<std::uint64_t>(found);
        complete += found == count;
        ++runs;
    }
    state.counters["proofs_per_level"] =
        benchmark::Counter(levels ? double(proofs) / double(levels) : double(proofs));
    state.counters["found"] = benchmark::Counter(runs ? double(complete) / double(runs) : 0);
    state.counters["threads"] = threads ? threads : availableCores();
}

void BM_Generate(benchmark::State& state) {
    measure(state, 0, [](const GenerateConstraints& c, std::uint64_t seed, int count, int threads) {
        GenerateOptions o;
        o.seed = seed;
        o.count = count;
        o.threads = threads;
        o.memoryBudget = kBudget;
        o.timeLimit = kGiveUpSeconds;
        const GenerateResult result = generate(c, o);
        return std::pair{static_cast<int>(result.levels.size()), result.proofs};
    });
}

#ifdef QUORVIX_BENCH_WITH_BASE_GENERATOR
void BM_Base(benchmark::State& state) {
    measure(state, 1, [](const GenerateConstraints& c, std::uint64_t seed, int count, int threads) {
        const quorvix_bench::BaseGoal goal{c.moves, c.blocks, c.stones,
                                           c.walls, c.layout, c.uniqueShortest};
        const quorvix_bench::BaseOutcome out =
            quorvix_bench::generateWithBase(goal, seed, count, threads, kBudget, kGiveUpSeconds);
        return std::pair{out.levels, out.proofs};
    });
}
#endif

void goals(benchmark::internal::Benchmark* b) {
    b->ArgNames({"moves", "levels", "unique", "threads", "sparse"})
        ->Args({15, 10, 1, 0, 0})
        ->Args({15, 10, 1, 1, 0})
        ->Args({25, 5, 0, 0, 0})
        ->Args({25, 5, 1, 0, 0})
        ->Args({40, 1, 1, 0, 0})
        ->Args({50, 1, 1, 0, 0})
        ->Args({30, 10, 0, 0, 0})
        ->Args({20, 1, 1, 0, 1})
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(false)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

// Today's generator on every goal, then the earlier one when it is built in.
BENCHMARK(BM_Generate)->Apply(goals);
#ifdef QUORVIX_BENCH_WITH_BASE_GENERATOR
BENCHMARK(BM_Base)->Apply(goals);
#endif

// arg 0: seconds. The counters give the longest shortest solution found, within 99 moves, and
// the seed of the repetition (1, 2, ...), so that each row says which seed reached how far.
void BM_Longest(benchmark::State& state) {
    GenerateConstraints c;
    c.moves = kLargestMoveLimit;
    c.longest = true;
    c.blocks = {3, 4, 2};
    c.stones = 2;
    c.walls = 12;
    static std::uint64_t seed = 0;
    double longest = 0, proofs = 0, runs = 0;
    for (auto _ : state) {
        GenerateOptions o;
        o.seed = ++seed;
        o.memoryBudget = kBudget;
        o.timeLimit = static_cast<double>(state.range(0));
        const GenerateResult result = generate(c, o);
        if (!result.levels.empty())
            longest += static_cast<double>(result.levels.back().solution.size());
        proofs += static_cast<double>(result.proofs);
        ++runs;
    }
    state.counters["longest"] = benchmark::Counter(runs ? longest / runs : 0);
    state.counters["proofs"] = benchmark::Counter(runs ? proofs / runs : 0);
    state.counters["seed"] = static_cast<double>(seed);
}

BENCHMARK(BM_Longest)
    ->ArgNames({"seconds"})
    ->Args({60})
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
