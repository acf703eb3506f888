// The words the test window speaks.
#pragma once

#include "board.h"

#include <QString>

#include <vector>

namespace quorvix {

// What the test window says to a screen reader about play, where the screen shows it only as
// pictures: the words never appear on screen.

// A completed tilt: "Left: 2 blocks vanished, 4 left. Max: 3.", "Up: no block vanished, 6 left.
// Max: 2." or, when the last block went, "Down: 2 blocks vanished. Cleared. Max: 1.".
QString tiltReport(int direction, int blocksBefore, int blocksAfter, int movesLeft);

// What the board holds now, for a screen reader's "where am I": "Max: 3, 2 blocks left", with the
// moves label's text as shown.
QString boardState(const QString& movesLabel, int blocks);

// Why the turn's rules refuse a tilt: "No moves left", "Left again is not allowed"; empty when
// they allow it.
QString refusalReason(int direction, int last, int movesLeft);

// Play Solution's moves, "Solution: Left, Up, Right.", and Show Hint's, "Hint: Left.".
QString solutionText(const std::vector<int>& moves);
QString hintText(int direction);

} // namespace quorvix
