/*
 * Pins the exact bytes of listings, the password check, saving, board pictures and tile pixels.
 * The Listing tests spell out the expected text by hand; the Save tests then compare the clipboard
 * with formatListing's own output, so the format itself is anchored in the former. FakeHost stands
 * in for the clipboard and the messages and records what it is given. A new one is made for each
 * test, parameter or loop pass, so no message is carried over.
 */
#include "board.h"
#include "fake_host.h"
#include "listing.h"
#include "password.h"
#include "save.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

using testing::FakeHost;

// Puts CR LF between the parts and none after the last. The break depends on out already holding
// text, so the first part must not be empty: {"", "a"} would give just "a".
std::string lines(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty())
            out += "\r\n";
        out += p;
    }
    return out;
}

// Eight blank cells: each byte holds two cells, one per hex digit, so a 64-cell board takes eight
// such lines.
const std::string kZeroRow = ".db $00,$00,$00,$00";

TEST(Listing, MatchesTheWorkedExampleByteForByte) {
    Board board;
    board.set(0, Wall);
    // Index 9 is row 1, column 1: the right digit of the second line's first pair, which gives
    // $03. Cell 0 is a left digit and gives $10.
    board.set(9, BlockA);
    EXPECT_EQ(formatListing("Level1_0", board, "4", "GKMW"),
              lines({"Level1_0:", ".db $10,$00,$00,$00", ".db $03,$00,$00,$00", kZeroRow, kZeroRow,
                     kZeroRow, kZeroRow, kZeroRow, kZeroRow, ".db 4", ".db \"GKMW\""}));
}

TEST(Listing, WritesTextsVerbatimAndPairsCellsInIndexOrder) {
    Board board;
    // The codes run 0 to 5, then 0 and 1, so the pairs read $01,$23,$45,$01, and swapped digits
    // within a pair would show.
    const TileCode firstRow[] = {Blank, Wall, Stone, BlockA, BlockB, BlockC, Blank, Wall};
    for (int i = 0; i < 8; ++i)
        board.set(i, firstRow[i]);
    board.set(62, BlockC); // last row, left cell of the last pair
    // The quote inside the password is not escaped, and empty texts still get their fixed
    // surroundings: a lone ":" and a ".db " that keeps its blank.
    std::string text = formatListing("", board, "", "a\"b");
    EXPECT_EQ(text, lines({":", ".db $01,$23,$45,$01", kZeroRow, kZeroRow, kZeroRow, kZeroRow,
                           kZeroRow, kZeroRow, ".db $00,$00,$00,$50", ".db ", ".db \"a\"b\""}));

    std::string odd = formatListing(" x: \"y\" ", Board{}, " 9 ", "GKMW");
    EXPECT_EQ(odd.substr(0, 11), " x: \"y\" :\r\n");
    EXPECT_NE(odd.find("\r\n.db  9 \r\n"), std::string::npos);
}

TEST(Listing, HasElevenLinesAndNoTrailingBreak) {
    std::string text = formatListing("L", Board{}, "4", "GKMW");
    int breaks = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        breaks += text.compare(i, 2, "\r\n") == 0;
    // One label, eight board lines, the move limit and the password make 11 lines, hence 10 breaks
    // between them.
    EXPECT_EQ(breaks, 10);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1); // no bare LF anywhere
    EXPECT_EQ(text.back(), '"');
}

struct PasswordCase {
    const char* text;
    PasswordVerdict verdict;
    // Counts characters from 1; it is 0 when no single character is to blame, as with Ok and
    // BadLength.
    int position;
};

class PasswordTest : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordTest, FirstFailureDecides) {
    const PasswordCase& c = GetParam();
    PasswordCheck check = examinePassword(c.text);
    EXPECT_EQ(check.verdict, c.verdict) << c.text;
    EXPECT_EQ(check.position, c.position) << c.text;

    FakeHost host;
    EXPECT_EQ(checkPassword(c.text, host), c.verdict == PasswordVerdict::Ok);
    if (c.verdict == PasswordVerdict::Ok) {
        EXPECT_TRUE(host.messages.empty());
    } else {
        // ASSERT stops the test here because messages[0] is read below. GEUW has two bad letters,
        // E and U, yet yields one message, and examinePassword reports the first of them, position
        // 2.
        ASSERT_EQ(host.messages.size(), 1u) << "exactly one message, even for two bad characters";
        EXPECT_EQ(host.messages[0].style, 64);
        EXPECT_EQ(host.messages[0].title, "Stop!");
        EXPECT_EQ(host.messages[0].text, passwordMessage(c.verdict));
    }
}

