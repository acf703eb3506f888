// How both windows lay out their boards, and the vertical line beside them.
#pragma once

#include "board.h"
#include "tile_cell.h"

#include <QWidget>

#include <array>

namespace quorvix {

// Draws a one-pixel vertical line from (x, top) to (x, bottom).
class VerticalLine : public QWidget {
    Q_OBJECT
  public:
    VerticalLine(int x, int top, int bottom, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override;
};

// Lays out the 64 cells edge to edge from cell 0's position, eight to a row (cell i at column
// i mod 8, row i div 8), each sized to its picture. Shared by both windows' Load.
void layOutGrid(const std::array<TileCell*, Board::kCells>& cells);

// A window's board, as both windows name it: "Grid" with its cells "Picture1(i)", focusable,
// and "Board" to a screen reader. Answers `cells`, each made with `make(index)`.
template <class Cell, class Make>
std::array<Cell*, Board::kCells> makeBoardCells(QWidget* board, Make make) {
    board->setObjectName(QStringLiteral("Grid"));
    board->setFocusPolicy(Qt::StrongFocus);
    board->setAccessibleName(QStringLiteral("Board"));
    std::array<Cell*, Board::kCells> cells{};
    for (int i = 0; i < Board::kCells; ++i) {
        cells[i] = make(i);
        cells[i]->setObjectName(QStringLiteral("Picture1(%1)").arg(i));
    }
    return cells;
}

// Sizes `grid` to cover its cells, from its parent's corner, so that cell positions read the
// same in the grid and in the window.
void fitToCells(QWidget* grid, const std::array<TileCell*, Board::kCells>& cells);

} // namespace quorvix
