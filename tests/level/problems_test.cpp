/*
 * Checks the sentences that levelProblems and packProblems give about a level. Each table case
 * starts from one sound level, and whole lists are compared, so an extra sentence or a different
 * order fails too. Repeated captions depend on other levels and are therefore tested apart, once
 * with a LevelPlace passed in and once through packProblems, which finds the earlier level itself.
 */
#include "boards.h"
#include "problems.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

namespace quorvix {
namespace {

// Must itself have no problems, as the first case checks; otherwise its sentences would turn up in
// the other cases.
Level fine() {
    return Level{"Level1_0", Board::fromPicture(testing::kTwoMoves), "4", "GKMW"};
}

struct ProblemCase {
    const char* name;
    Level level;
    std::vector<std::string> problems;
};

// Takes a plain function pointer, so the lambdas passed in must not capture. Each call changes its
// own copy, so cases cannot affect one another.
Level with(void (*change)(Level&)) {
    Level level = fine();
    change(level);
    return level;
}

class LevelProblems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(LevelProblems, InWords) {
    EXPECT_EQ(levelProblems(GetParam().level), GetParam().problems);
}

const std::string kRefusedCharacter =
    "password \"GKOW\" would be refused by Save: character 3 is not one of "
    "BCDFGHJKLMNPQRSTVWXZ1234567";

// A whole number outside 1 to 99 gets the range sentence, so "-1" and "100" do, while ".5", "x"
// and an empty text count as no whole number. "07" passes despite its zero. A long value is quoted
// up to 40 characters and an ellipsis, as with the 50 letters here. Walls and stones do not count
// as blocks.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelProblems,
    ::testing::Values(
        ProblemCase{"fine", fine(), {}},
        ProblemCase{"the highest limit", with([](Level& l) { l.moveLimit = "99"; }), {}},
        ProblemCase{"a limit with a leading zero", with([](Level& l) { l.moveLimit = "07"; }), {}},
        ProblemCase{"short password",
                    with([](Level& l) { l.password = "GKM"; }),
                    {"password \"GKM\" would be refused by Save: it must have 4 characters"}},
        ProblemCase{"vowel", with([](Level& l) { l.password = "GKOW"; }), {kRefusedCharacter}},
        ProblemCase{"lower case first",
                    with([](Level& l) { l.password = "gkmw"; }),
                    {"password \"gkmw\" would be refused by Save: character 1 is not one of "
                     "BCDFGHJKLMNPQRSTVWXZ1234567"}},
        ProblemCase{"fraction",
                    with([](Level& l) { l.moveLimit = ".5"; }),
                    {"move limit \".5\" is not a whole number"}},
        ProblemCase{"no limit at all",
                    with([](Level& l) { l.moveLimit = ""; }),
                    {"move limit \"\" is not a whole number"}},
        ProblemCase{"zero moves",
                    with([](Level& l) { l.moveLimit = "0"; }),
                    {"move limit \"0\" is out of range: it must be 1 to 99"}},
        ProblemCase{"negative",
                    with([](Level& l) { l.moveLimit = "-1"; }),
                    {"move limit \"-1\" is out of range: it must be 1 to 99"}},
        ProblemCase{"more than the field holds",
                    with([](Level& l) { l.moveLimit = "100"; }),
                    {"move limit \"100\" is out of range: it must be 1 to 99"}},
        ProblemCase{"empty board", with([](Level& l) { l.board.clear(); }), {"no blocks at all"}},
        ProblemCase{
            "stones and walls only",
            with([](Level& l) { l.board = Board::fromPicture("#s......" + std::string(56, '.')); }),
            {"no blocks at all"}},
        ProblemCase{"caption read as a comment",
                    with([](Level& l) { l.caption = " ;Level"; }),
                    {"caption reads as a comment"}},
        ProblemCase{"caption over two lines",
                    with([](Level& l) { l.caption = "Level\n1"; }),
                    {"caption holds a line break"}},
        ProblemCase{"a long value quoted in part",
                    with([](Level& l) { l.password = std::string(50, 'B'); }),
                    {"password \"" + std::string(40, 'B') +
                     "\u2026\" would be refused by Save: it must have 4 characters"}},
        ProblemCase{"all at once, in order",
                    with([](Level& l) {
                        // Each statement breaks one part. The sentences come in the order
                        // password, move limit, board, caption, whatever the order of these
                        // changes.
                        l.password = "GKOW";
                        l.moveLimit = "x";
                        l.board.clear();
                        l.caption = ";";
                    }),
                    {kRefusedCharacter, "move limit \"x\" is not a whole number",
                     "no blocks at all", "caption reads as a comment"}}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) {
        // gtest takes only ASCII letters, digits and underscores in these names, so "zero moves"
        // becomes zero_moves. Case names must still differ after that replacement.
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(LevelProblems, NameTheEarlierLevelOfARepeatedCaption) {
    // With true the number is a line, with false it is the level's place in the pack.
    EXPECT_EQ(levelProblems(fine(), LevelPlace{12, true}),
              std::vector<std::string>{"caption also used on line 12"});
    EXPECT_EQ(levelProblems(fine(), LevelPlace{3, false}),
              std::vector<std::string>{"caption also used by level 3"});
}

TEST(PackProblems, EachLevelWithItsOwnAndTheRepeatedCaptions) {
    Level a = fine(), b = fine(), refused = fine();
    b.caption = "Level1_1";
    refused.password = "GKM";
    // The third level keeps fine()'s caption, so it repeats level 1. The first holder of a caption
    // gets no sentence, and later ones name that first holder, not the nearest: level 6 names 1,
    // not 4. The sentences count levels from 1, while the result is indexed from 0.
    const std::vector<std::vector<std::string>> problems = packProblems({a, b, refused, a, b, a});
    ASSERT_EQ(problems.size(), 6u);
    EXPECT_TRUE(problems[0].empty());
    EXPECT_TRUE(problems[1].empty());
    // The refused one repeats level 1's caption too.
    EXPECT_EQ(problems[2],
              (std::vector<std::string>{
                  "password \"GKM\" would be refused by Save: it must have 4 characters",
                  "caption also used by level 1"}));
    EXPECT_EQ(problems[3], std::vector<std::string>{"caption also used by level 1"});
    EXPECT_EQ(problems[4], std::vector<std::string>{"caption also used by level 2"});
    EXPECT_EQ(problems[5], std::vector<std::string>{"caption also used by level 1"});
    EXPECT_TRUE(packProblems({}).empty());
}

} // namespace
} // namespace quorvix
