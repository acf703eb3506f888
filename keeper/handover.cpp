/*
 * Packs the clipboard's owner window and its items into one byte string, and unpacks it with
 * strict checks. The owner line comes first, then one record per item: type line, count line, raw
 * bytes. Decoding moves a single view forward, so its steps must keep the order in which encoding
 * wrote the fields; one bad field rejects the whole handover.
 */
#include "handover.h"

#include <algorithm>
#include <cstdint>

namespace quorvix::keeper {

namespace {

bool validType(std::string_view type) {
    return !type.empty() && type.size() <= kMaxTypeLength &&
           std::all_of(type.begin(), type.end(), [](char c) { return c > ' ' && c < 127; });
}

// Takes the text before the next '\n' off the front of `data`.
std::optional<std::string_view> takeLine(std::string_view& data) {
    const std::size_t end = data.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view line = data.substr(0, end);
    data.remove_prefix(end + 1);
    return line;
}

// A decimal number without sign or leading zeros, at most `limit`.
std::optional<std::size_t> parseCount(std::string_view text, std::size_t limit) {
    // "0" passes but "007" does not, so each number has a single accepted spelling.
    if (text.empty() || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
        // Checked at every digit, so the product never overflows for limits below 2^60.
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::string encodeHandover(const Handover& handover) {
    std::string out = "owner " + std::to_string(handover.owner) + '\n';
    for (const ClipboardItem& item : handover.items) {
        out += item.type;
        out += '\n';
        out += std::to_string(item.bytes.size());
        out += '\n';
        out += item.bytes;
    }
    return out;
}

std::optional<Handover> decodeHandover(std::string_view data) {
    Handover handover;
    constexpr std::string_view ownerPrefix = "owner ";
    const auto ownerLine = takeLine(data);
    if (!ownerLine || !ownerLine->starts_with(ownerPrefix))
        return std::nullopt;
    // The limit makes the later cast to 32 bits lossless: 4294967295 passes, while 4294967296
    // exceeds it at its last digit. Zero is refused as well, since it names no window.
    const auto owner = parseCount(ownerLine->substr(ownerPrefix.size()), UINT32_MAX);
    if (!owner || *owner == 0)
        return std::nullopt;
    handover.owner = static_cast<std::uint32_t>(*owner);
    std::vector<ClipboardItem>& items = handover.items;
    // Nothing after the owner line is valid and gives a handover without items.
    while (!data.empty()) {
        const auto type = takeLine(data);
        if (!type || !validType(*type))
            return std::nullopt;
        const auto countText = takeLine(data);
        if (!countText)
            return std::nullopt;
        const auto count = parseCount(*countText, data.size());
        if (!count)
            return std::nullopt;
        if (std::any_of(items.begin(), items.end(),
                        [&](const ClipboardItem& item) { return item.type == *type; }))
            return std::nullopt;
        // Both parts are copied, as the views point into the caller's buffer. A count of 0 is
        // allowed and gives an item with empty bytes.
        items.push_back({std::string(*type), std::string(data.substr(0, *count))});
        data.remove_prefix(*count);
    }
    return handover;
}

} // namespace quorvix::keeper
