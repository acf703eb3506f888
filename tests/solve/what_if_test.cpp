#include "what_if.h"

#include "boards.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvix {
namespace {

using testing::kDense;
using testing::kNineteenMoves;

struct Delivery {
    std::uint64_t start;
    int cell;
    SolveResult result;
};

// Collects what the pool delivers.
struct Collector {
    std::mutex mutex;
    std::vector<Delivery> got;
    WhatIfProofs proofs{[this](std::uint64_t start, int cell, const SolveResult& result) {
        std::lock_guard lock(mutex);
        got.push_back({start, cell, result});
    }};

    std::vector<Delivery> waitIdle() {
        for (int i = 0; i < 6000 && proofs.busy(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(proofs.busy());
        std::lock_guard lock(mutex);
        return got;
    }
};

SolveResult separateProof(Board board, int cell, TileCode tile, int limit) {
    if (cell != WhatIfProofs::kAsItIs)
        board.set(cell, tile);
    SolveOptions options;
    options.moveLimit = limit;
    return solve(board, options);
}

struct MapCase {
    const char* name;
    TileCode tile;
    std::size_t budget;
    std::size_t hardFraction;
    int workers;
};

class WhatIfProofsTest : public ::testing::TestWithParam<MapCase> {};

// Every cell's proof is the proof of its painted board on its own, whichever way it came.
TEST_P(WhatIfProofsTest, eachCellMatchesAProofOfThePaintedBoard) {
    const MapCase& c = GetParam();
    const Board board = Board::fromPicture(kNineteenMoves);
    Collector collector;
    WhatIfProofs::Options options;
    options.moveLimit = 99;
    options.workers = c.workers;
    options.memoryBudget = c.budget;
    options.hardShareFraction = c.hardFraction;
    const std::uint64_t start =
        collector.proofs.start(board, c.tile, cellsNearestFirst(27), options);
    const std::vector<Delivery> got = collector.waitIdle();

    std::map<int, SolveResult> byCell;
    for (const Delivery& d : got) {
        EXPECT_EQ(d.start, start);
        EXPECT_TRUE(byCell.emplace(d.cell, d.result).second) << "cell " << d.cell << " twice";
    }
    ASSERT_TRUE(byCell.count(WhatIfProofs::kAsItIs));
    EXPECT_EQ(byCell[WhatIfProofs::kAsItIs].moves.size(), 19u);
    for (int i = 0; i < Board::kCells; ++i) {
        if (board.at(i) == c.tile) {
            EXPECT_FALSE(byCell.count(i)) << "cell " << i << " already holds the tile";
            continue;
        }
        ASSERT_TRUE(byCell.count(i)) << "cell " << i;
        const SolveResult want = separateProof(board, i, c.tile, 99);
        const SolveResult& have = byCell[i];
        EXPECT_EQ(have.status, want.status) << "cell " << i;
        EXPECT_EQ(have.moves, want.moves) << "cell " << i;
    }
    EXPECT_EQ(collector.proofs.threads(), c.workers);
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, WhatIfProofsTest,
    ::testing::Values(MapCase{"wall", Wall, std::size_t(1) << 30, 10, 4},
                      MapCase{"blank", Blank, 0, 10, 3},
                      MapCase{"blockA", BlockA, std::size_t(1) << 30, 10, 1},
                      // A third of a megabyte is a hard level for a quarter of one: one at a time.
                      MapCase{"stone, hard, alone", Stone, std::size_t(1) << 20, 10, 4},
                      // Every search outgrows its share and is proved again with all of it.
                      MapCase{"stone, all proved twice", Stone, std::size_t(1) << 20, 0, 4}),
    [](const ::testing::TestParamInfo<MapCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(WhatIfProofs, theBoardItselfComesFirstThenTheNearestCells) {
    const std::vector<int> order = cellsNearestFirst(9);
    ASSERT_EQ(order.size(), 64u);
    EXPECT_EQ(order[0], 9);
    // Its eight neighbours next, the nearer four first.
    EXPECT_EQ(std::vector<int>(order.begin() + 1, order.begin() + 5),
              (std::vector<int>{1, 8, 10, 17}));
    EXPECT_EQ(std::vector<int>(order.begin() + 5, order.begin() + 9),
              (std::vector<int>{0, 2, 16, 18}));
    EXPECT_EQ(order.back(), 63);

    Collector collector;
    WhatIfProofs::Options options;
    options.workers = 1;
    collector.proofs.start(Board::fromPicture(kNineteenMoves), Stone, order, options);
    const std::vector<Delivery> got = collector.waitIdle();
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(got[0].cell, WhatIfProofs::kAsItIs);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(got[i].cell, order[i - 1]);
}

// A new start or a stop ends the running proofs at once and nothing of them arrives after.
TEST(WhatIfProofs, aNewStartOrAStopLeavesNoWorkBehind) {
    Collector collector;
    WhatIfProofs::Options options;
    options.workers = 4;
    options.memoryBudget = 0; // no budget: each proof of the dense board runs for seconds
    const Board dense = Board::fromPicture(kDense);
    collector.proofs.start(dense, Wall, cellsNearestFirst(0), options);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(collector.proofs.busy());

    std::size_t earlier;
    {
        std::lock_guard lock(collector.mutex);
        earlier = collector.got.size(); // cells that a wall makes dead at once, say
    }
    const std::uint64_t second =
        collector.proofs.start(Board::fromPicture(kNineteenMoves), Wall, {0, 1}, options);
    std::vector<Delivery> got = collector.waitIdle();
    ASSERT_EQ(got.size(), earlier + 3); // the board itself and the two cells
    for (std::size_t i = earlier; i < got.size(); ++i)
        EXPECT_EQ(got[i].start, second) << "a dense proof of cell " << got[i].cell << " arrived";

    collector.proofs.start(dense, Wall, cellsNearestFirst(0), options);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(collector.proofs.busy());
    collector.proofs.stop();
    {
        std::lock_guard lock(collector.mutex);
        earlier = collector.got.size();
    }
    EXPECT_EQ(collector.waitIdle().size(), earlier);
}

// Destroyed in the middle of its work: the workers stop and are joined, nothing arrives after.
TEST(WhatIfProofs, destroyedWhileProving) {
    std::atomic<int> delivered{0};
    {
        WhatIfProofs proofs([&](std::uint64_t, int, const SolveResult&) { ++delivered; });
        WhatIfProofs::Options options;
        options.workers = 3;
        options.memoryBudget = 0;
        proofs.start(Board::fromPicture(kDense), Blank, cellsNearestFirst(0), options);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const int after = delivered;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(delivered, after);
}

} // namespace
} // namespace quorvix
