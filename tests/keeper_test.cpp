#include "handover.h"
#include "latin1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvix::keeper {
namespace {

using namespace std::string_literals;

TEST(Handover, DecodesWhatWasEncodedByteForByte) {
    const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s;
    const std::vector<std::vector<ClipboardItem>> cases = {
        {},
        {{std::string(kTextType), "Level1_0:\r\n.db $00,$00,$00,$00\r\n.db \"GKMW\""}},
        // Bytes that look like the framing: line breaks, digits, NUL, a type's text.
        {{std::string(kTextType), "\n12\nimage/png\n0\n"s + '\0'}, {"image/png", png}},
        {{"application/x-empty", ""}, {std::string(kMaxTypeLength, 'x'), "1"}},
    };
    for (const auto& items : cases) {
        const auto decoded = decodeHandover(encodeHandover(items));
        ASSERT_TRUE(decoded) << encodeHandover(items);
        EXPECT_EQ(*decoded, items) << encodeHandover(items);
    }
}

class MalformedHandover : public testing::TestWithParam<std::string> {};

TEST_P(MalformedHandover, IsRefusedWhole) {
    EXPECT_FALSE(decodeHandover(GetParam())) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Rows, MalformedHandover,
                         testing::Values("text/plain\n5\nabc",  // fewer bytes than counted
                                         "text/plain\n3\nabcd", // bytes after the last item
                                         "text/plain\n3",       // no line break after the count
                                         "text/plain",          // no count
                                         "\n3\nabc",            // empty type
                                         "text plain\n1\na",    // a blank in the type
                                         "text/pl\x01in\n1\na", // a control character in the type
                                         std::string(kMaxTypeLength + 1, 'x') + "\n1\na",
                                         "text/plain\n\nabc",   // empty count
                                         "text/plain\n03\nabc", // leading zero
                                         "text/plain\n+3\nabc", // sign
                                         "text/plain\n-3\nabc", // sign
                                         "text/plain\n3 \nabc", // blank after the count
                                         "text/plain\n18446744073709551619\nabc", // beyond 64 bits
                                         "a\n1\nxa\n1\ny")); // the same type twice

TEST(Latin1FromUtf8, KeepsWhatLatin1HoldsAndMarksTheRest) {
    const struct {
        std::string utf8;
        std::string latin1;
    } rows[] = {
        {"Level1_0:\r\n.db \"GKMW\"", "Level1_0:\r\n.db \"GKMW\""},
        {"\xC3\x96l \xC3\xA9t\xC3\xA9 \xC2\xA0\xC3\xBF", "\xD6l \xE9t\xE9 \xA0\xFF"},
        {"\xC4\x80 \xE2\x82\xAC \xF0\x9F\x98\x80!", "? ? ?!"}, // U+0100, euro sign, an emoji
        {"a\x80z", "a?z"},                                     // a stray continuation byte
        {"a\xC3", "a?"},                                       // cut off at the end
        {"\xC3(", "?("},                                       // lead without continuation
        {"\xC0\x80\xE0\x80\xBE", "?????"},                     // overlong NUL and '>'
        {"\xFF\xFE", "??"},
        {""s + '\0' + "x", ""s + '\0' + "x"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(latin1FromUtf8(row.utf8), row.latin1) << row.utf8;
}

} // namespace
} // namespace quorvix::keeper
