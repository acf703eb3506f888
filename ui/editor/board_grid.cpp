#include "board_grid.h"

#include "announcer.h"
#include "board_layout.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

#include <utility>

namespace quorvix {

void GridCell::setFocusMarker(bool on) {
    if (on == marker_)
        return;
    marker_ = on;
    update();
}

void GridCell::setNote(const QString& text, const QColor& back, const QColor& ink) {
    if (text == note_ && back == noteBack_ && ink == noteInk_)
        return;
    note_ = text;
    noteBack_ = back;
    noteInk_ = ink;
    update();
}

void GridCell::setWords(const QString& text) {
    // Read by the cell's accessible when asked, without telling of the change: the what-if map
    // changes every cell's words at once, and a screen reader flooded with 64 changes drops
    // what comes next, the window's own notifications among them. The focused cell's news is
    // told by the window.
    words_ = text;
}

void GridCell::paintEvent(QPaintEvent* event) {
    TileCell::paintEvent(event);
    QPainter p(this);
    const int z = zoom();
    if (!note_.isEmpty()) {
        // Digits about 7 pixels high at zoom 1, in the cell's bottom right corner.
        QFont small = font();
        small.setPixelSize(10 * z);
        small.setBold(true);
        p.setFont(small);
        const int w = std::min(p.fontMetrics().horizontalAdvance(note_) + 2 * z, width() - 2 * z);
        const QRect patch(width() - z - w, height() - 12 * z, w, 11 * z);
        p.fillRect(patch, noteBack_);
        p.setPen(noteInk_);
        p.drawText(patch, Qt::AlignCenter, note_);
    }
    if (!marker_)
        return;
    // Two rings in the highlight colour, the frame and the picture's edge, stand out on black
    // and on white pixels alike.
    const QColor ring = palette().color(QPalette::Highlight);
    for (int r = 0; r < 2; ++r) {
        const QRect outer = rect().adjusted(r * z, r * z, -r * z, -r * z);
        p.fillRect(QRect(outer.left(), outer.top(), outer.width(), z), ring);
        p.fillRect(QRect(outer.left(), outer.bottom() - z + 1, outer.width(), z), ring);
        p.fillRect(QRect(outer.left(), outer.top(), z, outer.height()), ring);
        p.fillRect(QRect(outer.right() - z + 1, outer.top(), z, outer.height()), ring);
    }
}

BoardGrid::BoardGrid(const TileImages& images, QWidget* parent) : QWidget(parent) {
    cells_ =
        makeBoardCells<GridCell>(this, [&](int i) { return new GridCell(images, i, true, this); });
    for (int i = 0; i < Board::kCells; ++i) {
        cells_[i]->installEventFilter(this);
        connect(cells_[i], &TileCell::tileChanged, this, &BoardGrid::tileChanged);
        tileCells_[i] = cells_[i];
    }
    setAccessibleDescription(cellDescription(focused_));
}

void BoardGrid::fitToCells() {
    quorvix::fitToCells(this, tileCells_);
}

QString BoardGrid::cellDescription(int index) const {
    return cellName(index, cells_[index]->tile());
}

void BoardGrid::setFocusedCell(int index) {
    if (index == focused_)
        return;
    cells_[focused_]->setFocusMarker(false);
    focused_ = index;
    cells_[focused_]->setFocusMarker(markerVisible_ && hasFocus());
    announce();
}

void BoardGrid::announce() {
    setAccessibleDescription(cellDescription(focused_));
    // A screen reader takes the cell under the pointer at a press itself; the cell is told once
    // the press has painted.
    if (hasFocus() && pressed_ < 0)
        tellFocus();
}

void BoardGrid::tellFocus() {
    // A screen reader follows the focus into the cell, as into a table's current cell.
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(focused_);
    QAccessible::updateAccessibility(&event);
}

void BoardGrid::tileChanged(int index) {
    if (index == focused_)
        setAccessibleDescription(cellDescription(focused_));
    if (!hasFocus() || (pressed_ >= 0 && stroke_ == 0))
        return; // a click is heard once it is over
    // A paint, an undo or a paste of the focused cell is heard at once, and so is every cell a
    // drag paints: a screen reader ignores a table cell's new name, so the window tells it.
    if (index == focused_ || stroke_ != 0)
        quorvix::announce(this, cellDescription(index));
}

void BoardGrid::showMarker(bool visible) {
    markerVisible_ = visible;
    cells_[focused_]->setFocusMarker(visible && hasFocus());
}

int BoardGrid::cellAt(QPoint gridPos) const {
    for (int i = 0; i < Board::kCells; ++i)
        if (cells_[i]->geometry().contains(gridPos))
            return i;
    return -1;
}

bool BoardGrid::eventFilter(QObject* watched, QEvent* event) {
    auto* cell = qobject_cast<GridCell*>(watched);
    if (!cell)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: { // the second press of a double click
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        pressed_ = lastEntered_ = cellAt(cell->geometry().topLeft());
        pressedTile_ = cells_[pressed_]->tile();
        // Qt gives the board the focus before the press reaches the cell.
        focusedByPress_ = std::exchange(mouseFocus_, false);
        stroke_ = 0;
        showMarker(false);
        setFocusedCell(pressed_);
        setFocus(Qt::MouseFocusReason);
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (pressed_ < 0 || !(e->buttons() & Qt::LeftButton))
            return false;
        const int over = cellAt(cell->mapToParent(e->position().toPoint()));
        if (over < 0 || over == lastEntered_)
            return true;
        if (stroke_ == 0) {
            stroke_ = ++strokes_;
            emit strokePainted(pressed_, stroke_);
        }
        lastEntered_ = over;
        emit strokePainted(over, stroke_);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || pressed_ < 0)
            return false;
        const int start = pressed_;
        const bool click =
            stroke_ == 0 && cellAt(cell->mapToParent(e->position().toPoint())) == start;
        if (click)
            emit clicked(start);
        // The screen reader took the clicked cell as its focus at the press: it hears the cell
        // from the window, painted or not; unpainted, a press that brought the focus to the
        // board has had it read already.
        if (click && hasFocus() && (!focusedByPress_ || cells_[start]->tile() != pressedTile_))
            quorvix::announce(this, cellDescription(start));
        pressed_ = lastEntered_ = -1;
        stroke_ = 0;
        return true;
    }
    default: return false;
    }
}

