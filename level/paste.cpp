/*
 * Turns pasted listing text into one level for the editor, or into an error that names a line.
 * readPastedLevel has parseListing read the whole text, keeps the first level and measures its
 * three texts against the editor's fields. captionProblem goes the other way round: it writes a
 * listing with formatListing and reads it back through readPastedLevel.
 */
#include "paste.h"

#include "listing.h"
#include "parse.h"
#include "utf8.h"

namespace quorvix {

namespace {

std::string atLine(int line, const std::string& why) {
    return "line " + std::to_string(line) + ": " + why;
}

// "the move limit "…" does not fit the Max field (2 characters)", with the value's own length
// when the excerpt had to cut it.
std::string doesNotFit(const char* what, const std::string& value, std::size_t length,
                       const char* field, int fieldLength) {
    const std::string cut = excerpt(value);
    std::string quoted = std::string("the ") + what + " \"" + cut + "\"";
    if (cut.size() != value.size())
        quoted += " (" + std::to_string(length) + " characters)";
    return quoted + " does not fit the " + field + " field (" + std::to_string(fieldLength) +
           " characters)";
}

} // namespace

PastedLevel readPastedLevel(std::string_view text) {
    PastedLevel pasted;
    ParseResult parsed = parseListing(text);
    // An error anywhere in the text refuses the paste, even when complete levels stand before it
    // in parsed.levels.
    if (parsed.error) {
        pasted.error = atLine(parsed.error->line, parsed.error->message);
        return pasted;
    }
    if (parsed.levels.empty()) {
        pasted.error = atLine(1, "expected a level listing, found none");
        return pasted;
    }
    const ParsedLevel& first = parsed.levels.front();
    pasted.level = first.level;
    const Level& level = first.level;
    // The move limit and the password follow the label and the eight board lines.
    const struct {
        const char* what;
        // Refers into parsed, which must therefore outlive the table.
        const std::string& value;
        int line;
        const char* field;
        int fieldLength;
    } texts[] = {{"caption", level.caption, first.line, "Caption", kCaptionField},
                 {"move limit", level.moveLimit, first.line + 9, "Max", kMoveLimitField},
                 {"password", level.password, first.line + 10, "Pass", kPasswordField}};
    for (const auto& t : texts) {
        const std::size_t length = utf16Length(t.value);
        if (length > static_cast<std::size_t>(t.fieldLength)) {
            pasted.error =
                atLine(t.line, doesNotFit(t.what, t.value, length, t.field, t.fieldLength));
            // Only the first misfit is reported. The level is already filled in by then, so ok()
            // has to be asked before it is used.
            break;
        }
    }
    return pasted;
}

bool captionReadsAsComment(std::string_view caption) {
    const std::size_t first = caption.find_first_not_of(" \t");
    return first != std::string_view::npos && caption[first] == ';';
}

std::string captionProblem(std::string_view caption) {
    if (captionReadsAsComment(caption))
        return "caption reads as a comment";
    if (caption.find('\n') != std::string_view::npos)
        return "caption holds a line break";
    // Whatever else might break the label line: the reader is the judge.
    const PastedLevel back = readPastedLevel(formatListing(std::string(caption), Board{}, "0", ""));
    // A listing may read without error and still yield another caption, so the texts are compared
    // as well.
    if (!back.ok() || back.level.caption != caption)
        return "caption does not paste back";
    return {};
}

} // namespace quorvix
