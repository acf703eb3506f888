/*
 * Tests parseListing from two sides: levels written by formatListing must read back unchanged, and
 * damaged listings must be refused with an exact line number and message. The round trip uses
 * random levels, a hand-built pack adds comments, blank lines and both kinds of line break, and a
 * table drives the refusals. Line numbers count from 1 over the whole input, not from the start of
 * a level.
 */
#include "listing.h"
#include "parse.h"

#include <gtest/gtest.h>

#include <random>

namespace quorvix {
namespace {

// Draws single bytes, so the two bytes of a UTF-8 letter can come apart, and may return an empty
// text. LF must stay out of the alphabet, as it would split a field over two lines.
std::string randomText(std::mt19937& rng, int maxLength) {
    // Anything but a line break; quotes, colons, blanks and bytes above 0x7F included.
    static const std::string alphabet = "AZaz09_:;\"$,. \t#\xC3\x96\r";
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string s;
    for (int n = length(rng); n > 0; --n)
        s += alphabet[pick(rng)];
    return s;
}

Level randomLevel(std::mt19937& rng) {
    Level level;
    // Draws again while the first character after blanks and tabs is ';', since such a label line
    // would be read as a comment: " ;x" is redrawn, "a;b" is kept. The npos test comes first
    // because an empty or all-blank caption has no such character to index.
    do
        level.caption = randomText(rng, 12);
    while (level.caption.find_first_not_of(" \t") != std::string::npos &&
           level.caption[level.caption.find_first_not_of(" \t")] == ';');
    std::uniform_int_distribution<int> tile(0, 5);
    for (int i = 0; i < Board::kCells; ++i)
        level.board.set(i, static_cast<TileCode>(tile(rng)));
    // The line break follows this text directly, so a limit of "4\r" is written as ".db 4\r\r\n"
    // and the reader may drop only one CR.
    level.moveLimit = randomText(rng, 3);
    level.password = randomText(rng, 5);
    return level;
}

TEST(ParseListing, IsTheInverseOfFormatListing) {
    // The fixed seed repeats the same levels on each run with a given standard library; the
    // distributions of another one may draw others.
    std::mt19937 rng(99);
    for (int round = 0; round < 3000; ++round) {
        Level level = randomLevel(rng);
        ParseResult result = parseListing(formatListing(level));
        // The streamed part is evaluated only when the check fails, so error is dereferenced only
        // when it is set.
        ASSERT_FALSE(result.error) << result.error->line << ": " << result.error->message;
        ASSERT_EQ(result.levels.size(), 1u);
        EXPECT_EQ(result.levels[0].level, level) << formatListing(level);
    }
}

TEST(ParseListing, ReadsPacksWithLfOrCrLfBlankLinesAndComments) {
    Level a, b;
    a.caption = "First";
    a.board.set(0, Wall);
    a.moveLimit = "4";
    a.password = "GKMW";
    b.caption = "Second";
    b.board.set(63, BlockC);
    // The leading zero must survive, as the move limit is kept as text.
    b.moveLimit = "07";
    b.password = "BCDF";
    std::string lfOnly = formatListing(b);
    // Drops the CR of each pair until find sees none, leaving b with bare LF while a keeps CR LF.
    for (std::size_t i; (i = lfOnly.find("\r\n")) != std::string::npos;)
        lfOnly.erase(i, 1);
    const std::string pack =
        "; a pack\n\n" + formatListing(a) + "\r\n  \r\n; next one\n" + lfOnly + "\n\n;end";
    ParseResult result = parseListing(pack);
    ASSERT_FALSE(result.error) << result.error->message;
    ASSERT_EQ(result.levels.size(), 2u);
    EXPECT_EQ(result.levels[0].level, a);
    EXPECT_EQ(result.levels[0].line, 3);
    EXPECT_EQ(result.levels[1].level, b);
    EXPECT_EQ(result.levels[1].line, 16);
    EXPECT_TRUE(parseListing("").levels.empty());
    EXPECT_FALSE(parseListing("\n; nothing here\n").error);
}

struct Malformed {
    const char* name;
    int line;         // which line of the level is broken (1 = label), -1: use `text` whole
    const char* bad;  // the replacement for that line
    int expectedLine; // the line the error names
    const char* expected;
};

class MalformedListing : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedListing, NamesTheLineAndWhatWasExpected) {
    const Malformed& m = GetParam();
    Level level;
    level.caption = "L";
    level.moveLimit = "4";
    level.password = "GKMW";
    std::string text = formatListing(level);
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    std::string input;
    if (m.line == -1) {
        input = m.bad;
    } else {
        // The table counts lines from 1, so its values must stay within 1 to 11, or be -1 for a
        // whole input.
        lines[m.line - 1] = m.bad;
        for (std::size_t i = 0; i < lines.size(); ++i)
            input += lines[i] + (i + 1 < lines.size() ? "\n" : "");
    }
    ParseResult result = parseListing(input);
    ASSERT_TRUE(result.error) << input;
    EXPECT_EQ(result.error->line, m.expectedLine);
    EXPECT_EQ(result.error->message, m.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedListing,
    ::testing::Values(
        Malformed{"NoColon", 1, "Level", 1, "expected a label line ending in ':'"},
        Malformed{"ThreeItems", 3, ".db $00,$00,$00", 3, "expected 4 items, found 3"},
        Malformed{"FiveItems", 4, ".db $00,$00,$00,$00,$00", 4, "expected 4 items, found more"},
        Malformed{"NoItems", 2, ".db ", 2, "expected 4 items, found 0"},
        Malformed{"DigitSix", 5, ".db $00,$06,$00,$00", 5,
                  "expected two digits 0 to 5 after '$' in item 2 of the board line"},
        Malformed{"HexDigit", 9, ".db $00,$00,$00,$A0", 9,
                  "expected two digits 0 to 5 after '$' in item 4 of the board line"},
        Malformed{"OneDigit", 2, ".db $0,$00,$00,$00", 2,
                  "expected two digits 0 to 5 after '$' in item 1 of the board line"},
        Malformed{"MissingDollar", 6, ".db $00,00,$00,$00", 6,
                  "expected '$' at the start of item 2 of the board line"},
        Malformed{"SpaceAfterComma", 7, ".db $00, $00,$00,$00", 7,
                  "expected '$' at the start of item 2 of the board line"},
        Malformed{"WrongSeparator", 8, ".db $00;$00,$00,$00", 8,
                  "expected ',' after item 1 of the board line"},
        Malformed{"TrailingText", 2, ".db $00,$00,$00,$00 ", 2,
                  "expected the end of the line after 4 items"},
        Malformed{"NoDb", 3, "db $00,$00,$00,$00", 3,
                  "expected a board line starting with \".db \""},
        Malformed{"BlankInsideLevel", 4, "", 4, "expected a board line starting with \".db \""},
        Malformed{"LimitWithoutDb", 10, "4", 10,
                  "expected a move-limit line starting with \".db \""},
        Malformed{"PasswordNoQuotes", 11, ".db GKMW", 11, "expected '\"' before the password"},
        Malformed{"PasswordOpenQuote", 11, ".db \"GKMW", 11, "expected '\"' after the password"},
        Malformed{"PasswordLoneQuote", 11, ".db \"", 11, "expected '\"' after the password"},
        // Two saved listings joined as they are: Save writes no final line break.
        Malformed{"NextLabelOnPasswordLine", 11, ".db \"GKMW\"Level1_1:", 11,
                  "a level's label follows the password on the same line: put a line break "
                  "between levels"},
        Malformed{"ColonInsideQuotes", 11, ".db \"GK:", 11, "expected '\"' after the password"},
        Malformed{"Truncated", -1, "L:\n.db $00,$00,$00,$00\n", 3,
                  "expected board line 2 of 8, found the end of the input"},
        Malformed{"NoPassword", -1,
                  "L:\n.db $00,$00,$00,$00\n.db $00,$00,$00,$00\n.db $00,$00,$00,$00\n"
                  ".db $00,$00,$00,$00\n.db $00,$00,$00,$00\n.db $00,$00,$00,$00\n"
                  ".db $00,$00,$00,$00\n.db $00,$00,$00,$00\n.db 4",
                  11, "expected the password line, found the end of the input"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvix
