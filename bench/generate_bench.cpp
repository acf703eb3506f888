// The generator's goals: levels of exactly 15 moves with a single shortest solution, and of
// exactly 25 moves, on all cores and on one; each repetition starts from the next seed, so the
// medians cover several runs. The counters give the boards proved per level kept.
#include "generator.h"
#include "solver.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace quorvix;

// arg 0: moves, 1: levels, 2: single shortest solution (0/1), 3: threads (0 for every core)
void BM_Generate(benchmark::State& state) {
    GenerateConstraints c;
    c.moves = static_cast<int>(state.range(0));
    c.blocks = {3, 4, 2};
    c.stones = 2;
    c.walls = 12;
    c.uniqueShortest = state.range(2) != 0;
    GenerateOptions o;
    o.count = static_cast<int>(state.range(1));
    o.threads = static_cast<int>(state.range(3));
    o.memoryBudget = std::size_t(256) << 20;
    static std::uint64_t seed = 0;
    std::uint64_t proofs = 0, levels = 0;
    for (auto _ : state) {
        o.seed = ++seed;
        const GenerateResult result = generate(c, o);
        if (result.levels.size() != static_cast<std::size_t>(o.count))
            state.SkipWithError("fewer levels than asked for");
        proofs += result.proofs;
        levels += result.levels.size();
    }
    state.counters["proofs_per_level"] =
        benchmark::Counter(levels ? double(proofs) / double(levels) : 0);
    state.counters["threads"] = o.threads ? o.threads : availableCores();
}

BENCHMARK(BM_Generate)
    ->ArgNames({"moves", "levels", "unique", "threads"})
    ->Args({15, 10, 1, 0})
    ->Args({15, 10, 1, 1})
    ->Args({25, 5, 0, 0})
    ->Args({25, 5, 1, 0})
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
