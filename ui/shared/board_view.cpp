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
    p.setPen(QPen(palette().color(QPalette::Highlight), 1));
    p.drawRect(cover.adjusted(-2, -2, 1, 1));
}

void BoardView::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason why = event->reason();
    keyboardFocus_ = why == Qt::TabFocusReason || why == Qt::BacktabFocusReason ||
                     why == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void BoardView::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

} // namespace quorvix
