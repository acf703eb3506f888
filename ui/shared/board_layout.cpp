/*
 * Places a board's cells in rows starting from cell 0, which must already stand in its place, then
 * sizes the board's widget from the geometry the cells were given.
 */
#include "board_layout.h"

#include <QPainter>

namespace quorvix {

VerticalLine::VerticalLine(int x, int top, int bottom, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Line1"));
    setGeometry(x, top, 1, bottom - top + 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VerticalLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

void layOutGrid(const std::array<TileCell*, Board::kCells>& cells) {
    TileCell* first = cells[0];
    // The other cells copy this tile below, so the whole board ends up blank.
    first->setTile(Blank);
    first->sizeToImage();
    const int left = first->x();
    const int w = first->width(), h = first->height();
    int x = left, y = first->y();
    for (int i = 1; i < Board::kCells; ++i) {
        x += w;
        // With cells 18 wide from x = 10, cell 8 would start at 154, so it wraps to 10.
        if (x == left + Board::kSide * w) {
            x = left;
            y += h;
        }
        cells[i]->move(x, y);
        cells[i]->setTile(first->tile());
        cells[i]->sizeToImage();
        cells[i]->show();
    }
}

// Cells covering x = 10 to 153 give a width of 164: the margin before them is repeated after them.
void fitToCells(QWidget* grid, const std::array<TileCell*, Board::kCells>& cells) {
    QRect cover;
    for (TileCell* c : cells)
        cover |= c->geometry();
    // The grid starts at its parent's corner so that cell positions read the same in both.
    grid->resize(cover.right() + 1 + cover.left(), cover.bottom() + 1 + cover.top());
}

} // namespace quorvix
