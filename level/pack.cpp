/*
 * Splits a file of level listings into entries and joins them again, keeping the text of untouched
 * levels verbatim. An entry is written as gap, before, then its source; an empty source means the
 * level was changed or added and is formatted anew. The editing methods keep to that convention
 * and leave each gap at its position in the file rather than with its level. writePack checks
 * nothing, so packWriteProblem has to be asked first.
 */
#include "pack.h"

#include "listing.h"
#include "paste.h"

#include <unordered_map>

namespace quorvix {

namespace {

// One label line, eight board lines, the move limit and the password.
constexpr int kListingLines = 11;

// Byte offsets where each line starts; one more entry holds the text's size.
std::vector<std::size_t> lineStarts(std::string_view text) {
    // A break at the very end starts no further line: "a\nb\n" gives 0, 2 and 4, the last being
    // the size.
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && i + 1 < text.size())
            starts.push_back(i + 1);
    starts.push_back(text.size());
    return starts;
}

bool isBlank(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

} // namespace

PackReadResult readPack(std::string_view text) {
    PackReadResult result;
    ParseResult parsed = parseListing(text);
    if (parsed.error) {
        result.error = parsed.error;
        return result;
    }
    Pack& pack = result.pack;
    const std::size_t firstBreak = text.find('\n');
    // The first break decides for the whole pack, and a text without one gets CR LF. This concerns
    // new text only, as kept slices carry their own breaks.
    pack.lineEnd =
        firstBreak == std::string_view::npos || (firstBreak > 0 && text[firstBreak - 1] == '\r')
            ? kCrLf
            : "\n";
    const std::vector<std::size_t> starts = lineStarts(text);
    auto slice = [&](int firstLine, int endLine) { // 1-based lines [first, end)
        return std::string(
            text.substr(starts[firstLine - 1], starts[endLine - 1] - starts[firstLine - 1]));
    };
    int next = 1; // the first line not yet taken
    for (ParsedLevel& level : parsed.levels) {
        PackEntry entry;
        entry.before = slice(next, level.line);
        const int end = level.line + kListingLines;
        entry.source = slice(level.line, end);
        entry.finalBreak = !entry.source.empty() && entry.source.back() == '\n';
        entry.level = std::move(level.level);
        next = end;
        pack.entries.push_back(std::move(entry));
    }
    pack.trailer = slice(next, static_cast<int>(starts.size()));
    // Cuts the text above a level after its last blank line. From "; a\n\n; b\n" the gap gets ";
    // a\n\n" and before keeps "; b\n", so the lines directly above a level travel with it when it
    // moves.
    for (PackEntry& entry : pack.entries) {
        std::size_t cut = 0;
        for (std::size_t pos = 0; pos < entry.before.size();) {
            std::size_t end = entry.before.find('\n', pos);
            end = end == std::string::npos ? entry.before.size() : end + 1;
            if (isBlank(std::string_view(entry.before).substr(pos, end - pos)))
                cut = end;
            pos = end;
        }
        entry.gap = entry.before.substr(0, cut);
        entry.before.erase(0, cut);
    }
    return result;
}

std::string writePack(const Pack& pack) {
    std::string out;
    auto append = [&](const std::string& piece) {
        // A level written last without a line break may have moved up: its lines must end. A
        // file may end in a CR alone, which the reader takes as the last line's break: the LF
        // that completes it is enough (one more CR would make it part of the line).
        if (!piece.empty() && !out.empty() && out.back() != '\n')
            out += out.back() == '\r' ? "\n" : pack.lineEnd;
        out += piece;
    };
    for (const PackEntry& entry : pack.entries) {
        append(entry.gap);
        append(entry.before);
        if (!entry.source.empty())
            append(entry.source);
        else
            append(formatListing(entry.level, pack.lineEnd) +
                   (entry.finalBreak ? pack.lineEnd : std::string()));
    }
    append(pack.trailer);
    return out;
}

// An empty result means the level can be written. The simple checks come first because they name
// the field at fault, which the read-back cannot always do.
std::string levelWriteProblem(const Level& level) {
    if (captionReadsAsComment(level.caption))
        return "caption reads as a comment";
    for (const auto& [text, name] :
         {std::pair{&level.caption, "caption"}, std::pair{&level.moveLimit, "move limit"},
          std::pair{&level.password, "password"}})
        if (text->find('\n') != std::string::npos)
            return std::string(name) + " holds a line break";
    // Whatever else might break a line: the reader is the judge.
    const ParseResult back = parseListing(formatListing(level));
    // The line number counts within this one level's listing, not within the pack.
    if (back.error)
        return "listing does not read back: line " + std::to_string(back.error->line) + ": " +
               back.error->message;
    if (back.levels.size() != 1 || !(back.levels.front().level == level))
        return "listing does not read back";
    return {};
}

std::optional<PackWriteProblem> packWriteProblem(const Pack& pack) {
    for (std::size_t i = 0; i < pack.entries.size(); ++i) {
        const PackEntry& entry = pack.entries[i];
        // Kept source is written as it was read, so only levels that will be formatted need the
        // check.
        if (!entry.source.empty())
            continue;
        if (std::string reason = levelWriteProblem(entry.level); !reason.empty())
            return PackWriteProblem{i, entry.level.caption, std::move(reason)};
    }
    return std::nullopt;
}

void Pack::setLevel(std::size_t index, const Level& level) {
    PackEntry& entry = entries.at(index);
    // An equal level keeps its source, and with it the spacing and line breaks of the file. A real
    // change clears the source, which makes writePack format the level. An index out of range
    // throws in at().
    if (entry.level == level)
        return;
    entry.level = level;
    entry.source.clear();
}

void Pack::insert(std::size_t index, const Level& level) {
    PackEntry entry;
    entry.gap = lineEnd;
    entry.level = level;
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
    // In front, the new entry takes over the text that opens the file, and the former first entry
    // gets the line break as its separator. An index equal to the number of entries appends.
    if (index == 0 && entries.size() > 1)
        std::swap(entries[0].gap, entries[1].gap);
}

void Pack::erase(std::size_t index) {
    // The opening text of the file passes to the next entry, whose own separator is dropped;
    // otherwise it would vanish with the first level.
    if (index == 0 && entries.size() > 1)
        entries[1].gap = std::move(entries[0].gap);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void Pack::move(std::size_t from, std::size_t to) {
    // Moves by swapping neighbours, then swaps their gaps back so that these stay in place. Moving
    // 0 to 2 turns A B C into B A C and then B C A. Both indices must be in range.
    while (from != to) {
        const std::size_t next = from < to ? from + 1 : from - 1;
        std::swap(entries[from], entries[next]);
        std::swap(entries[from].gap, entries[next].gap);
        from = next;
    }
}

std::vector<Level> packLevels(const Pack& pack) {
    std::vector<Level> levels;
    levels.reserve(pack.entries.size());
    for (const PackEntry& entry : pack.entries)
        levels.push_back(entry.level);
    return levels;
}

std::vector<std::vector<std::size_t>> duplicateCaptions(const std::vector<Level>& levels) {
    std::unordered_map<std::string_view, std::size_t> group; // caption -> index into groups
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The size is read before the new group is added, so it is that group's index. The keys
        // are views into levels, which outlives the map.
        auto [it, fresh] = group.try_emplace(levels[i].caption, groups.size());
        if (fresh)
            groups.emplace_back();
        groups[it->second].push_back(i);
    }
    // Single captions go only now, since removing a group earlier would shift the indices in the
    // map. Captions a, b, a, c, b give {0, 2} and {1, 4}, ordered by first appearance.
    std::erase_if(groups, [](const std::vector<std::size_t>& g) { return g.size() < 2; });
    return groups;
}

} // namespace quorvix
