// Pair removal: like blocks that touch vanish.
#pragma once

#include "board.h"

#include <cstdint>

namespace quorvix {

// Empties every orthogonally touching pair of like blocks, all read from one snapshot taken
// first, so all pairs of the settled board vanish together. Answers 1 if anything vanished.
std::int16_t removePairs(Board& board);

} // namespace quorvix
