#include "constraints.h"

#include "dead.h"

#include <vector>

namespace quorvix {

namespace {

// On 8 x 8 cells no more than half can be kept from touching one another.
constexpr int kMostApart = Board::kCells / 2;

const char* kindName(int kind) {
    return tileName(static_cast<TileCode>(BlockA + kind));
}

// Whether the blocks can be shared out over the template's regions (cells joined left, right, up
// or down past no wall) so that the board may be cleared at all: a block never leaves its
// region, so each region needs none or at least two of each kind, and a free cell besides, or
// nothing in it ever moves (and like blocks start apart). `room` holds each region's cells
// that no stone takes.
bool blocksFit(const std::vector<int>& room, const std::array<int, 3>& blocks) {
    constexpr int kSpan = kMostApart + 1;
    const auto index = [](int a, int b, int c) { return (a * kSpan + b) * kSpan + c; };
    std::vector<char> left(kSpan * kSpan * kSpan, 0); // the blocks still to place
    left[index(blocks[0], blocks[1], blocks[2])] = 1;
    for (const int cells : room) {
        const int most = cells - 1;
        if (most < 2)
            continue;
        std::vector<char> next = left;
        for (int a = 0; a < kSpan; ++a)
            for (int b = 0; b < kSpan; ++b)
                for (int c = 0; c < kSpan; ++c) {
                    if (!left[index(a, b, c)])
                        continue;
                    // Put x, y, z here: each 0 or 2 or more, leaving none or 2 or more.
                    const auto fine = [](int put, int had) { return put != 1 && had - put != 1; };
                    for (int x = 0; x <= a && x <= most; ++x) {
                        if (!fine(x, a))
                            continue;
                        for (int y = 0; y <= b && x + y <= most; ++y) {
                            if (!fine(y, b))
                                continue;
                            for (int z = 0; z <= c && x + y + z <= most; ++z)
                                if (fine(z, c))
                                    next[index(a - x, b - y, c - z)] = 1;
                        }
                    }
                }
        left.swap(next);
        if (left[0])
            return true;
    }
    return left[0] != 0;
}

// Why the template's regions cannot hold the blocks, or nothing when they can.
std::optional<std::string> layoutProblem(const Board& layout, const std::array<int, 3>& blocks) {
    std::uint64_t walls = 0;
    for (int i = 0; i < Board::kCells; ++i)
        if (layout.at(i) == Wall)
            walls |= std::uint64_t{1} << i;
    std::array<std::uint64_t, 32> regions{};
    const int n = LoneBlockTest::regions(walls, regions);
    std::vector<int> room;
    int usable = 0;
    for (int r = 0; r < n; ++r) {
        int cells = 0;
        for (int i = 0; i < Board::kCells; ++i)
            if ((regions[r] >> i & 1) && layout.at(i) != Stone)
                ++cells;
        room.push_back(cells);
        if (cells >= 3)
            usable += cells - 1;
    }
    if (blocksFit(room, blocks))
        return std::nullopt;
    const int asked = blocks[0] + blocks[1] + blocks[2];
    if (usable < asked)
        return "the template's walls and stones leave room for " + std::to_string(usable) +
               " of the " + std::to_string(asked) +
               " blocks (a block never leaves the cells walls close round it, and those need "
               "a free cell for anything to move)";
    return "the template's walls part the board so that some kind would have a single block "
           "in a closed-off region, where it can never be cleared";
}

} // namespace

std::array<int, 3> blockCounts(const Board& board) {
    std::array<int, 3> counts{};
    // The code's distance from BlockA is the index, so pairs() must hold only for the three block
    // codes.
    for (int i = 0; i < Board::kCells; ++i)
        if (pairs(board.at(i)))
            ++counts[board.at(i) - BlockA];
    return counts;
}

// Looking right and down is enough, since each touching pair is met from its left or upper cell.
// Cell 7 ends a row, so cell 8 is not taken for its neighbour.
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
    if (fixed + blocks == Board::kCells)
        return std::to_string(fixed + blocks) + " tiles leave no cell of the " +
               std::to_string(Board::kCells) + " free, so no tile could ever move";
    if (c.layout)
        return layoutProblem(*c.layout, c.blocks);
    return std::nullopt;
}

} // namespace quorvix
