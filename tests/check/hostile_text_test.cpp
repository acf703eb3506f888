// Outside text on its way to a terminal or a message: escapes, excerpts, field lengths, and the
// paste reader's refusals of values that would not fit.
#include "listing.h"
#include "paste.h"
#include "terminal_text.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include <string>

namespace quorvix {
namespace {

// One row of the escape table. The texts are std::string rather than const char* so that a row can
// hold a nul byte in the middle.
struct Escape {
    const char* name;
    std::string in;
    std::string out;
};

// gtest finds this by argument lookup and prints the row's name on failure; otherwise it would
// dump the object's bytes.
void PrintTo(const Escape& escape, std::ostream* os) {
    *os << escape.name;
}

class TerminalSafe : public ::testing::TestWithParam<Escape> {};

TEST_P(TerminalSafe, EscapesEveryControlAndBrokenByteAndKeepsTheRest) {
    EXPECT_EQ(terminalSafe(GetParam().in), GetParam().out);
}

// Some literals are split because a hex escape takes every hex digit after it: "\x9B2J" would read
// as \x9B2. The nul row gives its length, 6, since a plain literal would end at the nul. U+00A0 is
// the first character past the C1 range U+0080 to U+009F and stays as it is. Broken sequences are
// escaped byte by byte, and a carriage return survives only directly before a line feed.
INSTANTIATE_TEST_SUITE_P(
    Texts, TerminalSafe,
    ::testing::Values(
        Escape{"plain", "Level1_0: solvable in 3 of 4 moves", "Level1_0: solvable in 3 of 4 moves"},
        Escape{"wide characters", "\xC3\x96l \xE2\x80\xA6 \xE6\x97\xA5 \xF0\x9F\x99\x82",
               "\xC3\x96l \xE2\x80\xA6 \xE6\x97\xA5 \xF0\x9F\x99\x82"},
        Escape{"clipboard sequence", "a\x1b]52;c;SGVsbG8=\x07z", "a\\x1b]52;c;SGVsbG8=\\x07z"},
        Escape{"clear screen", "\x1b[2J", "\\x1b[2J"},
        Escape{"nul, tab, DEL", std::string("a\0b\tc\x7F", 6), "a\\x00b\\x09c\\x7f"},
        Escape{"C1 as UTF-8",
               "\xC2\x9B"
               "31m\xC2\x80\xC2\x9F\xC2\xA0",
               "\\u009b31m\\u0080\\u009f\xC2\xA0"},
        Escape{"C1 as a lone byte",
               "\x9B"
               "2J",
               "\\x9b2J"},
        Escape{"overlong, surrogate, past U+10FFFF, cut short",
               "\xC0\xAF|\xED\xA0\x80|\xF4\x90\x80\x80|\xE2\x80",
               "\\xc0\\xaf|\\xed\\xa0\\x80|\\xf4\\x90\\x80\\x80|\\xe2\\x80"},
        Escape{"line breaks", "one\r\ntwo\nthree\r", "one\r\ntwo\nthree\\x0d"},
        Escape{"a lone carriage return", "shown\roverwritten", "shown\\x0doverwritten"}),
    [](const auto& info) {
        // gtest takes only letters, digits and underscores in a test name, so "nul, tab, DEL"
        // becomes nul__tab__DEL. Two rows that differ only in punctuation would clash.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(TerminalSafe, OutputIsAFixedPoint) {
    // Text is escaped where a value enters it and again on the way out; the second pass must
    // change nothing.
    const std::string once = terminalSafe("\x1b\xFF\xC2\x9B\x7F\r");
    // This holds because escapes are printable ASCII and a backslash is not itself escaped: ESC
    // turns into the four characters \x1b, which the second pass leaves alone.
    EXPECT_EQ(terminalSafe(once), once);
}

TEST(Utf8, CountsCharactersAsTheFieldsDo) {
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("GKMW"), 4u);
    EXPECT_EQ(utf16Length("\xC3\x96\xE2\x80\xA6"), 2u);
    EXPECT_EQ(utf16Length("\xF0\x9F\x99\x82"), 2u); // a surrogate pair
    // Neither byte can start a UTF-8 character, so each counts as one.
    EXPECT_EQ(utf16Length("\xFF\xFE"), 2u);
}

TEST(Utf8, ExcerptCutsAfterFortyCharactersNeverInsideOne) {
    const std::string forty(40, '7');
    EXPECT_EQ(excerpt(forty), forty);
    // Forty characters come back whole; the forty-first is what brings the ellipsis.
    EXPECT_EQ(excerpt(forty + "8"), forty + "\u2026");
    std::string smiles;
    for (int i = 0; i < 41; ++i)
        smiles += "\xF0\x9F\x99\x82";
    // The cut counts whole characters, not UTF-16 units: 40 smiles of 4 bytes make 160 bytes,
    // where units would stop at 20 smiles.
    EXPECT_EQ(excerpt(smiles), smiles.substr(0, 160) + "\u2026");
    EXPECT_EQ(excerpt(std::string(50, '\xFF')), std::string(40, '\xFF') + "\u2026");
}

// Save writes the caption as typed; the editor names the caption's problem exactly when the
// listing would then not paste back with it.
TEST(PasteBack, FailsExactlyForTheCaptionsTheEditorWarnsOf) {
    const std::string comment = "caption reads as a comment",
                      lineBreak = "caption holds a line break";
    // Only spaces and tabs may stand before the ';' of a comment, so a no-break space or a
    // carriage return keeps the caption usable. A line feed anywhere is a line break, and that
    // reason wins for "a\n;b".
    const struct {
        std::string caption;
        std::string problem;
    } cases[] = {{";x", comment},      {"  ;x", comment},   {"\t ;", comment},
                 {"a\n;b", lineBreak}, {"a\nb", lineBreak}, {"ab\n", lineBreak},
                 {"\r\n", lineBreak},  {"x;", ""},          {"", ""},
                 {"  ", ""},           {" x ;", ""},        {"Level1_0", ""},
                 {":;", ""},           {"\xC2\xA0;x", ""},  {"\r;x", ""},
                 {"a\rb\r", ""},       {"\x1b[2J", ""},     {std::string("n\0l", 3), ""}};
    for (const auto& c : cases) {
        const PastedLevel back = readPastedLevel(formatListing(c.caption, Board{}, "4", "GKMW"));
        EXPECT_EQ(captionProblem(c.caption), c.problem) << c.caption;
        // Checks both directions: a caption without a problem must come back identical, and one
        // with a problem must fail or come back changed.
        EXPECT_EQ(back.ok() && back.level.caption == c.caption, c.problem.empty())
            << c.caption << ": " << back.error;
    }
}

TEST(PasteBack, RefusesWhatDoesNotFitItsFieldWithAShortMessage) {
    const std::string longCaption(kCaptionField + 1, 'c');
    const std::string mega(1 << 20, '9');
    const struct {
        std::string caption, limit, password, error;
    } cases[] = {
        {std::string(kCaptionField, 'c'), "12", "GKMW", ""},
        {longCaption, "4", "GKMW",
         "line 1: the caption \"" + std::string(40, 'c') +
             "\u2026\" (32768 characters) does not fit the Caption field (32767 characters)"},
        {"Level1_0", mega, "GKMW",
         "line 10: the move limit \"" + std::string(40, '9') +
             "\u2026\" (1048576 characters) does not fit the Max field (2 characters)"},
        {"Level1_0", "4", "GKMWB",
         "line 11: the password \"GKMWB\" does not fit the Pass field (4 characters)"},
        // Characters, not bytes: two of U+00D6 fit the Max field.
        {"Level1_0", "\xC3\x96\xC3\x96", "GKMW", ""},
    };
    for (const auto& c : cases) {
        const PastedLevel pasted =
            readPastedLevel(formatListing(c.caption, Board{}, c.limit, c.password));
        EXPECT_EQ(pasted.error, c.error) << c.caption.size() << " " << c.limit.size();
        // The bound holds even for the value of a megabyte, as only its first 40 characters are
        // quoted.
        EXPECT_LT(pasted.error.size(), 200u);
    }
}

} // namespace
} // namespace quorvix
