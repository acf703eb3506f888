/*
 * Walks the text one UTF-8 sequence at a time, copying each as it is or writing an escape built by
 * appendHex for control characters and malformed bytes.
 */
#include "terminal_text.h"

#include "utf8.h"

namespace quorvix {

namespace {

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    static constexpr char hex[] = "0123456789abcdef";
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 0xF];
}

} // namespace

std::string terminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceAt(text, at);
        if (length == 0) {
            appendHex(out, "\\x", static_cast<unsigned char>(text[at]), 2);
            ++at;
            continue;
        }
        const char32_t code = utf8CodePointAt(text, at, length);
        // A CR counts as a line break only right before an LF: "a\r\nb" passes unchanged, while
        // "a\rb" becomes a\x0db, since a lone CR would send the cursor back over the line.
        const bool lineBreak =
            code == U'\n' || (code == U'\r' && at + 1 < text.size() && text[at + 1] == '\n');
        if ((code < 0x20 && !lineBreak) || code == 0x7F)
            appendHex(out, "\\x", static_cast<unsigned>(code), 2);
        else if (code >= 0x80 && code <= 0x9F)
            appendHex(out, "\\u", static_cast<unsigned>(code), 4);
        else
            out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

} // namespace quorvix
