// Levels brought into a pack from a clipboard or a file, with the comments above each.
#pragma once

#include "pack.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvix {

struct ImportedLevels {
    // Each level with the comment lines directly above it, in the pack's line break, ready to
    // go into a pack; the blank lines between levels become one.
    std::vector<PackEntry> entries;
    std::string error; // "line N: why", empty when every listing reads
    bool ok() const { return error.empty(); }
};

// Every listing of `text` (a clipboard, quorvix-generate's output, a pack file), each read as
// strictly as Paste Level reads one: a listing whose texts would not fit the editor's fields
// refuses them all, naming its line in `text`. A text with no listing is refused too.
ImportedLevels importLevels(std::string_view text, const std::string& lineEnd);

// How many listings `text` holds before any line that is none.
int countListings(std::string_view text);

// What Paste Level says when it took the first of `count` listings, there being no pack to
// put them all into: how many more there are and how to insert them all.
std::string pastedFirstOfMany(int count);

} // namespace quorvix
