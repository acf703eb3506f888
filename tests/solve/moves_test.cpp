/*
 * Checks that directions written as letters read back unchanged, and which texts are refused.
 */
#include "direction.h"
#include "moves.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

TEST(MoveLetters, ReadBackWhatIsWritten) {
    // The doubled 4 must survive, though a solution never repeats a direction.
    const std::vector<int> all = {1, 2, 3, 4, 4, 1};
    for (const char* separator : {" ", "", ","})
        EXPECT_EQ(readMoves(movesText(all, separator)), all) << separator;
    // Empty text gives an empty list, not a refusal; one bad character refuses the whole text, as
    // in LX.
    const struct {
        const char* text;
        std::optional<std::vector<int>> moves;
    } cases[] = {
        {"", std::vector<int>{}},
        {"urdl", std::vector<int>{3, 2, 4, 1}},
        {" L, r ", std::vector<int>{1, 2}},
        {"LX", std::nullopt},
        {"L\tR", std::nullopt},
        {"?", std::nullopt},
        {"\xC3\x9C", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readMoves(c.text), c.moves) << c.text;
    // 0 and 5 lie just outside the directions 1 to 4.
    EXPECT_EQ(directionLetter(0), '?');
    EXPECT_EQ(directionLetter(5), '?');
}

} // namespace
} // namespace quorvix
