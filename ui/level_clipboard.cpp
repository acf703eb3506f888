/*
 * Turns pasted text into one level for the editor, or into an error that names the line. The
 * listing parser runs first, then the first level's move limit and password are measured against
 * the editor's fields.
 */
#include "level_clipboard.h"

#include "parse.h"

namespace quorvix {

namespace {

std::string atLine(int line, const std::string& why) {
    return "line " + std::to_string(line) + ": " + why;
}

// Characters as the field counts them, not bytes.
int fieldLength(const std::string& text) {
    // QString counts UTF-16 units, so "é" is 1 here though it takes 2 bytes in UTF-8.
    return static_cast<int>(QString::fromStdString(text).size());
}

} // namespace

PastedLevel readPastedLevel(std::string_view text) {
    PastedLevel pasted;
    ParseResult parsed = parseListing(text);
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
    // The move limit and the password follow the label and the eight board lines.
    if (fieldLength(first.level.moveLimit) > kMoveLimitField)
        pasted.error = atLine(first.line + 9, "the move limit \"" + first.level.moveLimit +
                                                  "\" does not fit the Max field (2 characters)");
    else if (fieldLength(first.level.password) > kPasswordField)
        pasted.error = atLine(first.line + 10, "the password \"" + first.level.password +
                                                   "\" does not fit the Pass field (4 characters)");
    return pasted;
}

} // namespace quorvix
