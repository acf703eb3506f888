/*
 * Packs clipboard items into one byte string and unpacks them again. Each item carries its byte
 * count ahead of its bytes, so the bytes may hold newlines or zeros without escaping. Decoding
 * consumes a view from the front, and a bad record discards the items read before it.
 */
#include "handover.h"

#include <algorithm>

namespace quorvix::keeper {

namespace {

bool validType(std::string_view type) {
    // Bytes of 128 and up fail whether char is signed or not: as negative values they miss the
    // first test, otherwise the second.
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

// A byte count without sign or leading zeros, at most `limit`.
std::optional<std::size_t> parseCount(std::string_view text, std::size_t limit) {
    if (text.empty() || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
        // Checked at every digit, so the product never overflows.
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::string encodeHandover(const std::vector<ClipboardItem>& items) {
    std::string out;
    for (const ClipboardItem& item : items) {
        out += item.type;
        out += '\n';
        out += std::to_string(item.bytes.size());
        out += '\n';
        out += item.bytes;
    }
    return out;
}

std::optional<std::vector<ClipboardItem>> decodeHandover(std::string_view data) {
    std::vector<ClipboardItem> items;
    // Empty input skips the loop and yields an empty list, not a failure.
    while (!data.empty()) {
        const auto type = takeLine(data);
        if (!type || !validType(*type))
            return std::nullopt;
        const auto countText = takeLine(data);
        if (!countText)
            return std::nullopt;
        // The header lines are already gone, so data.size() is what remains for the bytes: a count
        // of 5 with only "hell" left is refused, which keeps substr and remove_prefix in range.
        const auto count = parseCount(*countText, data.size());
        if (!count)
            return std::nullopt;
        if (std::any_of(items.begin(), items.end(),
                        [&](const ClipboardItem& item) { return item.type == *type; }))
            return std::nullopt;
        items.push_back({std::string(*type), std::string(data.substr(0, *count))});
        data.remove_prefix(*count);
    }
    return items;
}

} // namespace quorvix::keeper
