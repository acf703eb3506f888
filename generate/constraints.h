#pragma once

#include "board.h"
#include "level.h"

#include <array>
#include <optional>
#include <string>

namespace quorvix {

// What every generated level must be.
struct GenerateConstraints {
    int moves = 0;     // the shortest solution has exactly this many moves
    int moveLimit = 0; // the level's limit, at least `moves`; 0 takes `moves`
    // Blocks of each kind, BlockA first: 0, or at least 2 so that the kind can be cleared.
    std::array<int, 3> blocks{};
    int stones = 0;
    int walls = 0;
    // When set, its walls and stones stay where they are (and `stones` and `walls` are not
    // used); only the blocks are placed.
    std::optional<Board> layout;
    // Exactly one shortest solution.
    bool uniqueShortest = false;
    // Look for the longest shortest solution instead, of at most `moves` moves: every level
    // released is a record, longer than the one before.
    bool longest = false;

    int limit() const { return moveLimit > 0 ? moveLimit : moves; }
};

// Why no level can ever meet the constraints, or nothing when one might.
std::optional<std::string> constraintsProblem(const GenerateConstraints& constraints);

// The blocks of each kind on a board, BlockA first.
std::array<int, 3> blockCounts(const Board& board);

// Two blocks of one kind side by side or one above the other.
bool likeBlocksTouch(const Board& board);

} // namespace quorvix
