/*
 * Measures full turns of the play rules on a fixed set of random boards, each iteration settling a
 * fresh copy of one board.
 */
#include "remove.h"
#include "slide.h"

#include <benchmark/benchmark.h>

#include <random>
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

// One settling of a turn: slide, then remove and slide again while pairs vanish.
void BM_SlideRemoveTurn(benchmark::State& state) {
    const auto boards = randomBoards(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        Board b = boards[i % boards.size()];
        // As 4 divides 1024, a board meets the same direction on every pass: i = 5 and i = 1029
        // both take board 5 with d = 2.
        int d = 1 + static_cast<int>(i % 4);
        do {
            slide(b, d);
        } while (removePairs(b) == 1);
        benchmark::DoNotOptimize(b);
        ++i;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_SlideRemoveTurn);

} // namespace

BENCHMARK_MAIN();
