#pragma once

#include "board.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvix {

struct SolveResult {
    bool solved = false;
    std::vector<int> moves;   // a shortest solution (directions 1..4), when solved
    std::uint64_t states = 0; // distinct states met: settled board plus last direction
    bool exhausted = false;   // unsolved because every reachable state was met within the limit
};

// The fewest tilts that clear the board (no BlockA, BlockB or BlockC left) within `moveLimit`
// moves, under the turn's rules: a tilt may not repeat the direction just used, and each one
// slides and removes pairs until the board settles. Breadth first; among the shortest
// solutions it answers the first in the order left, right, up, down at every step.
SolveResult solve(const Board& board, int moveLimit);

// The same search without BMI2 instructions, as it runs where the processor lacks them.
SolveResult solvePortable(const Board& board, int moveLimit);

// "L R U D" letters for directions 1..4.
char directionLetter(int direction);
std::string movesText(const std::vector<int>& moves, const char* separator = " ");

} // namespace quorvix
