/*
 * Answers a screen reader's questions about the board from the live widgets and keeps no copy of
 * tiles or focus. Child numbers, cell indexes and table places are one numbering, row by row, so
 * the grid turns a row and column into a child and a cell turns its index back into a row and
 * column. Focus belongs to the grid widget, and both classes derive the focused cell from it.
 */
#include "board_accessible.h"

#include "board.h"
#include "board_grid.h"

namespace quorvix {

// A group, not a table: a screen reader reads a whole row of a table at every change of row,
// where the author wants the one cell the arrow reached.
BoardGridAccessible::BoardGridAccessible(BoardGrid* grid)
    : QAccessibleWidget(grid, QAccessible::Grouping) {}

BoardGrid* BoardGridAccessible::grid() const {
    return static_cast<BoardGrid*>(widget());
}

void* BoardGridAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast moves the pointer to the table base's own subobject; handing out plain `this` as
    // void* would give the caller the wrong one.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int BoardGridAccessible::childCount() const {
    return Board::kCells;
}

QAccessibleInterface* BoardGridAccessible::child(int index) const {
    if (index < 0 || index >= Board::kCells)
        return nullptr;
    return QAccessible::queryAccessibleInterface(grid()->cell(index));
}

int BoardGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child)
        return -1;
    // Matched by widget, so an interface for something other than a cell gives -1.
    for (int i = 0; i < Board::kCells; ++i)
        if (child->object() == grid()->cell(i))
            return i;
    return -1;
}

QString BoardGridAccessible::text(QAccessible::Text t) const {
    // Both %2 places are filled by the one second argument.
    if (t == QAccessible::Name)
        return QStringLiteral("%1, %2 by %2").arg(QAccessibleWidget::text(t)).arg(Board::kSide);
    return QAccessibleWidget::text(t);
}

QAccessibleInterface* BoardGridAccessible::focusChild() const {
    return grid()->hasFocus() ? child(grid()->focusedCell()) : nullptr;
}

QAccessibleInterface* BoardGridAccessible::cellAt(int row, int column) const {
    // Row and column are checked apart, since row 0, column 8 would otherwise pass as index 8, the
    // first cell of row 1.
    if (row < 0 || row >= Board::kSide || column < 0 || column >= Board::kSide)
        return nullptr;
    return child(row * Board::kSide + column);
}

int BoardGridAccessible::columnCount() const {
    return Board::kSide;
}

int BoardGridAccessible::rowCount() const {
    return Board::kSide;
}

BoardCellAccessible::BoardCellAccessible(GridCell* cell)
    : QAccessibleWidget(cell, QAccessible::Cell) {}

GridCell* BoardCellAccessible::cell() const {
    return static_cast<GridCell*>(widget());
}

BoardGrid* BoardCellAccessible::grid() const {
    return qobject_cast<BoardGrid*>(widget()->parentWidget());
}

void* BoardCellAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State BoardCellAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    const BoardGrid* board = grid();
    s.focusable = board != nullptr;
    // The keyboard focus sits on the grid, so the cell widget's own focus state would not show
    // which cell is marked.
    s.focused = board && board->hasFocus() && board->focusedCell() == cell()->index();
    return s;
}

QString BoardCellAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Description && !cell()->words().isEmpty())
        return cell()->words();
    return QAccessibleWidget::text(t);
}

int BoardCellAccessible::columnIndex() const {
    // Counted from 0: index 20 is column 20 % 8 = 4 in row 20 / 8 = 2.
    return cell()->index() % Board::kSide;
}

int BoardCellAccessible::rowIndex() const {
    return cell()->index() / Board::kSide;
}

QAccessibleInterface* BoardCellAccessible::table() const {
    return QAccessible::queryAccessibleInterface(grid());
}

} // namespace quorvix
