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
    int levels = 0, traps = 0, forced = 0, spare = 0;
    while (levels < 200) {
        const Board board = smallLevel(rng);
        SolveOptions options;
        options.moveLimit = limit(rng);
        options.threads = GetParam();
        const SolveResult solved = solve(board, options);
        if (!solved.solved() || solved.moves.empty())
            continue;
        ++levels;
        const Counted expected = bruteForce(board, solved.moves, options.moveLimit);
        int sum = 0;
        for (const int n : expected.losing)
            sum += n;
        // Proving every tilt, and settling those the solver marked without a proof.
        for (const TrapsResult& result :
             {countTraps(board, solved.moves, options), countTraps(board, solved, options)}) {
            ASSERT_TRUE(result.complete);
            ASSERT_EQ(result.losing, expected.losing) << board.picture();
            ASSERT_EQ(result.forcedSteps, expected.forced) << board.picture();
            EXPECT_EQ(result.traps, sum);
        }
        spare += options.moveLimit > static_cast<int>(solved.moves.size());
        traps += sum;
        forced += static_cast<int>(expected.forced.size());
    }
    // The levels hold some of both, or the comparison would prove little.
    EXPECT_GT(traps, 20);
    EXPECT_GT(forced, 5);
    // Levels with moves to spare, where the marks settle only the tilts that lead, and levels
    // without, where they settle all.
    EXPECT_GT(spare, 40);
    EXPECT_GT(levels - spare, 20);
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
// a solve of its own, with no move to spare (the level's own limit, where the solver's marks
// settle every tilt without a proof) and with one or two.
TEST(Traps, AgreeWithTheSolverOnAnOrdinaryLevel) {
    const Board board = Board::fromPicture(testing::kOrdinary);
    for (const int limit : {18, 19, 20}) {
        SolveOptions options;
        options.moveLimit = limit;
        const SolveResult solved = solve(board, options);
        ASSERT_TRUE(solved.solved());
        ASSERT_EQ(solved.moves.size(), 18u);
        const TrapsResult proved = countTraps(board, solved.moves, options);
        const TrapsResult marked = countTraps(board, solved, options);
        ASSERT_TRUE(proved.complete);
        ASSERT_TRUE(marked.complete);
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
            EXPECT_EQ(proved.losing[step], losing) << "limit " << limit << ", step " << step;
            EXPECT_EQ(marked.losing[step], losing) << "limit " << limit << ", step " << step;
            b = playTilt(b, solved.moves[step]);
            last = solved.moves[step];
        }
        EXPECT_EQ(marked.forcedSteps, proved.forcedSteps) << "limit " << limit;
        EXPECT_GT(proved.states, 4096u);
        if (limit == 18)
            EXPECT_EQ(marked.states, 0u) << "a tilt was proved";
        else
            EXPECT_GT(marked.states, 4096u);
    }
}

// Marks that cannot belong to the moves (too few or too many, or the solution's own tilt not
// among them) are not trusted: every tilt is proved instead.
TEST(Traps, MarksOfAnotherSolutionAreNotTrusted) {
    const Board board = Board::fromPicture(testing::kTwoMoves);
    SolveOptions options;
    options.threads = 1;
    options.moveLimit = 2;
    SolveResult solved = solve(board, options);
    ASSERT_TRUE(solved.solved());
    const TrapsResult want = countTraps(board, solved.moves, options);
    ASSERT_TRUE(want.complete);
    ASSERT_GT(want.traps, 0);
    const std::vector<std::uint8_t> marks = solved.leadingTilts;
    for (const std::vector<std::uint8_t>& wrong :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(marks.size() + 1, 0x1E),
          std::vector<std::uint8_t>(marks.size(), 0)}) {
        solved.leadingTilts = wrong;
        const TrapsResult got = countTraps(board, solved, options);
        EXPECT_TRUE(got.complete);
        EXPECT_EQ(got.losing, want.losing);
    }
    SolveResult unsolved;
    EXPECT_FALSE(countTraps(board, unsolved, options).complete);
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
