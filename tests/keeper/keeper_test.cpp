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
    const std::vector<Handover> cases = {
        {1, {}},
        {0x2a00001, {{std::string(kTextType), "Level1_0:\r\n.db $00,$00,$00,$00\r\n.db \"GKMW\""}}},
        // Bytes that look like the framing: line breaks, digits, NUL, a type's text.
        {0xffffffff,
         {{std::string(kTextType), "\n12\nimage/png\n0\n"s + '\0'}, {"image/png", png}}},
        {7, {{"application/x-empty", ""}, {std::string(kMaxTypeLength, 'x'), "1"}}},
    };
    for (const Handover& handover : cases) {
        const std::string encoded = encodeHandover(handover);
        const auto decoded = decodeHandover(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(*decoded, handover) << encoded;
    }
}

class MalformedHandover : public testing::TestWithParam<std::string> {};

TEST_P(MalformedHandover, IsRefusedWhole) {
    EXPECT_FALSE(decodeHandover(GetParam())) << GetParam();
}

// Each row but the owner rows starts with a good owner line.
std::string owned(const std::string& items) {
    return "owner 4194305\n" + items;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MalformedHandover,
    testing::Values("",                                   // no owner line
                    "text/plain\n1\na",                   // items without an owner line
                    "owner 0\ntext/plain\n1\na",          // no window
                    "owner 4294967296\ntext/plain\n1\na", // beyond a window id
                    "owner  5\ntext/plain\n1\na",         // two blanks
                    "owner 5",                            // no line break after the owner
                    owned("text/plain\n5\nabc"),          // fewer bytes than counted
                    owned("text/plain\n3\nabcd"),         // bytes after the last item
                    owned("text/plain\n3"),               // no line break after the count
                    owned("text/plain"),                  // no count
                    owned("\n3\nabc"),                    // empty type
                    owned("text plain\n1\na"),            // a blank in the type
                    owned("text/pl\x01in\n1\na"),         // a control character in the type
                    owned(std::string(kMaxTypeLength + 1, 'x') + "\n1\na"),
                    owned("text/plain\n\nabc"),                     // empty count
                    owned("text/plain\n03\nabc"),                   // leading zero
                    owned("text/plain\n+3\nabc"),                   // sign
                    owned("text/plain\n-3\nabc"),                   // sign
                    owned("text/plain\n3 \nabc"),                   // blank after the count
                    owned("text/plain\n18446744073709551619\nabc"), // beyond 64 bits
                    owned("a\n1\nxa\n1\ny")));                      // the same type twice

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
