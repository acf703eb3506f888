// The 8 x 8 board of tile codes.
#pragma once

#include "tiles.h"

#include <array>
#include <string>
#include <string_view>

namespace quorvix {

// The 8 x 8 playfield: cell index = column + 8 * row, row 0 at the top. Every cell always holds
// one of the six tile codes.
class Board {
  public:
    static constexpr int kSide = 8;
    static constexpr int kCells = kSide * kSide;

    Board() { clear(); }

    // 0 <= index < kCells
    TileCode at(int index) const { return cells_[index]; }
    void set(int index, TileCode tile) { cells_[index] = tile; }
    TileCode at(int column, int row) const { return cells_[column + kSide * row]; }

    void clear() { cells_.fill(Blank); }

    // Whether any BlockA, BlockB or BlockC is left; a level is cleared when none is.
    bool hasBlocks() const;
    // How many of the three block kinds are left, all kinds together.
    int blockCount() const;
    // The 64 tile digits in cell order: equal boards, and only they, have equal keys.
    std::string key() const;

    // Eight rows of eight characters, '.' blank, '#' wall, 's' stone, 'A' 'B' 'C' blocks;
    // line breaks and blanks are skipped. Meant for tests and tools.
    static Board fromPicture(std::string_view picture);
    std::string picture() const;

    bool operator==(const Board&) const = default;

  private:
    std::array<TileCode, kCells> cells_;
};

char tileSymbol(TileCode tile);

} // namespace quorvix
