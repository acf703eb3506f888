// Paste Level's strict reading of a listing, and captions that would not paste back.
#pragma once

#include "level.h"

#include <string>
#include <string_view>

namespace quorvix {

struct PastedLevel {
    Level level;
    std::string error; // "line N: why", empty when the level can be pasted
    bool ok() const { return error.empty(); }
};

// The first level of a listing, read strictly. Refused, naming the line and the reason, when the
// text is no listing or its caption, move limit or password would not fit the editor's fields;
// a message quotes at most a short excerpt of the value.
PastedLevel readPastedLevel(std::string_view text);

// Whether the label line of a listing with this caption would read as a comment (its first
// character but blanks and tabs is ';'), so that neither the assembler nor Paste Level sees it.
bool captionReadsAsComment(std::string_view caption);

// Why a listing Save writes with this caption would not paste back with it, as the editor shows
// it: "caption reads as a comment", "caption holds a line break"; empty when it pastes back.
std::string captionProblem(std::string_view caption);

} // namespace quorvix
