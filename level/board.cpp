/*
 * Turns a board into text and back, and looks for the blocks left on it by asking pairs about each
 * cell.
 */
#include "board.h"

#include <stdexcept>
#include <string>

namespace quorvix {

namespace {
// Indexed by tile code, so the order matters: 's' at position 2 is code 2 both when a picture is
// read and when one is drawn.
constexpr std::string_view kSymbols = ".#sABC";
}

int Board::blockCount() const {
    int n = 0;
    for (TileCode t : cells_)
        n += pairs(t);
    return n;
}

std::string Board::key() const {
    std::string k(kCells, '0');
    // One digit per cell keeps the key at 64 characters, with character i standing for cell i.
    for (int i = 0; i < kCells; ++i)
        k[i] = static_cast<char>('0' + cells_[i]);
    return k;
}

char tileSymbol(TileCode tile) {
    return kSymbols[tile];
}

Board Board::fromPicture(std::string_view picture) {
    Board board;
    int index = 0;
    for (char c : picture) {
        if (c == '\n' || c == '\r' || c == ' ')
            continue;
        auto code = kSymbols.find(c);
        // The index check comes before set, which checks nothing itself: a 65th symbol throws
        // instead of writing past the array.
        if (code == std::string_view::npos || index >= kCells)
            throw std::invalid_argument("bad board picture");
        board.set(index++, static_cast<TileCode>(code));
    }
    if (index != kCells)
        throw std::invalid_argument("board picture needs 64 cells");
    return board;
}

bool Board::hasBlocks() const {
    for (TileCode t : cells_)
        if (pairs(t))
            return true;
    return false;
}

std::string Board::picture() const {
    std::string out;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column)
            out += tileSymbol(at(column, row));
        out += '\n';
    }
    return out;
}

} // namespace quorvix