// Each of the places 1 to 4 is refused at least once. Length is counted in characters, not bytes:
// the last case is five bytes long, passes the length check and fails at character 3. Tests are
// named by index because texts such as "" or "GKM " cannot be gtest names.
INSTANTIATE_TEST_SUITE_P(Cases, PasswordTest,
                         ::testing::Values(PasswordCase{"GKMW", PasswordVerdict::Ok, 0},
                                           PasswordCase{"B1Z7", PasswordVerdict::Ok, 0},
                                           PasswordCase{"", PasswordVerdict::BadLength, 0},
                                           PasswordCase{"GKM", PasswordVerdict::BadLength, 0},
                                           PasswordCase{"GKMWB", PasswordVerdict::BadLength, 0},
                                           PasswordCase{"gKMW", PasswordVerdict::BadCharacter, 1},
                                           PasswordCase{"GAMW", PasswordVerdict::BadCharacter, 2},
                                           PasswordCase{"GKOW", PasswordVerdict::BadCharacter, 3},
                                           PasswordCase{"GKMY", PasswordVerdict::BadCharacter, 4},
                                           PasswordCase{"0KMW", PasswordVerdict::BadCharacter, 1},
                                           PasswordCase{"G8MW", PasswordVerdict::BadCharacter, 2},
                                           PasswordCase{"GK9W", PasswordVerdict::BadCharacter, 3},
                                           PasswordCase{"GKM ", PasswordVerdict::BadCharacter, 4},
                                           PasswordCase{"GEUW", PasswordVerdict::BadCharacter, 2},
                                           // four characters, one of them two bytes long
                                           PasswordCase{"GK\xC3\x96W",
                                                        PasswordVerdict::BadCharacter, 3}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(PasswordMessage, ListsTheAlphabetWithoutTheLetterO) {
    EXPECT_EQ(passwordMessage(PasswordVerdict::BadLength), "Invalid Password");
    std::string text = passwordMessage(PasswordVerdict::BadCharacter);
    EXPECT_EQ(text, "Invalid Password, Possible Characters\r\nB C D F G H J K L\r\n"
                    "M N P Q R S T V W\r\nX Z 1 2 3 4 5 6 7");
    std::string listed;
    // Starts after the first line, whose heading has letters of its own. What is left must equal
    // PasswordAlphabet, so the message and the alphabet cannot drift apart unnoticed.
    for (char c : text.substr(text.find('\n') + 1))
        if (c != ' ' && c != '\r' && c != '\n')
            listed += c;
    EXPECT_EQ(listed, PasswordAlphabet);
}

TEST(Save, DefaultsSaveAtOnceAndSavingTwiceGivesTheSameText) {
    FakeHost host;
    Board board;
    board.set(63, BlockB);
    EXPECT_EQ(save(host, "Level1_0", board, "4", "GKMW"), SaveOutcome::Saved);
    EXPECT_EQ(host.clipboard, formatListing("Level1_0", board, "4", "GKMW"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Saved to Clipboard.");
    EXPECT_EQ(host.messages[0].style, 0);
    EXPECT_EQ(host.messages[0].title, "Done.");

    std::string first = host.clipboard;
    EXPECT_EQ(save(host, "Level1_0", board, "4", "GKMW"), SaveOutcome::Saved);
    EXPECT_EQ(host.clipboard, first);
}

TEST(Save, RefusedPasswordLeavesTheClipboardAlone) {
    for (const char* password : {"", "GKM", "GKOO"}) {
        FakeHost host;
        EXPECT_EQ(save(host, "x", Board{}, "4", password), SaveOutcome::PasswordRefused);
        // A refused password must end the save before anything is written, so the clipboard still
        // holds the fake's starting text.
        EXPECT_EQ(host.clipboard, "(untouched)");
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].title, "Stop!");
    }
}

TEST(Save, ClipboardFailureIsReportedNotConfirmed) {
    FakeHost host;
    host.clipboardWorks = false;
    EXPECT_EQ(save(host, "x", Board{}, "4", "GKMW"), SaveOutcome::ClipboardFailed);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].text, "Saved to Clipboard.");
    EXPECT_EQ(host.messages[0].style, 64);
    EXPECT_EQ(host.messages[0].title, "Stop!");
}

TEST(BoardPicture, RoundTripsAndKeepsRowEndsApart) {
    // A and B sit on either side of a row end, in cells 7 and 8; counting the line break as a cell
    // would move B to 9.
    Board b = Board::fromPicture("#......A\n"
                                 "B.......\n"
                                 "........\n"
                                 "........\n"
                                 "........\n"
                                 "........\n"
                                 "........\n"
                                 "s......C\n");
    EXPECT_EQ(b.at(0), Wall);
    EXPECT_EQ(b.at(7), BlockA);
    EXPECT_EQ(b.at(8), BlockB);
    EXPECT_EQ(b.at(56), Stone);
    EXPECT_EQ(b.at(63), BlockC);
    EXPECT_EQ(Board::fromPicture(b.picture()), b);
    EXPECT_THROW(Board::fromPicture("...."), std::invalid_argument);
}

TEST(Tiles, ImagesDoubleTheDesignPixels) {
    // Wall: top row all black, second row black only at both ends.
    for (int x = 0; x < 16; ++x) {
        EXPECT_TRUE(tilePixelBlack(Wall, x, 0));
        EXPECT_TRUE(tilePixelBlack(Wall, x, 1));
        // Rows 0 and 1 both show design row 0, and row 2 shows design row 1. Its black end pixels,
        // columns 0 and 7, widen to x 0-1 and 14-15.
        EXPECT_EQ(tilePixelBlack(Wall, x, 2), x < 2 || x >= 14);
        EXPECT_FALSE(tilePixelBlack(Blank, x, 7));
    }
}

} // namespace
} // namespace quorvix
