// Reading level listings back from text.
#pragma once

#include "level.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvix {

struct ParseError {
    int line = 0; // 1-based line of the input
    std::string message;
};

struct ParsedLevel {
    Level level;
    int line = 0; // the line of its label
};

struct ParseResult {
    std::vector<ParsedLevel> levels;
    std::optional<ParseError> error; // the first error; levels before it are kept
};

// Reads listings as formatListing writes them, with CR LF or LF line breaks. Several levels may
// follow one another, separated by blank lines or lines starting with ';' (which may also stand
// before the first and after the last). Strict: every line of a level must have exactly the
// shape formatListing gives it. Runs in time linear in the input.
ParseResult parseListing(std::string_view text);

} // namespace quorvix
