// Turns per second of the play rules (slide, then remove and slide again while
// pairs vanish) and of the solver's tilt engine, side by side on the same
// random boards; then the searches on the dense reference board (unsolvable, so
// the plain 99-move search must meet every state), the hardest random boards
// found, and how fast a running search stops.
#include "boards.h"
#include "engine.h"
#include "parse.h"
#include "remove.h"
#include "slide.h"
#include "solver.h"

#include <benchmark/benchmark.h>

#if defined(QUORVIX_BENCH_WITH_BASE)
#include "base_solver.h"
#endif

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace quorvix;

std::vector<Board> randomBoards(int count) {
    std::mt19937 rng(7);
    std::discrete_distribution<int> kind({40, 12, 8, 14, 14, 12});
    std::vector<Board> boards(count);
    for (Board& b : boards)
        for (int i = 0; i < Board::kCells; ++i)
            b.set(i, static_cast<TileCode>(kind(rng)));
    return boards;
}

const std::vector<Board>& boards() {
    static const std::vector<Board> b = randomBoards(1024);
    return b;
}

void BM_PlayTilt(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        Board b = boards()[i % boards().size()];
        const int d = 1 + static_cast<int>(i % 4);
        do
            slide(b, d);
        while (removePairs(b) == 1);
        benchmark::DoNotOptimize(b);
        ++i;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_PlayTilt);

void BM_EngineTilt(benchmark::State& state) {
    std::vector<TiltEngine> engines;
    for (const Board& b : boards())
        engines.emplace_back(b);
    std::size_t i = 0;
    for (auto _ : state) {
        const TiltEngine& e = engines[i % engines.size()];
        Position p = e.tilt(e.start(), 1 + static_cast<int>(i % 4));
        benchmark::DoNotOptimize(p);
        ++i;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_EngineTilt);

Board level(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ParseResult parsed = parseListing(text.str());
    if (parsed.error || parsed.levels.empty())
        throw std::runtime_error(std::string("cannot read ") + path);
    return parsed.levels[0].level.board;
}

void report(benchmark::State& state, const SolveResult& result) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["states"] = static_cast<double>(result.states);
    state.counters["solved"] = result.solved();
    state.counters["moves"] = static_cast<double>(result.moves.size());
    state.counters["shortest"] = static_cast<double>(result.shortestSolutions);
    state.counters["peak_MB"] = static_cast<double>(result.peakBytes) / (1 << 20);
    state.counters["bytes_per_state"] =
        static_cast<double>(result.peakBytes) / static_cast<double>(result.states);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["states_per_s"] = benchmark::Counter(
        static_cast<double>(result.states) * state.iterations(), benchmark::Counter::kIsRate);
}

// Arguments: move limit, threads (0: every core), pruning of dead states (0 or
// 1).
void solveBench(benchmark::State& state, const char* path) {
    const Board board = level(path);
    SolveOptions options;
    options.moveLimit = static_cast<int>(state.range(0));
    options.threads = static_cast<int>(state.range(1));
    options.pruneDead = state.range(2) != 0;
    SolveResult result;
    for (auto _ : state) {
        result = solve(board, options);
        benchmark::DoNotOptimize(result);
    }
    report(state, result);
}

