// Pack files: many listings with the lines between them, read and written back.
#pragma once

#include "level.h"
#include "parse.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvix {

// One level of a pack file with the separator lines (comments, blank lines) that stand directly
// above it, which move and go with it.
struct PackEntry {
    // The separator lines above the level, line breaks included: `gap` up to and including the
    // last blank one stays in its place when levels move, `before` (the comments directly above
    // the level) goes with the level.
    std::string gap;
    std::string before;
    Level level;
    // The level's lines exactly as read, line breaks included; empty once the level changed
    // or for a level made in the editor, which is then written in Save's form.
    std::string source;
    bool finalBreak = true; // a line break follows the level's last line

    bool operator==(const PackEntry&) const = default;
};

// A file of level listings as quorvix-check reads it, kept so that writing it back unchanged
// gives the same bytes.
struct Pack {
    std::vector<PackEntry> entries;
    std::string trailer;          // everything after the last level
    std::string lineEnd = "\r\n"; // the file's line break, from its first line
    bool operator==(const Pack&) const = default;

    // Replaces the level at `index`; its lines are then written in Save's form.
    void setLevel(std::size_t index, const Level& level);
    // A level made in the editor, a blank line above it, put at `index`.
    void insert(std::size_t index, const Level& level);
    // Takes the level at `index` out with the comments above it; the file's opening lines stay.
    void erase(std::size_t index);
    // Moves a level with its comments; every gap keeps its place.
    void move(std::size_t from, std::size_t to);
};

struct PackReadResult {
    Pack pack;
    std::optional<ParseError> error; // the file opens only without one
};

PackReadResult readPack(std::string_view text);
// The pack as a file: untouched parts byte for byte, changed and new levels in Save's form with
// the file's line break. When packWriteProblem finds nothing, readPack reads the text back
// without an error and with the same levels; check that before writing.
std::string writePack(const Pack& pack);

// Why the listing writePack gives a changed or new level would not read back as that level, in
// words: "caption reads as a comment", "caption holds a line break", "move limit holds a line
// break", "password holds a line break", or "listing does not read back" and the reader's
// complaint; empty when it reads back.
std::string levelWriteProblem(const Level& level);

struct PackWriteProblem {
    std::size_t index = 0; // the first level that would not read back
    std::string caption;
    std::string reason; // as levelWriteProblem gives it
};
// The first level of `pack` that would not read back from writePack's text; nothing when all do.
// Levels as they were read are written as they were read and always do. Linear in the levels
// changed.
std::optional<PackWriteProblem> packWriteProblem(const Pack& pack);

// Groups of two or more levels sharing a caption (which the assembler would see as one label
// defined twice): each group's indices ascending, the groups in the order of their first level.
std::vector<std::vector<std::size_t>> duplicateCaptions(const std::vector<Level>& levels);
std::vector<Level> packLevels(const Pack& pack);

} // namespace quorvix
