#include "boards.h"
#include "remove.h"
#include "slide.h"
#include "solver.h"
#include "traps.h"

#include <gtest/gtest.h>

#include <random>
#include <stop_token>
#include <vector>

namespace quorvix {
namespace {

Board playTilt(Board b, int d) {
    do
        slide(b, d);
    while (removePairs(b) == 1);
    return b;
}

// Every play of at most `left` tilts, by the play rules.
bool clearsWithin(const Board& b, int last, int left) {
    if (!b.hasBlocks())
        return true;
    if (left == 0)
        return false;
    for (int d = 1; d <= 4; ++d)
        if (d != last && clearsWithin(playTilt(b, d), d, left - 1))
            return true;
    return false;
}

struct Counted {
    std::vector<int> losing;
    std::vector<int> forced;
};

Counted bruteForce(const Board& board, const std::vector<int>& solution, int limit) {
    Counted counted;
    Board b = board;
    int last = 0;
    for (int step = 0; step < static_cast<int>(solution.size()); ++step) {
        int losing = 0, allowed = 0;
        for (int d = 1; d <= 4; ++d) {
            if (d == last)
                continue;
            ++allowed;
            losing += !clearsWithin(playTilt(b, d), d, limit - step - 1);
        }
        counted.losing.push_back(losing);
        if (losing == allowed - 1)
            counted.forced.push_back(step);
        b = playTilt(b, solution[step]);
        last = solution[step];
    }
    return counted;
}

// Small levels like a pack's first ones: a few pairs among walls and stones.
Board smallLevel(std::mt19937& rng) {
    std::uniform_int_distribution<int> cell(0, Board::kCells - 1), walls(0, 12), stones(0, 4),
        pairs(1, 3), kind(0, 2);
    Board b;
    for (int i = walls(rng); i > 0; --i)
        b.set(cell(rng), Wall);
    for (int i = stones(rng); i > 0; --i)
        b.set(cell(rng), Stone);
    for (int p = pairs(rng); p > 0; --p) {
        const auto block = static_cast<TileCode>(BlockA + kind(rng));
        b.set(cell(rng), block);
        b.set(cell(rng), block);
    }
    return b;
}

class TrapsAgainstBruteForce : public ::testing::TestWithParam<int> {};

TEST_P(TrapsAgainstBruteForce, OnSmallLevels) {
    std::mt19937 rng(36);
    std::uniform_int_distribution<int> limit(2, 7);
    int levels = 0, traps = 0, forced = 0;
    while (levels < 200) {
        const Board board = smallLevel(rng);
        SolveOptions options;
        options.moveLimit = limit(rng);
        options.threads = GetParam();
        const SolveResult solved = solve(board, options);
        if (!solved.solved() || solved.moves.empty())
            continue;
        ++levels;
        const TrapsResult result = countTraps(board, solved.moves, options);
        const Counted expected = bruteForce(board, solved.moves, options.moveLimit);
        ASSERT_TRUE(result.complete);
        ASSERT_EQ(result.losing, expected.losing) << board.picture();
        ASSERT_EQ(result.forcedSteps, expected.forced) << board.picture();
        int sum = 0;
        for (const int n : expected.losing)
            sum += n;
        EXPECT_EQ(result.traps, sum);
        traps += sum;
        forced += static_cast<int>(expected.forced.size());
    }
    // The levels hold some of both, or the comparison would prove little.
    EXPECT_GT(traps, 20);
    EXPECT_GT(forced, 5);
}

INSTANTIATE_TEST_SUITE_P(Threads, TrapsAgainstBruteForce, ::testing::Values(1, 4));

// A tilt that loses is one with no clear in the moves then left: opposite corners in two
// moves (left, up) lose nothing at the first step, and at the second right loses while down
// clears at once; with a move to spare nothing loses.
TEST(Traps, CountAgainstTheMovesLeft) {
    const Board board = Board::fromPicture(testing::kTwoMoves);
    SolveOptions options;
    options.threads = 1;
    options.moveLimit = 2;
    TrapsResult result = countTraps(board, {1, 3}, options);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.losing, (std::vector<int>{0, 1}));
    EXPECT_EQ(result.traps, 1);
    EXPECT_TRUE(result.forcedSteps.empty());
    options.moveLimit = 3;
    result = countTraps(board, {1, 3}, options);
    EXPECT_EQ(result.losing, (std::vector<int>{0, 0}));
}

// Sub-searches too big to be made without the solver: each losing tilt there checked against
// a solve of its own.
TEST(Traps, AgreeWithTheSolverOnAnOrdinaryLevel) {
    const Board board = Board::fromPicture(testing::kOrdinary);
    SolveOptions options;
    options.moveLimit = 18;
    const SolveResult solved = solve(board, options);
    ASSERT_TRUE(solved.solved());
    const TrapsResult result = countTraps(board, solved.moves, options);
    ASSERT_TRUE(result.complete);
    Board b = board;
    int last = 0;
    for (std::size_t step = 0; step < solved.moves.size(); ++step) {
        int losing = 0;
        for (int d = 1; d <= 4; ++d) {
            if (d == last || d == solved.moves[step])
                continue;
            SolveOptions sub = options;
            sub.moveLimit = options.moveLimit - static_cast<int>(step) - 1;
            sub.lastDirection = d;
            losing += !solve(playTilt(b, d), sub).solved();
        }
        EXPECT_EQ(result.losing[step], losing) << "step " << step;
        b = playTilt(b, solved.moves[step]);
        last = solved.moves[step];
    }
    EXPECT_GT(result.states, 4096u);
}

// A count that cannot finish says so instead of giving a number.
TEST(Traps, GiveUpAtTheStepThatCannotBeProved) {
    const Board board = Board::fromPicture(testing::kOrdinary);
    SolveOptions options;
    options.moveLimit = 18;
    const SolveResult solved = solve(board, options);
    ASSERT_TRUE(solved.solved());

    options.memoryBudget = 64 << 10;
    TrapsResult result = countTraps(board, solved.moves, options);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.reason, GiveUpReason::MemoryBudget);
    EXPECT_GE(result.gaveUpStep, 0);
    EXPECT_EQ(static_cast<int>(result.losing.size()), result.gaveUpStep);

    std::stop_source stop;
    stop.request_stop();
    options.memoryBudget = 0;
    options.stop = stop.get_token();
    result = countTraps(board, solved.moves, options);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.reason, GiveUpReason::Stopped);
    EXPECT_EQ(result.gaveUpStep, 0);
}

// Moves that are no solution count nothing.
TEST(Traps, RefuseWhatIsNoSolution) {
    const Board board = Board::fromPicture(testing::kTwoMoves);
    SolveOptions options;
    options.moveLimit = 2;
    for (const std::vector<int>& moves :
         {std::vector<int>{1}, {1, 1}, {1, 3, 2}, {0, 3}, {5, 1}, {}}) {
        const TrapsResult result = countTraps(board, moves, options);
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(result.reason, GiveUpReason::None);
        EXPECT_TRUE(result.losing.empty());
    }
}

} // namespace
} // namespace quorvix
