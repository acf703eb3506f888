/*
 * Splits a board into fixed walls and a starting position of bit planes, and merges a position
 * with those same walls back into a board, so a position belongs with the engine it came from.
 */
#include "engine.h"

#include <bit>

namespace quorvix {

TiltEngine::TiltEngine(const Board& board) {
    for (int i = 0; i < Board::kCells; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        switch (board.at(i)) {
        case Blank: break;
        case Wall: walls_ |= bit; break;
        case Stone: start_.occ |= bit; break;
        case BlockA:
            start_.occ |= bit;
            start_.k0 |= bit;
            break;
        case BlockB:
            start_.occ |= bit;
            start_.k1 |= bit;
            break;
        case BlockC:
            start_.occ |= bit;
            start_.k0 |= bit;
            start_.k1 |= bit;
            break;
        }
    }
}

int TiltEngine::tiles(const Position& p) {
    return std::popcount(p.occ);
}

Board TiltEngine::toBoard(const Position& p) const {
    Board board;
    for (int i = 0; i < Board::kCells; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        // A loose tile's code is Stone + k0 + 2 * k1, which needs the codes consecutive in that
        // order: k1 alone gives Stone + 2, BlockB.
        if (walls_ & bit)
            board.set(i, Wall);
        else if (p.occ & bit)
            board.set(
                i, static_cast<TileCode>(Stone + ((p.k0 & bit) ? 1 : 0) + ((p.k1 & bit) ? 2 : 0)));
    }
    return board;
}

} // namespace quorvix
