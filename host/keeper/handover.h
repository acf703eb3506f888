#pragma once

#include <cstddef>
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

// Each item as "<type>\n<decimal byte count>\n<bytes>", one after the other.
std::string encodeHandover(const std::vector<ClipboardItem>& items);

// The items of an encoded handover; nothing when it is malformed, truncated, has trailing bytes,
// a type that is empty, too long or not printable ASCII, or the same type twice.
std::optional<std::vector<ClipboardItem>> decodeHandover(std::string_view data);

} // namespace quorvix::keeper
