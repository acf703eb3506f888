/*
 * Steps through text that should be UTF-8 but may hold broken bytes. utf8SequenceAt checks one
 * sequence and gives its length; utf16Length and excerpt advance by that length, or by one byte
 * where it is 0, so bad input cannot hold them up. utf8CodePointAt checks nothing itself and needs
 * a non-zero length from utf8SequenceAt.
 */
#include "utf8.h"

namespace quorvix {

namespace {

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

std::size_t utf8SequenceAt(std::string_view text, std::size_t at) {
    // Gives 0 past the end. As 0 is no continuation byte, a sequence cut short by the end fails
    // the tests below without a check of its own.
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
    };
    const unsigned char lead = byte(0);
    if (at >= text.size())
        return 0;
    if (lead < 0x80)
        return 1;
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!continuation(byte(i)))
            return 0;
    return length;
}

char32_t utf8CodePointAt(std::string_view text, std::size_t at, std::size_t length) {
    static constexpr unsigned char leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = static_cast<unsigned char>(text[at]) & leadMask[length];
    // Each further byte adds six bits. For E2 82 AC the lead leaves 2, then 0x82, then 0x20AC.
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return code;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceAt(text, at);
        // Four-byte sequences hold the code points from U+10000 up, which take a surrogate pair in
        // UTF-16.
        units += length == 4 ? 2 : 1;
        at += length == 0 ? 1 : length;
    }
    return units;
}

std::string excerpt(std::string_view text, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t taken = 0; at < text.size() && taken < characters; ++taken) {
        const std::size_t length = utf8SequenceAt(text, at);
        at += length == 0 ? 1 : length;
    }
    if (at == text.size())
        return std::string(text);
    return std::string(text.substr(0, at)) + "\u2026";
}

} // namespace quorvix
