/*
 * Tests a turn on the eight-by-eight board from its single steps up to the whole. Boards are
 * written as pictures, put through a slide or a pair removal in place, and compared with the
 * expected picture; random boards are also checked against a second, simpler statement of the
 * slide. Text giving the move limit is checked for rounding, range and refusal. The turn tests
 * then drive a play object on a fake host whose clock and waits they can inspect, and a callback
 * copies the board each time it settles. A test must set up board, limit and last direction before
 * its first tilt, since a tilt depends on and changes these.
 */
#include "boards.h"
#include "fake_host.h"
#include "movelimit.h"
#include "random_board.h"
#include "remove.h"
#include "slide.h"
#include "turn.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace quorvix {
using quorvix::testing::kEmpty;

namespace {

using testing::FakeHost;
using testing::randomBoard;

// The settled result stated independently of the passes: every wall-bounded stretch of each
// line packs its loose tiles, in order, against the end the board tilts towards.
Board compacted(const Board& in, int direction) {
    // Starts from a full copy, so walls are already in place and only the cells between them are
    // rewritten. Tiles are read from the untouched input, so a cell written early cannot be picked
    // up again as a tile later.
    Board out = in;
    // A line is a row for Left and Right and a column for Up and Down, so one packing loop serves
    // the four directions.
    for (int line = 0; line < 8; ++line) {
        // The line's cells ordered from the tilt edge outwards.
        int cells[8];
        for (int k = 0; k < 8; ++k) {
            switch (direction) {
            case Left: cells[k] = k + 8 * line; break;
            case Right: cells[k] = (7 - k) + 8 * line; break;
            case Up: cells[k] = line + 8 * k; break;
            default: cells[k] = line + 8 * (7 - k); break;
            }
        }
        int k = 0;
        while (k < 8) {
            // A wall is stepped over without a write and ends the stretch before it, so tiles on
            // its two sides never mix.
            if (in.at(cells[k]) == Wall) {
                ++k;
                continue;
            }
            // A fresh list for each stretch, filled from the tilt edge outwards; that order is
            // what keeps tiles from overtaking each other.
            std::vector<TileCode> loose;
            int start = k;
            // The cell at start is not a wall, so this loop moves k on at least once and the outer
            // loop must end. It stops at the next wall or at 8, leaving start to k - 1 as the
            // stretch to rewrite.
            for (; k < 8 && in.at(cells[k]) != Wall; ++k)
                if (in.at(cells[k]) != Blank)
                    loose.push_back(in.at(cells[k]));
            // Writes the whole stretch, tiles first and then blanks, so that old positions are
            // cleared too. With "..A#..sB" tilted Left, cells 0 to 2 become "A.." and cells 4 to 7
            // become "sB..", giving "A..#sB..". The cast keeps the comparison between signed
            // numbers.
            for (int j = start; j < k; ++j)
                out.set(cells[j], j - start < int(loose.size()) ? loose[j - start] : Blank);
        }
    }
    return out;
}

TEST(Slide, AgreesWithLineCompactionOnRandomBoards) {
    // The fixed seed gives the same random numbers on each run, so a failing round can be met
    // again.
    std::mt19937 rng(12345);
    for (int round = 0; round < 4000; ++round) {
        Board b = randomBoard(rng);
        for (int d = Left; d <= Down; ++d) {
            // The slide changes its board in place, so it works on a copy; b must stay as drawn
            // for the other directions, for the comparison and for the failure message.
            Board s = b;
            slide(s, d);
            ASSERT_EQ(s, compacted(b, d)) << "direction " << d << "\n" << b.picture();
            // Sliding a second time the same way must change nothing. This holds the slide to a
            // complete result in one call, with no tile left halfway.
            Board again = s;
            slide(again, d);
            ASSERT_EQ(again, s) << "a settled board must stay settled";
        }
    }
}

// Each picture is 64 characters, eight rows from the top down. The literals join without
// separators, so a row one character short would shift the cells after it. In these fixtures '.'
// is an empty cell and '#' a wall.
struct SlideCase {
    const char* name;
    int direction;
    const char* before;
    const char* after;
};

class SlideCases : public ::testing::TestWithParam<SlideCase> {};

// Both sides are compared as picture text, so a failure shows the two boards and the expected one
// goes through the same conversion as the result.
TEST_P(SlideCases, Settles) {
    Board b = Board::fromPicture(GetParam().before);
    slide(b, GetParam().direction);
    EXPECT_EQ(b.picture(), Board::fromPicture(GetParam().after).picture());
}

// In the Up fixture, column 0 shows both sides of a wall: A rises from row 1 to row 0, while s, B
// and C from rows 4, 6 and 7 stop under the wall of row 2, in rows 3, 4 and 5. Column 7 has no
// wall, so its C goes to the top. The last argument makes the name field part of the test's name,
// so names must be unique and use only characters GoogleTest allows.
INSTANTIATE_TEST_SUITE_P(Fixtures, SlideCases,
                         ::testing::Values(SlideCase{"WallsStopTilesAndNeverMove", Left,
                                                     "..A#..sB"
                                                     "#A......"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     ".......#",
                                                     "A..#sB.."
                                                     "#A......"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     ".......#"},
                                           SlideCase{"FullLineAndRowEndsStay", Right,
                                                     "ABsCABsC"
                                                     "......B."
                                                     "A......."
                                                     ".......C"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........",
                                                     "ABsCABsC"
                                                     ".......B"
                                                     ".......A"
                                                     ".......C"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........"},
                                           SlideCase{"ColumnsUpAroundAWall", Up,
                                                     "........"
                                                     "A......."
                                                     "#......."
                                                     "........"
                                                     "s......."
                                                     "........"
                                                     "B......."
                                                     "C......C",
                                                     "A......C"
                                                     "........"
                                                     "#......."
                                                     "s......."
                                                     "B......."
                                                     "C......."
                                                     "........"
                                                     "........"},
                                           SlideCase{"DownKeepsOrder", Down,
                                                     "A......."
                                                     "B......."
                                                     "........"
                                                     "C......."
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........",
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "A......."
                                                     "B......."
                                                     "C......."}),
                         [](const auto& info) { return std::string(info.param.name); });

// The result is a flag in these fixtures and not a count: the first one empties six tiles and
// still expects 1, and boards that stay as they were expect 0.
struct RemoveCase {
    const char* name;
    const char* before;
    const char* after;
    int result;
};

class RemoveCases : public ::testing::TestWithParam<RemoveCase> {};

// Pairs have to be found on the board as it was before any tile went. In "AAA" the middle tile
// pairs with both neighbours; if the first two were emptied at once, the third would have no
// partner left and would wrongly stay.
TEST_P(RemoveCases, EmptiesLikePairsFromOneSnapshot) {
    Board b = Board::fromPicture(GetParam().before);
    EXPECT_EQ(removePairs(b), GetParam().result);
    EXPECT_EQ(b.picture(), Board::fromPicture(GetParam().after).picture());
}

// What must stay matters as much as what goes: diagonal neighbours, unlike neighbours, adjacent
// 's' tiles, adjacent walls, and equal tiles with a blank or a wall between them. Cells 7 and 8
// follow each other by index but lie at opposite ends of two rows, so a search by index alone
// would pair them. In the last fixture a horizontal and a vertical pair go in the same call.
INSTANTIATE_TEST_SUITE_P(Fixtures, RemoveCases,
                         ::testing::Values(RemoveCase{"ThreeInARowAndAColumn",
                                                      "AAA....."
                                                      "......B."
                                                      "......B."
                                                      "......B."
                                                      "........"
                                                      "........"
                                                      "........"
                                                      "........",
                                                      kEmpty, 1},
                                           RemoveCase{"LShapeAndSquare",
                                                      "A......."
                                                      "AA......"
                                                      "........"
                                                      "....CC.."
                                                      "....CC.."
                                                      "........"
                                                      "........"
                                                      "........",
                                                      kEmpty, 1},
                                           RemoveCase{"DiagonalUnlikeStonesWallsAndGapsStay",
                                                      "A......."
                                                      ".A......"
                                                      "AB..ss.."
                                                      "##......"
                                                      "A.A..B#B"
                                                      "........"
                                                      "........"
                                                      "........",
                                                      "A......."
                                                      ".A......"
                                                      "AB..ss.."
                                                      "##......"
                                                      "A.A..B#B"
                                                      "........"
                                                      "........"
                                                      "........",
                                                      0},
                                           RemoveCase{"RowEndNeverPairsWithNextRowStart",
                                                      ".......A"
                                                      "A......."
                                                      "........"
                                                      "........"
                                                      "........"
                                                      "........"
                                                      "........"
                                                      "C......C",
                                                      ".......A"
                                                      "A......."
                                                      "........"
                                                      "........"
                                                      "........"
                                                      "........"
                                                      "........"
                                                      "C......C",
                                                      0},
                                           RemoveCase{"OnlyThePairGoes",
                                                      "sAAB...."
                                                      "...B...."
                                                      "........"
                                                      "........"
                                                      "........"
                                                      "........"
                                                      "........"
                                                      "........",
                                                      "s......."
                                                      "........"
                                                      "........"
                                                      "........"
                                                      "........"
                                                      "........"
                                                      "........"
                                                      "........",
                                                      1}),
                         [](const auto& info) { return std::string(info.param.name); });

// One text with both expected readings: down goes towards minus infinity, even goes to the nearest
// whole number with ties to the even one. So "-.5" is -1 and 0, "1.5" is 1 and 2, and "2.5" is 2
// both ways.
struct LimitCase {
    const char* text;
    int down;
    int even;
};

class MoveLimitCases : public ::testing::TestWithParam<LimitCase> {};

// The text is added to each message because the test's name holds only an index.
TEST_P(MoveLimitCases, BothRoundings) {
    EXPECT_EQ(moveLimitRoundedDown(GetParam().text), GetParam().down) << GetParam().text;
    EXPECT_EQ(moveLimitRoundedEven(GetParam().text), GetParam().even) << GetParam().text;
}

// Values outside the 16-bit range stop at its ends, also when rounding would cross them: "32767.5"
// rounds to even as 32768 and is held at 32767. Spaces around a number, a sign and a missing digit
// on one side of the point are accepted; exponents, hex and inner spaces are not. Names are built
// from the index because texts such as " 12 " are not valid test names; a case added in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, MoveLimitCases,
    ::testing::Values(LimitCase{"4", 4, 4}, LimitCase{"07", 7, 7}, LimitCase{" 12 ", 12, 12},
                      LimitCase{"+3", 3, 3}, LimitCase{"-3", -3, -3}, LimitCase{".6", 0, 1},
                      LimitCase{".5", 0, 0}, LimitCase{"1.5", 1, 2}, LimitCase{"2.5", 2, 2},
                      LimitCase{"2.51", 2, 3}, LimitCase{"2.50", 2, 2}, LimitCase{"4.", 4, 4},
                      LimitCase{"-.5", -1, 0}, LimitCase{"-1.5", -2, -2}, LimitCase{"-2.6", -3, -3},
                      LimitCase{"-0", 0, 0}, LimitCase{"99999", 32767, 32767},
                      LimitCase{"-99999", -32768, -32768}, LimitCase{"32767.5", 32767, 32767},
                      LimitCase{"123456789012345678901234567890", 32767, 32767},
                      // not numbers: no moves
                      LimitCase{"", 0, 0}, LimitCase{" ", 0, 0}, LimitCase{"ab", 0, 0},
                      LimitCase{"4a", 0, 0}, LimitCase{"-", 0, 0}, LimitCase{".", 0, 0},
                      LimitCase{"1e2", 0, 0}, LimitCase{"--1", 0, 0}, LimitCase{"1 2", 0, 0},
                      LimitCase{"0x10", 0, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Unlike the two roundings, which give 0 for text that is no number, this one returns an empty
// optional, so a caller can tell a bad text from a limit of zero. "4.0" passes because its
// fraction is zero; ".5" does not.
TEST(MoveLimitWhole, AcceptsOnlyWholeNumbers) {
    EXPECT_EQ(moveLimitWhole("07"), 7);
    EXPECT_EQ(moveLimitWhole("4.0"), 4);
    EXPECT_EQ(moveLimitWhole("-2"), -2);
    EXPECT_EQ(moveLimitWhole(".5"), std::nullopt);
    EXPECT_EQ(moveLimitWhole("x"), std::nullopt);
}

class TurnTest : public ::testing::Test {
  protected:
    // Must be declared before play: members are built in this order, and play is constructed from
    // host.
    FakeHost host;
    TestPlay play{host};
    std::vector<Board> shown; // the board at every pause

    void SetUp() override {
        // Stores a copy of the board, since the turn goes on changing it after the call. The hook
        // is set before the test body runs, so the first tilt is recorded too.
        play.onSettled = [this] { shown.push_back(play.board); };
    }
    // Sets a position without playing to it. Zero as the last direction leaves each of the four
    // directions open for the next tilt. The list of shown boards is not cleared, so a second
    // start in one test goes on counting pauses from the first. The limit is narrowed to 16 bits,
    // so it must fit.
    void start(const char* picture, int moves) {
        play.board = Board::fromPicture(picture);
        play.maxt = static_cast<std::int16_t>(moves);
        play.last = 0;
    }
    // How many pauses ran: each one ends with the clock read that finds 0.1 s gone.
    int pauses() const { return static_cast<int>(shown.size()); }
};

// One tilt has to run its whole chain. Column 0 settles as A, B, B, A, C in rows 3 to 7; removing
// the Bs lets the upper A fall onto the lower one, which makes a new pair that was not there when
// the turn began.
TEST_F(TurnTest, ChainRemovalPausesOnEachSettledBoard) {
    start("A......."
          "........"
          "B......."
          "B......."
          "........"
          "A......."
          "........"
          "C.......",
          4);
    EXPECT_TRUE(play.tilt(Down));
    // Stops the test on a wrong count, because the checks below index the first three boards.
    ASSERT_EQ(pauses(), 3);
    // 1: settled, the two Bs touch; 2: Bs gone, the As fall together; 3: only C is left.
    EXPECT_EQ(shown[0].picture(), Board::fromPicture("........"
                                                     "........"
                                                     "........"
                                                     "A......."
                                                     "B......."
                                                     "B......."
                                                     "A......."
                                                     "C.......")
                                      .picture());
    EXPECT_EQ(shown[1].picture(), Board::fromPicture("........"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "A......."
                                                     "A......."
                                                     "C.......")
                                      .picture());
    // The board left by the last removal is settled and paused on as well, even though nothing
    // falls any more; finding no pair on it ends the chain.
    EXPECT_EQ(shown[2].picture(), Board::fromPicture("........"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "C.......")
                                      .picture());
    // The chain took three pauses but costs a single move, from 4 to 3, and the label is brought
    // up to date with the count.
    EXPECT_EQ(play.maxt, 3);
    EXPECT_EQ(play.last, Down);
    EXPECT_EQ(play.label, "Max: 3");
}

// The three As meet and go together, so there is one pause before the removal and one after it.
// The only move is then spent, and a tilt in a new direction is refused without adding a pause.
TEST_F(TurnTest, ThreeInARowPausesTwice) {
    start("A.A.A..."
          "........"
          "........"
          "........"
          "........"
          "........"
          "........"
          "s.......",
          1);
    EXPECT_TRUE(play.tilt(Left));
    EXPECT_EQ(pauses(), 2);
    EXPECT_EQ(play.board.at(0), Blank);
    EXPECT_EQ(play.label, "Max: 0");
    EXPECT_FALSE(play.tilt(Right)) << "no moves left";
    EXPECT_EQ(pauses(), 2);
}

// A tilt is judged by its direction and the moves left, not by whether a tile moves: on an empty
// board it still succeeds, pauses once and takes one move.
TEST_F(TurnTest, TiltThatMovesNothingStillPausesAndCosts) {
    start(kEmpty, 2);
    EXPECT_TRUE(play.tilt(Up));
    EXPECT_EQ(pauses(), 1);
    EXPECT_EQ(play.maxt, 1);
    // The pause waited for the whole 0.1 s and no more: waits until the clock passed it.
    ASSERT_FALSE(host.waits.empty());
    // The first wait asks for the full pause; the tolerance allows for floating-point error in the
    // clock arithmetic.
    EXPECT_NEAR(host.waits[0], kPauseSeconds, 1e-9);
    EXPECT_EQ(host.waits.size(), 4u); // 0, .03, .06, .09 elapsed; .12 ends it
}

TEST_F(TurnTest, RefusalsCostNothing) {
    start("A......."
          "........"
          "........"
          "........"
          "........"
          "........"
          "........"
          "........",
          3);
    EXPECT_TRUE(play.tilt(Right));
    // Board and clock count are taken after the accepted tilt, so the checks below see only what
    // the refused ones do.
    const Board after = play.board;
    const int reads = host.clockReads;
    EXPECT_FALSE(play.tilt(Right)) << "same direction twice";
    EXPECT_FALSE(play.tilt(NoDirection));
    EXPECT_FALSE(play.tilt(7));
    EXPECT_EQ(play.maxt, 2);
    EXPECT_EQ(play.board, after);
    EXPECT_EQ(host.clockReads, reads) << "a refused tilt does not pause";
    EXPECT_TRUE(play.tilt(Left)) << "left, right, left is allowed";

    // A negative limit refuses like zero and is left as it is, not raised to 0. Each start also
    // clears the last direction, so these refusals can come only from the limit.
    for (int limit : {0, -5}) {
        start(kEmpty, limit);
        for (int d = Left; d <= Down; ++d)
            EXPECT_FALSE(play.tilt(d));
        EXPECT_EQ(play.maxt, limit);
    }
}

TEST_F(TurnTest, TiltAskedForDuringThePauseIsRefused) {
    start(quorvix::testing::kRowEnds, 5);
    int nested = 0;
    // Calls tilt again from inside the outer tilt's wait. Down differs from the running direction
    // and moves remain, so the turn in progress is what refuses it; if it ran, it would change the
    // board in mid-turn and spend a second move.
    host.duringWait = [&] { nested += play.tilt(Down) ? 1 : 0; };
    EXPECT_TRUE(play.tilt(Left));
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(play.maxt, 4);
    EXPECT_EQ(play.last, Left);
    // The running mark has to be dropped when the turn ends, or later tilts would be refused as
    // nested ones.
    EXPECT_FALSE(play.turnRunning());
}

// The program ends during the first wait. The tilt then reports false, as a refused one does, and
// no move is charged: the limit stays at 5 although the turn had started. The running mark is
// cleared on this way out too.
TEST_F(TurnTest, EndingTheProgramDuringThePauseAbandonsTheTurn) {
    start("A.A....."
          "........"
          "........"
          "........"
          "........"
          "........"
          "........"
          "........",
          5);
    host.duringWait = [&] { host.endProgram(); };
    EXPECT_FALSE(play.tilt(Left));
    EXPECT_EQ(host.waits.size(), 1u) << "no further waiting once the program ends";
    EXPECT_EQ(play.maxt, 5);
    EXPECT_FALSE(play.turnRunning());
}

TEST(Timeout, ZeroOrLessReturnsAtOnce) {
    FakeHost host;
    TestPlay play(host);
    play.timeout(0);
    play.timeout(-1);
    EXPECT_TRUE(host.waits.empty());
    play.timeout(0.05);
    EXPECT_EQ(host.waits.size(), 2u);
    EXPECT_NEAR(host.waits[1], 0.02, 1e-9);
}

} // namespace
} // namespace quorvix
