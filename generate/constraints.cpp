#include "constraints.h"

namespace quorvix {

namespace {

// On 8 x 8 cells no more than half can be kept from touching one another.
constexpr int kMostApart = Board::kCells / 2;

const char* kindName(int kind) {
    return tileName(static_cast<TileCode>(BlockA + kind));
}

} // namespace

std::array<int, 3> blockCounts(const Board& board) {
    std::array<int, 3> counts{};
    for (int i = 0; i < Board::kCells; ++i)
        if (pairs(board.at(i)))
            ++counts[board.at(i) - BlockA];
    return counts;
}

bool likeBlocksTouch(const Board& board) {
    for (int i = 0; i < Board::kCells; ++i) {
        const TileCode t = board.at(i);
        if (!pairs(t))
            continue;
        if (i % Board::kSide != Board::kSide - 1 && board.at(i + 1) == t)
            return true;
        if (i + Board::kSide < Board::kCells && board.at(i + Board::kSide) == t)
            return true;
    }
    return false;
}

std::optional<std::string> constraintsProblem(const GenerateConstraints& c) {
    if (c.moves < 1)
        return "the number of moves must be at least 1";
    if (c.moveLimit != 0 && c.moveLimit < c.moves)
        return "the move limit " + std::to_string(c.moveLimit) + " is below the " +
               std::to_string(c.moves) + " moves asked for";
    if (c.limit() > kLargestMoveLimit)
        return "the move limit may be at most " + std::to_string(kLargestMoveLimit) +
               " (the editor's Max field holds two digits)";
    int blocks = 0;
    for (int kind = 0; kind < 3; ++kind) {
        const int n = c.blocks[kind];
        if (n < 0)
            return std::string("the number of ") + kindName(kind) + " blocks cannot be negative";
        if (n == 1)
            return std::string("a single ") + kindName(kind) +
                   " block can never be cleared: give a kind 0 or at least 2 blocks";
        if (n > kMostApart)
            return std::string("more than ") + std::to_string(kMostApart) + " " + kindName(kind) +
                   " blocks cannot all be kept from touching";
        blocks += n;
    }
    if (blocks == 0)
        return "a level needs blocks: without them it is cleared before the first move";
    int fixed = 0;
    if (c.layout) {
        for (int i = 0; i < Board::kCells; ++i)
            if (c.layout->at(i) == Wall || c.layout->at(i) == Stone)
                ++fixed;
    } else {
        if (c.stones < 0 || c.walls < 0)
            return "the numbers of stones and walls cannot be negative";
        fixed = c.stones + c.walls;
    }
    if (fixed + blocks > Board::kCells)
        return std::to_string(fixed + blocks) + " tiles do not fit on the " +
               std::to_string(Board::kCells) + " cells";
    return std::nullopt;
}

} // namespace quorvix
