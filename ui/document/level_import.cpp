// Levels brought into a pack from a clipboard or a file, with the comments above each.
#include "level_import.h"

#include "parse.h"
#include "paste.h"

#include <algorithm>
#include <charconv>

namespace quorvix {

namespace {

// Counts line breaks, not lines, so a last line without a break adds nothing and an empty text
// gives 0.
int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The comment lines with `lineEnd` after each, whatever break they came with.
std::string rebreak(const std::string& comments, const std::string& lineEnd) {
    std::string out;
    for (std::size_t pos = 0; pos < comments.size();) {
        std::size_t end = comments.find('\n', pos);
        // `end` lands just past the break, or at the end of the text when the last line has none,
        // so the loop still advances and that line gets its `lineEnd` too.
        end = end == std::string::npos ? comments.size() : end + 1;
        std::string line = comments.substr(pos, end - pos);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        out += line + lineEnd;
        pos = end;
    }
    return out;
}

// "line N: why" of a listing read alone, as the line of the whole text it starts on.
std::string shifted(const std::string& error, int firstLine) {
    constexpr std::string_view kLine = "line ";
    int n = 0;
    if (error.rfind(kLine, 0) == 0) {
        const char* begin = error.data() + kLine.size();
        const auto [end, ec] = std::from_chars(begin, error.data() + error.size(), n);
        if (ec == std::errc())
            return "line " + std::to_string(n + firstLine - 1) + std::string(end);
    }
    return error;
}

} // namespace

int countListings(std::string_view text) {
    return static_cast<int>(parseListing(text).levels.size());
}

std::string pastedFirstOfMany(int count) {
    const int more = count - 1;
    return "Pasted the first of " + std::to_string(count) + " levels; the clipboard holds " +
           std::to_string(more) + " more" +
           ".\r\nTo insert them all, open a pack (Open Pack) or make one (New Pack), then Paste "
           "Level again: in a pack it inserts every level on the clipboard after the current "
           "one.";
}

ImportedLevels importLevels(std::string_view text, const std::string& lineEnd) {
    ImportedLevels result;
    PackReadResult read = readPack(text);
    if (read.error) {
        result.error = "line " + std::to_string(read.error->line) + ": " + read.error->message;
        return result;
    }
    if (read.pack.entries.empty()) {
        result.error = "line 1: expected a level listing, found none";
        return result;
    }
    // Counted from 1 over the whole text. Once the gap and the comments are added it is the
    // listing's first line, which shifted() needs.
    int line = 1;
    for (PackEntry& entry : read.pack.entries) {
        line += lines(entry.gap) + lines(entry.before);
        const PastedLevel strict = readPastedLevel(entry.source);
        if (!strict.ok()) {
            result.error = shifted(strict.error, line);
            // One refused listing refuses the whole text, so the entries gathered so far go.
            result.entries.clear();
            return result;
        }
        line += lines(entry.source);
        PackEntry made;
        // Only the gap, the comments and the level are filled in; `source` keeps its default, so
        // the listing's imported text is not carried along.
        made.gap = lineEnd;
        made.before = rebreak(entry.before, lineEnd);
        made.level = std::move(entry.level);
        result.entries.push_back(std::move(made));
    }
    return result;
}

} // namespace quorvix
