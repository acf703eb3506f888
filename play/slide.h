#pragma once

#include "board.h"

#include <cstdint>

namespace quorvix {

// 0 means no tilt yet and is never passed to slide.
enum Direction : std::int16_t { NoDirection = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

constexpr bool isDirection(int d) {
    return d >= Left && d <= Down;
}

// Moves every loose tile towards the tilt edge until nothing can move: passes over the board,
// each pulling a tile into a Blank neighbour, until a pass moves nothing. 1 <= direction <= 4
void slide(Board& board, int direction);

} // namespace quorvix
