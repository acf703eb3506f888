#include "constraints.h"
#include "generator.h"
#include "solver.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stop_token>
#include <string>

namespace quorvix {
namespace {

GenerateConstraints constraintsFor(int moves, std::array<int, 3> blocks, int stones, int walls) {
    GenerateConstraints c;
    c.moves = moves;
    c.blocks = blocks;
    c.stones = stones;
    c.walls = walls;
    return c;
}

GenerateResult run(const GenerateConstraints& c, int count, std::uint64_t seed, int threads = 0) {
    GenerateOptions o;
    o.count = count;
    o.seed = seed;
    o.threads = threads;
    o.memoryBudget = std::size_t(256) << 20;
    return generate(c, o);
}

int countOf(const Board& board, TileCode tile) {
    int n = 0;
    for (int i = 0; i < Board::kCells; ++i)
        n += board.at(i) == tile;
    return n;
}

struct Problem {
    const char* name;
    GenerateConstraints constraints;
    const char* says; // part of the message, or null when a level may exist
};

void PrintTo(const Problem& p, std::ostream* os) {
    *os << p.name;
}

class ConstraintsProblem : public ::testing::TestWithParam<Problem> {};

TEST_P(ConstraintsProblem, RefusesWhatNoLevelCanMeet) {
    const Problem& p = GetParam();
    const std::optional<std::string> problem = constraintsProblem(p.constraints);
    if (!p.says) {
        EXPECT_FALSE(problem) << *problem;
        return;
    }
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(p.says), std::string::npos) << *problem;
}

GenerateConstraints withLimit(GenerateConstraints c, int limit) {
    c.moveLimit = limit;
    return c;
}

GenerateConstraints single(GenerateConstraints c) {
    c.uniqueShortest = true;
    return c;
}

GenerateConstraints withLayout(GenerateConstraints c, const char* picture) {
    c.layout = Board::fromPicture(picture);
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConstraintsProblem,
    ::testing::Values(
        Problem{"Ordinary", constraintsFor(15, {3, 4, 2}, 2, 12), nullptr},
        Problem{"ThreeOfAKindClear", constraintsFor(5, {3, 0, 0}, 0, 0), nullptr},
        Problem{"ZeroMoves", constraintsFor(0, {2, 0, 0}, 0, 0), "at least 1"},
        Problem{"LimitBelowMoves", withLimit(constraintsFor(9, {2, 2, 0}, 0, 0), 8),
                "below the 9 moves"},
        Problem{"LimitPastTheField", withLimit(constraintsFor(9, {2, 2, 0}, 0, 0), 100),
                "at most 99"},
        Problem{"SingleBlock", constraintsFor(4, {2, 1, 0}, 0, 0), "single BlockB"},
        Problem{"NoBlocks", constraintsFor(4, {0, 0, 0}, 3, 3), "needs blocks"},
        Problem{"MoreTilesThanCells", constraintsFor(4, {20, 20, 10}, 10, 5), "65 tiles"},
        Problem{"TooManyToKeepApart", constraintsFor(4, {33, 0, 0}, 0, 0), "more than 32"},
        Problem{"TemplateFull",
                withLayout(constraintsFor(4, {2, 2, 0}, 0, 0), "########"
                                                               "########"
                                                               "########"
                                                               "########"
                                                               "########"
                                                               "########"
                                                               "########"
                                                               "ssssss.."),
                "66 tiles"},
        Problem{"NoCellFree", constraintsFor(5, {2, 2, 0}, 0, 60), "no cell of the 64 free"},
        Problem{"SparseTemplate",
                withLayout(constraintsFor(20, {3, 4, 2}, 0, 0), "........"
                                                                "........"
                                                                "...#...."
                                                                "........"
                                                                "........"
                                                                "....#..."
                                                                "........"
                                                                "........"),
                nullptr},
        // The only open cells are walled in alone: nothing in them can ever move.
        Problem{"TemplateBlocksWalledIn",
                withLayout(constraintsFor(4, {2, 0, 0}, 0, 0), "#.######"
                                                               "###.####"
                                                               "########"
                                                               "########"
                                                               "########"
                                                               "######.#"
                                                               "########"
                                                               "########"),
                "room for 0 of the 2 blocks"},
        // Two regions of three cells: room for four blocks, but three of a kind cannot be split
        // into pairs, and all three need four cells.
        Problem{"TemplateSplitsAKind",
                withLayout(constraintsFor(4, {3, 0, 0}, 0, 0), "...#####"
                                                               "########"
                                                               "########"
                                                               "########"
                                                               "########"
                                                               "########"
                                                               "########"
                                                               "#####..."),
                "single block"},
        Problem{"TemplateTwoRegionsForTwoKinds",
                withLayout(constraintsFor(4, {2, 2, 0}, 0, 0), "...#####"
                                                               "########"
                                                               "########"
                                                               "########"
                                                               "########"
                                                               "########"
                                                               "########"
                                                               "#####..."),
                nullptr}),
    [](const ::testing::TestParamInfo<Problem>& info) { return std::string(info.param.name); });

struct Goal {
    const char* name;
    GenerateConstraints constraints;
    int count;
};

void PrintTo(const Goal& g, std::ostream* os) {
    *os << g.name;
}

class GeneratedLevels : public ::testing::TestWithParam<Goal> {};

// Each level is proved again from scratch, with the level's own limit, as quorvix-check would.
TEST_P(GeneratedLevels, NeedExactlyTheMovesAskedForAndKeepTheTileCounts) {
    const Goal& g = GetParam();
    const GenerateResult result = run(g.constraints, g.count, 42);
    ASSERT_EQ(result.end, GenerateEnd::Done);
    ASSERT_EQ(static_cast<int>(result.levels.size()), g.count);
    EXPECT_GE(result.proofs, result.levels.size());
    std::set<std::string> seen;
    for (const GeneratedLevel& level : result.levels) {
        const Board& b = level.board;
        SCOPED_TRACE(b.picture());
        SolveOptions proof;
        proof.moveLimit = g.constraints.limit();
        const SolveResult again = solve(b, proof);
        ASSERT_TRUE(again.solved());
        EXPECT_EQ(static_cast<int>(again.moves.size()), g.constraints.moves);
        EXPECT_EQ(level.solution, again.moves);
        EXPECT_EQ(level.shortestSolutions, again.shortestSolutions);
        if (g.constraints.uniqueShortest) {
            EXPECT_EQ(again.shortestSolutions, 1u);
        }
        EXPECT_FALSE(likeBlocksTouch(b));
        EXPECT_EQ(blockCounts(b), g.constraints.blocks);
        EXPECT_EQ(countOf(b, Stone), g.constraints.stones);
        EXPECT_EQ(countOf(b, Wall), g.constraints.walls);
        EXPECT_TRUE(seen.insert(b.picture()).second) << "repeated";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratedLevels,
    ::testing::Values(Goal{"OneMove", constraintsFor(1, {2, 0, 0}, 0, 0), 5},
                      Goal{"Ordinary", constraintsFor(12, {3, 4, 2}, 2, 12), 6},
                      Goal{"LimitAboveMoves", withLimit(constraintsFor(8, {2, 2, 2}, 4, 6), 20), 4},
                      Goal{"Crowded", constraintsFor(6, {8, 8, 6}, 10, 20), 3},
                      Goal{"SingleShortest", single(constraintsFor(13, {3, 4, 2}, 2, 12)), 5}),
    [](const ::testing::TestParamInfo<Goal>& info) { return std::string(info.param.name); });

TEST(Generate, TheSeedAloneFixesTheLevelsAndTheirOrder) {
    const GenerateConstraints c = constraintsFor(10, {3, 4, 2}, 2, 12);
    const GenerateResult one = run(c, 8, 7, 1), eight = run(c, 8, 7, 8);
    ASSERT_EQ(one.levels.size(), 8u);
    ASSERT_EQ(eight.levels.size(), 8u);
    for (std::size_t i = 0; i < one.levels.size(); ++i)
        EXPECT_EQ(one.levels[i].board, eight.levels[i].board) << "level " << i;
    const GenerateResult other = run(c, 8, 8, 8);
    EXPECT_NE(other.levels.front().board, one.levels.front().board);
}

int cellsApart(const Board& a, const Board& b) {
    int n = 0;
    for (int i = 0; i < Board::kCells; ++i)
        n += a.at(i) != b.at(i);
    return n;
}

// With one seed, a run that asks for another level walks other boards: its first level is no
// near-copy of the first run's (once 14 and 17 moves gave boards two cells apart).
TEST(Generate, AnyOptionThatShapesTheLevelGivesOtherBoards) {
    const GenerateConstraints base = constraintsFor(14, {3, 4, 2}, 2, 12);
    GenerateConstraints moves = base, blocks = base, walls = base, unique = single(base);
    moves.moves = 17;
    blocks.blocks = {4, 4, 2};
    walls.walls = 13;
    const Board first = run(base, 1, 11).levels.at(0).board;
    for (const auto& [name, c] : {std::pair{"moves", moves}, std::pair{"blocks", blocks},
                                  std::pair{"walls", walls}, std::pair{"unique", unique}}) {
        const GenerateResult other = run(c, 1, 11);
        ASSERT_EQ(other.levels.size(), 1u) << name;
        EXPECT_GE(cellsApart(first, other.levels[0].board), 12) << name << "\n"
                                                                << first.picture() << "\n"
                                                                << other.levels[0].board.picture();
    }
}

// Each record is proved again from scratch: its shortest solution is as long as it says, and
// longer than the record before; a budget of steps gives the same records on 1 and 8 threads.
TEST(Generate, TheLongestClimbsThroughRecordsThatAreEachProved) {
    GenerateConstraints c = constraintsFor(40, {3, 4, 2}, 2, 12);
    c.longest = true;
    GenerateOptions o;
    o.seed = 3;
    o.steps = 400;
    o.memoryBudget = std::size_t(256) << 20;
    o.threads = 1;
    const GenerateResult one = generate(c, o);
    o.threads = 8;
    const GenerateResult eight = generate(c, o);
    ASSERT_EQ(one.end, GenerateEnd::Done);
    ASSERT_GE(one.levels.size(), 3u);
    ASSERT_EQ(one.levels.size(), eight.levels.size());
    std::size_t before = 0;
    for (std::size_t i = 0; i < one.levels.size(); ++i) {
        const GeneratedLevel& level = one.levels[i];
        EXPECT_EQ(level.board, eight.levels[i].board) << "record " << i;
        EXPECT_GT(level.solution.size(), before) << "record " << i;
        before = level.solution.size();
        SolveOptions check;
        check.moveLimit = c.moves;
        const SolveResult proof = solve(level.board, check);
        ASSERT_TRUE(proof.solved()) << level.board.picture();
        EXPECT_EQ(proof.moves, level.solution);
        EXPECT_EQ(proof.shortestSolutions, level.shortestSolutions);
    }
}

TEST(Generate, ATemplateKeepsItsWallsAndStonesWhereTheyAre) {
    constexpr const char* kLayout = "#......#"
                                    ".s..#..."
                                    "...#...s"
                                    "#......."
                                    "..s...#."
                                    "....#..."
                                    ".#....s."
                                    "...##...";
    GenerateConstraints c = withLayout(constraintsFor(9, {2, 3, 2}, 0, 0), kLayout);
    const Board layout = Board::fromPicture(kLayout);
    const GenerateResult result = run(c, 4, 3);
    ASSERT_EQ(result.levels.size(), 4u);
    for (const GeneratedLevel& level : result.levels)
        for (int i = 0; i < Board::kCells; ++i) {
            const TileCode was = layout.at(i), is = level.board.at(i);
            if (was == Wall || was == Stone)
                EXPECT_EQ(is, was) << "cell " << i << "\n" << level.board.picture();
            else
                EXPECT_TRUE(is == Blank || pairs(is)) << "cell " << i;
        }
}

// Boards whose proof gives up are skipped: with no memory to search in, only boards decided
// without a search remain, and none of them needs 8 moves.
TEST(Generate, ABoardWhoseProofGivesUpIsNeverKept) {
    GenerateOptions o;
    o.count = 1;
    o.seed = 1;
    o.memoryBudget = 1;
    // A budget of boards rather than of time, so that a slow build proves some too.
    o.steps = 200;
    const GenerateResult result = generate(constraintsFor(8, {2, 2, 2}, 2, 8), o);
    EXPECT_EQ(result.end, GenerateEnd::Done);
    EXPECT_TRUE(result.levels.empty());
    EXPECT_GT(result.proofs, 0u);
}

TEST(Generate, ARunWithoutALevelGivesTheNearestBoardItProved) {
    // Far more moves than a few hundred steps reach: the nearest is shorter, and as unique.
    GenerateConstraints c = constraintsFor(60, {3, 4, 2}, 2, 12);
    c.uniqueShortest = true;
    GenerateOptions o;
    o.seed = 3;
    o.steps = 600;
    o.memoryBudget = std::size_t(256) << 20;
    std::optional<GeneratedLevel> first;
    for (const int threads : {1, 8}) {
        o.threads = threads;
        const GenerateResult result = generate(c, o);
        ASSERT_TRUE(result.levels.empty());
        ASSERT_TRUE(result.nearest) << threads << " threads";
        const GeneratedLevel& near = *result.nearest;
        SolveOptions proof;
        proof.moveLimit = c.moves;
        const SolveResult check = solve(near.board, proof);
        ASSERT_TRUE(check.solved());
        EXPECT_EQ(check.moves, near.solution);
        EXPECT_LT(near.solution.size(), 60u);
        EXPECT_GT(near.solution.size(), 10u);
        EXPECT_EQ(check.shortestSolutions, 1u);
        EXPECT_EQ(near.shortestSolutions, 1u);
        EXPECT_EQ(blockCounts(near.board), c.blocks);
        // Within a budget of steps, the same on any number of threads.
        if (first) {
            EXPECT_EQ(near.board, first->board);
        }
        first = near;
    }

    // A level found leaves nothing nearer to give.
    c.moves = 4;
    EXPECT_FALSE(run(c, 1, 3).nearest);
}

TEST(Generate, TheTimeLimitOrAStopEndsTheRunWithTheLevelsReleased) {
    // Far more moves than such a crowded board allows in a fraction of a second.
    const GenerateConstraints c = constraintsFor(60, {2, 2, 2}, 20, 20);
    GenerateOptions o;
    o.count = 1;
    o.seed = 5;
    o.timeLimit = 0.3;
    int delivered = 0;
    o.found = [&](const GeneratedLevel&) { ++delivered; };
    GenerateResult result = generate(c, o);
    EXPECT_EQ(result.end, GenerateEnd::TimeLimit);
    EXPECT_EQ(delivered, static_cast<int>(result.levels.size()));

    std::stop_source stop;
    o.timeLimit = 0;
    o.stop = stop.get_token();
    o.progress = [&](const GenerateProgress&) { stop.request_stop(); };
    result = generate(c, o);
    EXPECT_EQ(result.end, GenerateEnd::Stopped);
}

} // namespace
} // namespace quorvix
