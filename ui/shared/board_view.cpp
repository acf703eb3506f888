/*
 * Holds the board's cells as child widgets and paints a focus ring around them, but only when the
 * focus came by a key, which focusInEvent notes for paintEvent.
 */
#include "board_view.h"

#include "board_layout.h"

#include <QFocusEvent>
#include <QPainter>

namespace quorvix {

BoardView::BoardView(const TileImages& images, QWidget* parent) : QWidget(parent) {
    cells_ =
        makeBoardCells<TileCell>(this, [&](int i) { return new TileCell(images, i, true, this); });
}

void BoardView::fitToCells() {
    quorvix::fitToCells(this, cells_);
}

void BoardView::paintEvent(QPaintEvent*) {
    if (!hasFocus() || !keyboardFocus_)
        return;
    // A ring just outside the cells shows where the keyboard is.
    QRect cover;
    for (TileCell* c : cells_)
        cover |= c->geometry();
    QPainter p(this);
    const int z = cells_[0]->zoom();
    // At zoom 2 the ring's outer edge lies 4 pixels outside the cells and its bars are 2 thick,
    // leaving a gap of 2. The view needs that margin around the cells, or the ring is clipped.
    const QRect ring = cover.adjusted(-2 * z, -2 * z, 2 * z, 2 * z);
    const QColor colour = palette().color(QPalette::Highlight);
    p.fillRect(QRect(ring.left(), ring.top(), ring.width(), z), colour);
    p.fillRect(QRect(ring.left(), ring.bottom() - z + 1, ring.width(), z), colour);
    p.fillRect(QRect(ring.left(), ring.top(), z, ring.height()), colour);
    p.fillRect(QRect(ring.right() - z + 1, ring.top(), z, ring.height()), colour);
}

void BoardView::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason why = event->reason();
    keyboardFocus_ = why == Qt::TabFocusReason || why == Qt::BacktabFocusReason ||
                     why == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(event);
}

// The repaint takes the ring away, as hasFocus() is false by then.
void BoardView::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

} // namespace quorvix
