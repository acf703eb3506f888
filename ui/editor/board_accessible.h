// The editor board as a screen reader's table of cells.
#pragma once

#include <QAccessibleWidget>

namespace quorvix {

class BoardGrid;
class GridCell;

// The editor board as a screen reader's grid of eight rows of eight cells, the focused cell its
// focus child, so that a screen reader moves with the marked cell as with a table's current cell.
class BoardGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit BoardGridAccessible(BoardGrid* grid);

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    // "Board, 8 by 8": a screen reader says it once, on entering the board.
    QString text(QAccessible::Text t) const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

  private:
    BoardGrid* grid() const;
};

// One cell of the editor board: named by place and tile, focusable, focused while it is the
// board's marked cell and the board has the focus.
class BoardCellAccessible : public QAccessibleWidget, public QAccessibleTableCellInterface {
  public:
    explicit BoardCellAccessible(GridCell* cell);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    // The description is the cell's words (what painting the palette's tile there would do),
    // while it has any.
    QString text(QAccessible::Text t) const override;

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

  private:
    GridCell* cell() const;
    BoardGrid* grid() const;
};

} // namespace quorvix
