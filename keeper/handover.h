#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvix::keeper {

// One format of the clipboard's content: its MIME type and its bytes, untouched.
struct ClipboardItem {
    std::string type;
    std::string bytes;

    bool operator==(const ClipboardItem&) const = default;
};

// The most the editor hands over; the keeper refuses more rather than grow without bound.
inline constexpr std::size_t kMaxHandoverBytes = 16u * 1024u * 1024u;
inline constexpr std::size_t kMaxTypeLength = 255;

// The MIME type under which the text travels; the keeper serves it for every text target.
inline constexpr std::string_view kTextType = "text/plain;charset=utf-8";

// What the editor hands over: the window through which it owns CLIPBOARD, so that the keeper
// takes the clipboard only from that window on its own display, and the content.
struct Handover {
    std::uint32_t owner = 0;
    std::vector<ClipboardItem> items;

    bool operator==(const Handover&) const = default;
};

// "owner <decimal window id>\n", then each item as "<type>\n<decimal byte count>\n<bytes>".
std::string encodeHandover(const Handover& handover);

// The handover encoded in `data`; nothing when it is malformed: no owner or owner 0, a count or
// bytes cut short, trailing bytes, a type that is empty, too long or not printable ASCII, or the
// same type twice.
std::optional<Handover> decodeHandover(std::string_view data);

} // namespace quorvix::keeper
