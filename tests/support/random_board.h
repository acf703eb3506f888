#pragma once

#include "board.h"

#include <random>

namespace quorvix::testing {

// A board of independent random cells; `blankWeight` against 10 wall, 8 stone and 12, 12, 10
// for the three blocks sets how crowded it is.
inline Board randomBoard(std::mt19937& rng, double blankWeight = 40) {
    std::discrete_distribution<int> kind({blankWeight, 10, 8, 12, 12, 10});
    Board b;
    for (int i = 0; i < Board::kCells; ++i)
        b.set(i, static_cast<TileCode>(kind(rng)));
    return b;
}

} // namespace quorvix::testing
