#include "listing.h"
#include "pack.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <utility>
#include <vector>

namespace quorvix {
namespace {

Level makeLevel(const std::string& caption, int wallAt = 0) {
    Level level;
    level.caption = caption;
    level.board.set(wallAt, Wall);
    level.moveLimit = "4";
    level.password = "GKMW";
    return level;
}

// A listing as Save writes it, with `eol` between its lines and none after the last.
std::string listing(const std::string& caption, const std::string& eol = "\n", int wallAt = 0) {
    std::string text = formatListing(makeLevel(caption, wallAt));
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            out += eol;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string crlf(std::string text) {
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

struct RoundTrip {
    const char* name;
    std::string text;
    std::size_t levels;
};

class PackRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(PackRoundTrip, WritesBackTheSameBytes) {
    const RoundTrip& c = GetParam();
    PackReadResult read = readPack(c.text);
    ASSERT_FALSE(read.error) << read.error->line << ": " << read.error->message;
    EXPECT_EQ(read.pack.entries.size(), c.levels);
    EXPECT_EQ(writePack(read.pack), c.text);
}

const std::string kTwo =
    "; two levels\n\n" + listing("A") + "\n\n; B is hard\n" + listing("B") + "\n";

INSTANTIATE_TEST_SUITE_P(
    Files, PackRoundTrip,
    testing::Values(
        RoundTrip{"Empty", "", 0}, RoundTrip{"OnlyComments", "; nothing yet\n\n;\n", 0},
        RoundTrip{"LineFeeds", kTwo, 2}, RoundTrip{"CrLf", crlf(kTwo), 2},
        RoundTrip{"NoFinalBreak", listing("A") + "\n" + listing("B"), 2},
        RoundTrip{"CrLfNoFinalBreak", crlf(listing("A")), 1},
        RoundTrip{"BlanksAndTabsAndTrailer",
                  " \t\n" + listing("A") + "\n  ; indented\n\t\n" + listing("B") + "\n\n; end\n\n",
                  2},
        // One level's lines with CR LF among LF lines: unchanged levels keep their bytes.
        RoundTrip{"MixedBreaks", listing("A") + "\n\n" + crlf(listing("B") + "\n"), 2}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST(Pack, AChangedLevelIsWrittenInSavesFormWithTheFilesLineBreak) {
    for (const std::string eol : {"\n", "\r\n"}) {
        const std::string text = listing("A", eol) + eol + eol + listing("B", eol) + eol;
        PackReadResult read = readPack(text);
        ASSERT_FALSE(read.error);
        read.pack.setLevel(1, makeLevel("B", 63));
        EXPECT_EQ(writePack(read.pack),
                  listing("A", eol) + eol + eol + listing("B", eol, 63) + eol);
        // Setting a level to what it holds keeps its bytes.
        read.pack.setLevel(0, read.pack.entries[0].level);
        EXPECT_FALSE(read.pack.entries[0].source.empty());
    }
}

TEST(Pack, ALevelMovesWithTheCommentAboveItAndTheHeaderStays) {
    const std::string text =
        "; pack\n\n; about A\n" + listing("A") + "\n\n; about B\n" + listing("B");
    PackReadResult read = readPack(text);
    ASSERT_FALSE(read.error);
    read.pack.move(1, 0);
    // B had no line break after it: moved up, its lines end before the blank line.
    EXPECT_EQ(writePack(read.pack),
              "; pack\n\n; about B\n" + listing("B") + "\n\n; about A\n" + listing("A") + "\n");
    read.pack.move(0, 1);
    EXPECT_EQ(readPack(writePack(read.pack)).pack.entries[1].before, "; about B\n");
}

TEST(Pack, NewAndDeletedLevelsKeepTheRestOfTheFile) {
    const std::string text = crlf("; header\n" + listing("A") + "\n;x\n" + listing("B") + "\n");
    PackReadResult read = readPack(text);
    ASSERT_FALSE(read.error);
    Pack& pack = read.pack;
    pack.insert(1, makeLevel("C"));
    EXPECT_EQ(writePack(pack), crlf("; header\n" + listing("A") + "\n\n" + listing("C") + "\n;x\n" +
                                    listing("B") + "\n"));
    pack.erase(0);
    // A's comment went with it.
    EXPECT_EQ(writePack(pack), crlf(listing("C") + "\n;x\n" + listing("B") + "\n"));
    // A new first level goes below the file's opening lines.
    PackReadResult headed = readPack("; mine\n\n" + listing("A"));
    headed.pack.insert(0, makeLevel("C"));
    EXPECT_EQ(writePack(headed.pack), "; mine\n\n" + listing("C") + "\n\n" + listing("A"));
    // What is written reads back as the same levels.
    PackReadResult again = readPack(writePack(pack));
    ASSERT_FALSE(again.error);
    EXPECT_EQ(packLevels(again.pack), packLevels(pack));
}

// A pack that opens, edited, is written so that it opens again with the edited levels.
struct EditCase {
    const char* name;
    std::string text;
    void (*edit)(Pack&);
};

class PackEditReadsBack : public testing::TestWithParam<EditCase> {};

TEST_P(PackEditReadsBack, AsTheSameLevels) {
    const EditCase& c = GetParam();
    PackReadResult read = readPack(c.text);
    ASSERT_FALSE(read.error) << read.error->message;
    c.edit(read.pack);
    ASSERT_FALSE(packWriteProblem(read.pack));
    const std::string written = writePack(read.pack);
    PackReadResult again = readPack(written);
    ASSERT_FALSE(again.error) << "line " << again.error->line << ": " << again.error->message
                              << "\n"
                              << testing::PrintToString(written);
    EXPECT_EQ(packLevels(again.pack), packLevels(read.pack)) << testing::PrintToString(written);
}

Level withLimit(const std::string& caption, const std::string& limit) {
    Level level = makeLevel(caption);
    level.moveLimit = limit;
    return level;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, PackEditReadsBack,
    testing::Values(
        // The reader takes a CR at the very end as the last line's break; a level added after
        // it must not make it "\r\r\n".
        EditCase{"LoneCrAtTheEndThenANewLevel", crlf(listing("A")) + "\r",
                 [](Pack& p) { p.insert(1, makeLevel("B")); }},
        EditCase{"LoneCrAtTheEndMovedUp", crlf(listing("A") + "\n\n" + listing("B")) + "\r",
                 [](Pack& p) { p.move(1, 0); }},
        // A move limit read from "\r\r\n" ends in CR; an LF file must keep it when the level
        // is written in Save's form.
        EditCase{"LimitEndingInCrInAnLfFile",
                 listing("A") + "\n\n" +
                     listing("B").replace(listing("B").find(".db 4\n"), 6, ".db 4\r\r\n") + "\n",
                 [](Pack& p) { p.setLevel(1, withLimit("B2", p.entries[1].level.moveLimit)); }},
        EditCase{"LimitEndingInCrSetInACrLfFile", crlf(listing("A")),
                 [](Pack& p) { p.setLevel(0, withLimit("A", "4\r")); }},
        EditCase{"CaptionsWithColonsAndCarriageReturns", listing("A") + "\n",
                 [](Pack& p) {
                     p.setLevel(0, makeLevel("a:b:"));
                     p.insert(1, makeLevel("c\rd\r"));
                     p.insert(0, makeLevel(""));
                 }}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(Pack, ALevelWhoseListingWouldNotReadBackIsNamedWithTheReason) {
    const struct {
        Level level;
        const char* reason;
    } cases[] = {
        {makeLevel(";oops"), "caption reads as a comment"},
        {makeLevel(" \t;oops"), "caption reads as a comment"},
        {makeLevel("two\nlines"), "caption holds a line break"},
        {makeLevel("two\r\nlines"), "caption holds a line break"},
        {withLimit("A", "4\n5"), "move limit holds a line break"},
        {[] {
             Level l = makeLevel("A");
             l.password = "GK\nMW";
             return l;
         }(),
         "password holds a line break"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(levelWriteProblem(c.level), c.reason) << c.level.caption;
        Pack pack = readPack(listing("fine") + "\n").pack;
        pack.insert(1, c.level);
        const std::optional<PackWriteProblem> problem = packWriteProblem(pack);
        ASSERT_TRUE(problem) << c.level.caption;
        EXPECT_EQ(problem->index, 1u);
        EXPECT_EQ(problem->caption, c.level.caption);
        EXPECT_EQ(problem->reason, c.reason);
        // The refusal is real: written anyway, the pack would not read back as these levels.
        const PackReadResult back = readPack(writePack(pack));
        EXPECT_TRUE(back.error || packLevels(back.pack) != packLevels(pack)) << c.level.caption;
    }
    EXPECT_EQ(levelWriteProblem(makeLevel("fine: really")), "");
}

TEST(Pack, AFileThatDoesNotReadNamesItsLine) {
    const struct {
        std::string text;
        int line;
    } cases[] = {
        {"; fine\n" + listing("A") + "\n\nnot a label\n", 14},
        {listing("A").substr(0, listing("A").find(".db 4")), 10},
        // The first '$' of B's first board line, with CR LF breaks.
        {crlf(listing("A") + "\n\n" + listing("B")).replace(crlf(listing("A")).size() + 12, 1, "#"),
         14},
    };
    for (const auto& c : cases) {
        PackReadResult read = readPack(c.text);
        ASSERT_TRUE(read.error) << c.text;
        EXPECT_EQ(read.error->line, c.line) << read.error->message;
        EXPECT_TRUE(read.pack.entries.empty());
    }
}

TEST(Pack, DuplicateCaptionsAreGroupedInOrder) {
    auto levels = [](std::vector<std::string> captions) {
        std::vector<Level> out;
        for (const std::string& caption : captions)
            out.push_back(makeLevel(caption));
        return out;
    };
    using Groups = std::vector<std::vector<std::size_t>>;
    EXPECT_EQ(duplicateCaptions(levels({})), Groups{});
    EXPECT_EQ(duplicateCaptions(levels({"A", "B", "a"})), Groups{});
    EXPECT_EQ(duplicateCaptions(levels({"B", "A", "B", "A", "C", "B"})),
              (Groups{{0, 2, 5}, {1, 3}}));
    // Captions differ by a trailing blank are two labels to nobody but this check: kept apart.
    EXPECT_EQ(duplicateCaptions(levels({"", "", "A "})), (Groups{{0, 1}}));
}

} // namespace
} // namespace quorvix
