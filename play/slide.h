// The slide rule: every loose tile moves towards the tilt edge.
#pragma once

#include "board.h"
#include "direction.h"

namespace quorvix {

// Moves every loose tile towards the tilt edge until nothing can move: passes over the board,
// each pulling a tile into a Blank neighbour, until a pass moves nothing. 1 <= direction <= 4
void slide(Board& board, int direction);

} // namespace quorvix
