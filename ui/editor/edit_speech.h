// The words the editor tells a screen reader about an edit or a check's moves.
#pragma once

#include "level.h"

#include <QString>

#include <vector>

namespace quorvix {

// A solution's moves in words, "Left, Up"; past kSpokenMoves, the first of them and how many
// more: "Left, Up, … and 6 more".
inline constexpr int kSpokenMoves = 8;
QString movesWords(const std::vector<int>& moves);

// What an undo or a redo changed from `from` to `to`: "Undo: row 3, column 5 back to Blank",
// "Redo: row 3, column 5 to BlockA", "Undo: 4 cells", "Undo: Max back to 4".
QString historyText(bool undo, const Level& from, const Level& to);

// Paste Level's outcome: "Pasted Cavern_3, Max 9".
QString pastedText(const Level& level);

} // namespace quorvix
