/*
 * Checks the tilt engine and the solver against slow counterparts built directly on slide and
 * removePairs. playTilt is the yardstick: engine tilts are compared with it board by board, and
 * solver moves are replayed through it until no block is left. plainSearch puts a breadth-first
 * search on top of playTilt and says whether a level can be cleared within a limit and in how many
 * tilts. Random levels come from fixed seeds, while a table of hand-made levels pins exact move
 * strings. The portable search must match the default one in its state counts as well as its
 * moves.
 */
#include "engine.h"
#include "random_board.h"
#include "remove.h"
#include "slide.h"
#include "solver.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <set>

namespace quorvix {
namespace {

// Options other than the limit and the portable switch keep their defaults, so two calls that
// differ only in the last argument compare the two searches under equal conditions.
SolveResult solveUpTo(const Board& board, int limit, bool portable = false) {
    SolveOptions options;
    options.moveLimit = limit;
    options.portable = portable;
    return solve(board, options);
}

using testing::randomBoard;

// A whole tilt by the play rules.
Board playTilt(Board b, int d) {
    // A result of 1 from removePairs means the blocks must slide again, since a removal can open a
    // gap that brings another pair together. For A B B A packed in a column, the first pass takes
    // the Bs, the second slide joins the As and the second pass takes them. Stopping after one
    // pass would leave the As behind. The board is passed by value, so the caller's copy stays as
    // it was.
    do
        slide(b, d);
    while (removePairs(b) == 1);
    return b;
}

TEST(TiltEngine, AgreesWithThePlayRulesOnAMillionBoards) {
#if defined(QUORVIX_SANITIZED_BUILD)
    constexpr int kBoards = 100'000; // the plain build runs the full million
#else
    constexpr int kBoards = 1'000'000;
#endif
    // The fixed seed repeats the same boards on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> direction(1, 4), density(0, 120);
    for (int n = 0; n < kBoards; ++n) {
        const Board b = randomBoard(rng, density(rng));
        const int d = direction(rng);
        // The engine is built anew for each board, and the same engine turns the tilted state back
        // into a Board, so the comparison covers both conversions as well as the tilt itself.
        const TiltEngine engine(b);
        const Board fast = engine.toBoard(engine.tilt(engine.start(), d));
        // Stops at the first mismatch and prints the direction and the board before the tilt,
        // which is all that is needed to replay the case by hand.
        ASSERT_EQ(fast, playTilt(b, d)) << "direction " << d << "\n" << b.picture();
    }
}

TEST(TiltEngine, KeepsWallsAndRoundTripsBoards) {
    const Board b = Board::fromPicture("#.A.B.C."
                                       "s......#"
                                       "........"
                                       "...##..."
                                       "........"
                                       "C......."
                                       "........"
                                       ".......A");
    const TiltEngine engine(b);
    EXPECT_EQ(engine.toBoard(engine.start()), b);
    // Three blocks in the top row, the stone, and the C and A further down make 6. Stones count as
    // tiles, the four walls do not.
    EXPECT_EQ(TiltEngine::tiles(engine.start()), 6);
    EXPECT_FALSE(TiltEngine::cleared(engine.start()));
    // A board holding just a stone and a wall counts as cleared: only blocks have to go.
    EXPECT_TRUE(
        TiltEngine::cleared(TiltEngine(Board::fromPicture(std::string(62, '.') + "s#")).start()));
}

// One row of the table. An empty moves string fits both a level that cannot be cleared within the
// limit and one that is clear from the start, so solved is what tells them apart.
struct Known {
    const char* name;
    const char* board;
    int limit;
    bool solved;
    const char* moves;
};

class KnownLevels : public ::testing::TestWithParam<Known> {};

TEST_P(KnownLevels, ShortestSolutionOrProof) {
    const Known& k = GetParam();
    const SolveResult r = solveUpTo(Board::fromPicture(k.board), k.limit);
    EXPECT_EQ(r.solved(), k.solved);
    // The whole string is compared, not its length, so the table also fixes which of several
    // equally short solutions is returned: the one whose directions come first in the order L, R,
    // U, D.
    EXPECT_EQ(movesText(r.moves, ""), k.moves);
    EXPECT_GE(r.states, 1u);
}

// In TwoTiltsAroundWalls, left and right move nothing because walls hold both As. Up then left
// stops the second A at the wall beside the first. Down takes both to the bottom row, where left
// joins them, hence DL.
INSTANTIATE_TEST_SUITE_P(Table, KnownLevels,
                         ::testing::Values(Known{"OneTilt",
                                                 "A......A"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........",
                                                 4, true, "L"},
                                           Known{"ChainInOneTilt",
                                                 "A......."
                                                 "........"
                                                 "B......."
                                                 "B......."
                                                 "........"
                                                 "A......."
                                                 "........"
                                                 "C.......",
                                                 1, false, ""}, // the C stays
                                           Known{"ChainClears",
                                                 "A......."
                                                 "........"
                                                 "B......."
                                                 "B......."
                                                 "........"
                                                 "A......."
                                                 "........"
                                                 "........",
                                                 3, true,
                                                 "U"}, // up packs A B B A too, and comes first
                                           Known{"TwoMovesFirstInOrder",
                                                 "A......."
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 ".......A",
                                                 5, true, "LU"},
                                           Known{"LimitTooShort",
                                                 "A......."
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 ".......A",
                                                 1, false, ""},
                                           Known{"AlreadyClear",
                                                 "#......s"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........",
                                                 3, true, ""},
                                           Known{"TwoTiltsAroundWalls",
                                                 "A#......"
                                                 "........"
                                                 "......#A"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........",
                                                 6, true, "DL"},
                                           Known{"LoneBlockNeverClears",
                                                 "........"
                                                 "...C...."
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........"
                                                 "........",
                                                 50, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Solve, ProvesALoneBlockUnsolvableByExhaustingItsStates) {
    const SolveResult r =
        solveUpTo(Board::fromPicture(std::string(27, '.') + "C" + std::string(36, '.')), 1000);
    // The limit of 1000 is far beyond the depth at which new states run out, so the search must
    // end by exhaustion and not by the limit.
    EXPECT_FALSE(r.solved());
    EXPECT_TRUE(r.exhausted);
    // The start, the four edge middles (one way into each) and the four corners (two ways
    // into each).
    EXPECT_EQ(r.states, 13u);
}

// The reference: breadth first on Boards with the play rules, a set of (board, last).
struct Reference {
    bool solved = false;
    // Stays 0 when no solution was found, so it means something only together with solved.
    int length = 0;
};

Reference plainSearch(const Board& start, int limit) {
    if (!start.hasBlocks())
        return {true, 0};
    // The last direction is part of the key because it may not be repeated: the same board reached
    // by left and by up allows different next tilts. Keying by the board alone could drop the
    // shorter continuation.
    std::set<std::pair<std::string, int>> seen;
    // Direction 0 matches none of 1 to 4, so all four tilts are open at the start.
    std::vector<std::pair<Board, int>> layer{{start, 0}};
    for (int depth = 1; depth <= limit && !layer.empty(); ++depth) {
        std::vector<std::pair<Board, int>> next;
        for (const auto& [board, last] : layer) {
            for (int d = 1; d <= 4; ++d) {
                if (d == last)
                    continue;
                Board child = playTilt(board, d);
                // Depths are finished one after another, so the first cleared child found has the
                // smallest possible number of tilts.
                if (!child.hasBlocks())
                    return {true, depth};
                if (seen.insert({child.picture(), d}).second)
                    next.push_back({child, d});
            }
        }
        layer = std::move(next);
    }
    // Reached both when the limit runs out and when a layer brings no new states; the two are not
    // told apart.
    return {};
}

TEST(Solve, MatchesAPlainSearchOnSmallRandomLevels) {
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> cell(0, 63), count(2, 7), limit(1, 7);
    int solvedSeen = 0;
    for (int round = 0; round < 300; ++round) {
        Board b;
        // Codes cycle through 3, 4 and 5. A count of 6 gives two of each, while 4 gives 4, 3, 5, 4
        // and leaves two codes single, so solvable and unsolvable levels both turn up. Cells may
        // coincide, in which case the later tile replaces the earlier one.
        for (int i = count(rng); i > 0; --i)
            b.set(cell(rng), static_cast<TileCode>(3 + i % 3));
        // One to three obstacles: odd i places a wall, even i a stone, so 3 gives wall, stone,
        // wall. They may land on a block and replace it.
        for (int i = count(rng) / 2; i > 0; --i)
            b.set(cell(rng), i % 2 ? Wall : Stone);
        const int l = limit(rng);
        const Reference want = plainSearch(b, l);
        const SolveResult got = solveUpTo(b, l);
        ASSERT_EQ(got.solved(), want.solved) << b.picture() << "limit " << l;
        if (!got.solved())
            continue;
        ++solvedSeen;
        // Only the length is compared, since a level can have several shortest solutions and the
        // reference does not record its moves.
        ASSERT_EQ(static_cast<int>(got.moves.size()), want.length) << b.picture();
        // The moves really clear the board under the turn's rules.
        Board replay = b;
        int last = 0;
        for (int d : got.moves) {
            ASSERT_NE(d, last) << "a direction repeated";
            replay = playTilt(replay, d);
            last = d;
        }
        EXPECT_FALSE(replay.hasBlocks()) << b.picture() << movesText(got.moves);
    }
    // Guards against a run where nearly every level is unsolvable and the length and replay checks
    // hardly execute.
    EXPECT_GT(solvedSeen, 30);
}

TEST(Solve, PortableSearchGivesTheSameAnswers) {
    std::mt19937 rng(5);
    for (int round = 0; round < 60; ++round) {
        const Board b = randomBoard(rng, 160);
        const SolveResult fast = solveUpTo(b, 12), portable = solveUpTo(b, 12, true);
        ASSERT_EQ(fast.solved(), portable.solved()) << b.picture();
        ASSERT_EQ(fast.moves, portable.moves) << b.picture();
        // Equal state counts require both searches to do the same amount of work, which catches a
        // difference in pruning or duplicate detection that still yields the right moves.
        ASSERT_EQ(fast.states, portable.states) << b.picture();
        ASSERT_EQ(fast.exhausted, portable.exhausted) << b.picture();
    }
}

TEST(Solve, LevelsWithMoreTilesThanAPackedKeyHolds) {
    // 40 loose tiles: the search keys states by their full bit planes.
    Board b = Board::fromPicture("ABCABCAB"
                                 "........"
                                 "CABCABCA"
                                 "........"
                                 "BCABCABC"
                                 "........"
                                 "ssssssss"
                                 "ABABABAB");
    const SolveResult r = solveUpTo(b, 6);
    const SolveResult p = solveUpTo(b, 6, true);
    EXPECT_EQ(r.solved(), p.solved());
    EXPECT_EQ(r.moves, p.moves);
    EXPECT_EQ(r.states, p.states);
    // The test does not fix whether this level can be cleared in 6 tilts. A solution is replayed
    // here, and the verdict is compared with the plain search either way.
    if (r.solved()) {
        Board replay = b;
        for (int d : r.moves)
            replay = playTilt(replay, d);
        EXPECT_FALSE(replay.hasBlocks());
    }
    EXPECT_EQ(plainSearch(b, 6).solved, r.solved());
}

} // namespace
} // namespace quorvix