void BM_SolveDense1(benchmark::State& state) {
    solveBench(state, QUORVIX_DATA "/dense1.asm");
}
// The plain search on one core, as a measure of the search machinery itself.
BENCHMARK(BM_SolveDense1)->Args({10, 1, 0})->Args({20, 1, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveDense1)->Args({99, 1, 0})->Iterations(1)->Unit(benchmark::kMillisecond);
// Dead from its first state.
BENCHMARK(BM_SolveDense1)->Args({99, 0, 1})->Unit(benchmark::kMicrosecond);

// The hardest of several thousand random walled boards (3-6 BlockA, 9-14
// BlockB, two BlockC), pruned, on 1, 2, 4, 8 and every core: hard1 is
// unsolvable (2.2e7 states), hard2 and hard3 clear in 28 and 25 moves.
void threadArgs(benchmark::internal::Benchmark* b) {
    for (const int threads : {1, 2, 4, 8, 0})
        b->Args({99, threads, 1});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}
void BM_SolveHard1(benchmark::State& state) {
    solveBench(state, QUORVIX_DATA "/hard1.asm");
}
void BM_SolveHard2(benchmark::State& state) {
    solveBench(state, QUORVIX_DATA "/hard2.asm");
}
void BM_SolveHard3(benchmark::State& state) {
    solveBench(state, QUORVIX_DATA "/hard3.asm");
}
BENCHMARK(BM_SolveHard1)->Apply(threadArgs);
BENCHMARK(BM_SolveHard2)->Apply(threadArgs);
BENCHMARK(BM_SolveHard3)->Apply(threadArgs);

// The live check searches after every click: a level of a few hundred states, cleared in 19.
void BM_SolveSmall(benchmark::State& state) {
    const Board board = Board::fromPicture(quorvix::testing::kNineteenMoves);
    SolveOptions options;
    options.moveLimit = 20;
    options.threads = 1;
    SolveResult result;
    for (auto _ : state) {
        result = solve(board, options);
        benchmark::DoNotOptimize(result);
    }
    report(state, result);
}
BENCHMARK(BM_SolveSmall)->Unit(benchmark::kMicrosecond);

// Deep and narrow: about a hundred layers of under 10^5 states each, so that a layer gives
// the threads little to share.
void BM_SolveDeep1(benchmark::State& state) {
    solveBench(state, QUORVIX_DATA "/deep1.asm");
}
void BM_SolveDeep2(benchmark::State& state) {
    solveBench(state, QUORVIX_DATA "/deep2.asm");
}
BENCHMARK(BM_SolveDeep1)->Apply(threadArgs);
BENCHMARK(BM_SolveDeep2)->Apply(threadArgs);

// One core without pruning beside the earlier solver below: the per-state rate of the same
// work (pruned, one core is the first of threadArgs). And the solved levels searched only to
// one move short of their solutions: the search that finds the depth, without the moves.
void oneCoreArgs(benchmark::internal::Benchmark* b) {
    b->Args({99, 1, 0})->Iterations(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SolveHard1)->Apply(oneCoreArgs);
BENCHMARK(BM_SolveHard2)->Apply(oneCoreArgs);
BENCHMARK(BM_SolveHard3)->Apply(oneCoreArgs);
BENCHMARK(BM_SolveDeep1)->Apply(oneCoreArgs);
BENCHMARK(BM_SolveDeep2)->Apply(oneCoreArgs);
BENCHMARK(BM_SolveHard2)->Args({27, 1, 1})->Args({27, 0, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveHard3)->Args({24, 1, 1})->Args({24, 0, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveDeep2)->Args({80, 1, 1})->Args({80, 0, 1})->Unit(benchmark::kMillisecond);

#if defined(QUORVIX_BENCH_WITH_BASE)
// The solver before the parallel one: one thread, no pruning. Argument: move limit.
void baseBench(benchmark::State& state, const char* path) {
    const Board board = level(path);
    std::array<int, 64> cells{};
    for (int i = 0; i < Board::kCells; ++i)
        cells[i] = board.at(i);
    quorvix_bench::BaseResult result;
    for (auto _ : state) {
        result = quorvix_bench::solveWithBase(cells, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(result);
    }
    state.counters["states"] = static_cast<double>(result.states);
    state.counters["solved"] = result.solved;
    state.counters["moves"] = result.moves;
    state.counters["states_per_s"] = benchmark::Counter(
        static_cast<double>(result.states) * state.iterations(), benchmark::Counter::kIsRate);
}
#define QUORVIX_BASE_BENCH(name, file)                                                             \
    void BM_Base##name(benchmark::State& state) {                                                  \
        baseBench(state, QUORVIX_DATA "/" file);                                                   \
    }
QUORVIX_BASE_BENCH(Dense1, "dense1.asm")
QUORVIX_BASE_BENCH(Hard1, "hard1.asm")
QUORVIX_BASE_BENCH(Hard2, "hard2.asm")
QUORVIX_BASE_BENCH(Hard3, "hard3.asm")
QUORVIX_BASE_BENCH(Deep1, "deep1.asm")
QUORVIX_BASE_BENCH(Deep2, "deep2.asm")
BENCHMARK(BM_BaseDense1)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseDense1)->Arg(99)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseHard1)->Arg(99)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseHard2)->Arg(99)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseHard3)->Arg(99)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseDeep1)->Arg(99)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseDeep2)->Arg(99)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

// From a stop request to solve() returning, with the memory freed, while a
// search of well over 1e8 states runs on every core; the request comes after
// the given milliseconds.
void BM_StopLatency(benchmark::State& state) {
    const Board board = level(QUORVIX_DATA "/huge1.asm");
    double worst = 0;
    for (auto _ : state) {
        std::stop_source stop;
        SolveOptions options;
        options.moveLimit = 99;
        options.stop = stop.get_token();
        std::chrono::steady_clock::time_point asked;
        std::jthread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
            asked = std::chrono::steady_clock::now();
            stop.request_stop();
        });
        const SolveResult result = solve(board, options);
        const auto returned = std::chrono::steady_clock::now();
        stopper.join();
        const double ms = std::chrono::duration<double, std::milli>(returned - asked).count();
        state.SetIterationTime(ms / 1000);
        worst = std::max(worst, ms);
        if (result.reason != GiveUpReason::Stopped)
            state.SkipWithError("the search was not stopped");
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_StopLatency)
    ->Arg(50)
    ->Arg(1000)
    ->Arg(4000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