void BoardGrid::keyPressEvent(QKeyEvent* event) {
    const int column = focused_ % Board::kSide, row = focused_ / Board::kSide;
    int next = -1;
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Home: next = control ? 0 : row * Board::kSide; break;
    case Qt::Key_End:
        next = control ? Board::kCells - 1 : row * Board::kSide + Board::kSide - 1;
        break;
    case Qt::Key_Left: next = column > 0 ? focused_ - 1 : focused_; break;
    case Qt::Key_Right: next = column + 1 < Board::kSide ? focused_ + 1 : focused_; break;
    case Qt::Key_Up: next = row > 0 ? focused_ - Board::kSide : focused_; break;
    case Qt::Key_Down: next = row + 1 < Board::kSide ? focused_ + Board::kSide : focused_; break;
    case Qt::Key_Space: {
        showMarker(true);
        if (event->isAutoRepeat())
            return;
        const TileCode before = cells_[focused_]->tile();
        emit clicked(focused_);
        if (cells_[focused_]->tile() == before) // nothing to paint: the cell is heard again
            quorvix::announce(this, cellDescription(focused_));
        return;
    }
    default: QWidget::keyPressEvent(event); return;
    }
    showMarker(true);
    // At an edge the marker stays, and nothing is told: a screen reader's silence is the edge,
    // as in a table, not a notification that reads as news.
    setFocusedCell(next);
}

void BoardGrid::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason why = event->reason();
    mouseFocus_ = why == Qt::MouseFocusReason;
    showMarker(why == Qt::TabFocusReason || why == Qt::BacktabFocusReason ||
               why == Qt::ShortcutFocusReason || markerVisible_);
    setAccessibleDescription(cellDescription(focused_));
    QWidget::focusInEvent(event);
    // The window system tells the board's own focus after this handler: the cell's comes next.
    if (why != Qt::MouseFocusReason && !focusToTell_) {
        focusToTell_ = true;
        QTimer::singleShot(0, this, [this] {
            focusToTell_ = false;
            if (hasFocus() && pressed_ < 0)
                tellFocus();
        });
    }
}

void BoardGrid::focusOutEvent(QFocusEvent* event) {
    mouseFocus_ = false;
    cells_[focused_]->setFocusMarker(false);
    QWidget::focusOutEvent(event);
}

} // namespace quorvix
