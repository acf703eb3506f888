#pragma once

#include "level.h"

#include <string>
#include <vector>

namespace quorvix {

// Where a level stands among the others of its file, for the problem only they can show: the
// assembler refuses the second of two equal labels.
struct LevelPlace {
    // An earlier level with the same caption: its line in the file, or its number (from 1) in
    // a pack; 0 when there is none.
    int earlierCaption = 0;
    bool byLine = true; // "on line N", else "by level N"
};

// What is wrong with a level before it ships, in words, each a phrase without a capital or a
// full stop, in this order: the password Save refuses (with the reason, and where the first
// character it does not allow stands), the move limit that is no whole number or out of 1 to
// 99, a board with no blocks, the caption that reads back as no label, the caption used before.
// Outside values appear as short excerpts, exactly as the level holds them: a caller that
// shows them on a terminal or in a window makes them safe there. Empty for a level without a
// problem.
std::vector<std::string> levelProblems(const Level& level, const LevelPlace& place = {});

// The problems of every level of a pack, each repeated caption naming the level that used it
// first.
std::vector<std::vector<std::string>> packProblems(const std::vector<Level>& levels);

} // namespace quorvix
