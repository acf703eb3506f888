// The editor's what-if map: every cell of a level proved with one tile painted there, as the
// editor does it (the cells side by side on all cores but one, each on one thread with a small
// budget first) and, side by side with it, one cell after another on all those threads.
#include "boards.h"
#include "parse.h"
#include "solver.h"
#include "what_if.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using namespace quorvix;
using quorvix::testing::kOrdinary;

// Throws on a parse error or when the file holds no level at index, so index 1 needs at least two
// levels.
Board fromFile(const char* path, int index = 0) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ParseResult parsed = parseListing(text.str());
    if (parsed.error || static_cast<int>(parsed.levels.size()) <= index)
        throw std::runtime_error(std::string("cannot read ") + path);
    return parsed.levels[index].level.board;
}

// The case numbers are the benchmarks' first argument and also index kLevelNames, so a new level
// needs an entry in both, at the same place.
Board levelOf(int which) {
    switch (which) {
    case 0: return fromFile(QUORVIX_DOCS "/example-pack.asm", 0);
    case 1: return fromFile(QUORVIX_DOCS "/example-pack.asm", 1);
    case 2: return Board::fromPicture(kOrdinary);
    default: return fromFile(QUORVIX_DATA "/hard3.asm");
    }
}
const char* const kLevelNames[] = {"pack Level1_0", "pack Level1_1", "ordinary", "hard3"};

// Leaves one core free but never returns 0: 8 cores give 7 workers, and 1 core still gives 1.
int workers() {
    return std::max(1, availableCores() - 1);
}

// Filled in by the callback of WhatIfProofs and guarded by the benchmark's mutex while proofs run.
struct Totals {
    std::uint64_t states = 0;
    int proofs = 0;
    int gaveUp = 0;
};

// Arguments: the level (see levelOf), the tile painted.
void BM_WhatIfMap(benchmark::State& state) {
    const Board board = levelOf(static_cast<int>(state.range(0)));
    const auto tile = static_cast<TileCode>(state.range(1));
    std::mutex mutex;
    std::condition_variable cv;
    Totals totals;
    // Declared after the mutex, the condition variable and the totals that its callback captures,
    // so it is destroyed before them.
    WhatIfProofs proofs([&](std::uint64_t, int, const SolveResult& result) {
        std::lock_guard lock(mutex);
        totals.states += result.states;
        ++totals.proofs;
        totals.gaveUp += result.status == SolveStatus::GaveUp;
        cv.notify_all();
    });
    // One proof for the board as it stands, plus one for each cell not already holding the tile. A
    // board with 12 walls, painted with Wall, expects 1 + 52 = 53.
    int expected = 1;
    for (int i = 0; i < Board::kCells; ++i)
        expected += board.at(i) != tile;
    WhatIfProofs::Options options;
    options.moveLimit = 99;
    options.workers = workers();
    for (auto _ : state) {
        {
            // Cleared before start(), under the lock, so that no result of the new round is wiped
            // out.
            std::lock_guard lock(mutex);
            totals = {};
        }
        // Cell 27 is row 3, column 3, counted from 0, near the middle of the board.
        proofs.start(board, tile, cellsNearestFirst(27), options);
        std::unique_lock lock(mutex);
        // The predicate is tested before sleeping, so results that arrived between start() and
        // this wait are not missed.
        cv.wait(lock, [&] { return totals.proofs == expected; });
    }
    // The totals are reset each round, so these counters describe the last iteration alone, not a
    // sum.
    state.SetLabel(kLevelNames[state.range(0)]);
    state.counters["proofs"] = totals.proofs;
    state.counters["states"] = static_cast<double>(totals.states);
    state.counters["gave_up"] = totals.gaveUp;
    state.counters["workers"] = options.workers;
}

// The same proofs one after another, each on all the workers' threads.
void BM_WhatIfOneByOne(benchmark::State& state) {
    const Board board = levelOf(static_cast<int>(state.range(0)));
    const auto tile = static_cast<TileCode>(state.range(1));
    SolveOptions options;
    options.moveLimit = 99;
    options.threads = workers();
    options.memoryBudget = std::size_t(1) << 30;
    for (auto _ : state) {
        // The unpainted board comes first, matching the extra 1 in the map's expected count.
        std::uint64_t states = solve(board, options).states;
        for (int i = 0; i < Board::kCells; ++i) {
            // Painting the tile a cell already holds would repeat the proof of the unpainted
            // board; the map's count leaves these cells out too.
            if (board.at(i) == tile)
                continue;
            Board painted = board;
            painted.set(i, tile);
            states += solve(painted, options).states;
        }
        benchmark::DoNotOptimize(states);
    }
    state.SetLabel(kLevelNames[state.range(0)]);
}

void ordinaryLevels(benchmark::internal::Benchmark* b) {
    for (int level : {0, 1, 2})
        for (int tile : {Wall, Stone})
            b->Args({level, tile});
    // Real time, because most of the work happens on threads other than the one that runs the
    // benchmark loop.
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_WhatIfMap)->Apply(ordinaryLevels);
BENCHMARK(BM_WhatIfOneByOne)->Apply(ordinaryLevels);
BENCHMARK(BM_WhatIfMap)
    ->Args({3, Wall})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WhatIfOneByOne)
    ->Args({3, Wall})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
