// The editor's board: 64 cells painted by click, drag or keyboard.
#pragma once

#include "board.h"
#include "tile_cell.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>

namespace quorvix {

// An editor cell: a tile cell that can also show the keyboard focus.
class GridCell : public TileCell {
    Q_OBJECT
  public:
    using TileCell::TileCell;

    bool focusMarker() const { return marker_; }
    void setFocusMarker(bool on);
    // A few small characters in the picture's lower right corner on a patch of `back`; empty
    // for none.
    QString note() const { return note_; }
    void setNote(const QString& text, const QColor& back = {}, const QColor& ink = {});
    // What a screen reader hears after the cell's name (its accessible description); empty
    // for nothing.
    QString words() const { return words_; }
    void setWords(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool marker_ = false;
    QString note_;
    QColor noteBack_, noteInk_;
    QString words_;
};

// The editor's 64 cells as one focusable control. A click on a cell (press and release on it)
// and Space on the focused cell ask for a paint; pressing on a cell and moving across others
// asks for a paint of every cell entered, all under one stroke number. Arrow keys move the
// focus among the cells, Home and End to the row's ends, Ctrl+Home and Ctrl+End to the corners; the
// focused cell is marked while the focus came from the keyboard.
class BoardGrid : public QWidget {
    Q_OBJECT
  public:
    BoardGrid(const TileImages& images, QWidget* parent);

    GridCell* cell(int index) const { return cells_[index]; }
    const std::array<TileCell*, Board::kCells>& cells() const { return tileCells_; }
    int focusedCell() const { return focused_; }
    void setFocusedCell(int index);
    // What a screen reader hears for the focused cell: its name, "Row 1, column 3: Wall".
    QString cellDescription(int index) const;
    // Call after the cells moved: the grid covers them all.
    void fitToCells();

  signals:
    void clicked(int index);
    void strokePainted(int index, int stroke);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int cellAt(QPoint gridPos) const;
    void showMarker(bool visible);
    void announce();
    void tileChanged(int index);
    // Moves a screen reader's focus to the focused cell.
    void tellFocus();

    std::array<GridCell*, Board::kCells> cells_{};
    std::array<TileCell*, Board::kCells> tileCells_{};
    int focused_ = 0;
    bool markerVisible_ = false;
    int pressed_ = -1; // the cell the left button went down on, -1 when it is up
    int lastEntered_ = -1;
    TileCode pressedTile_ = Blank; // the pressed cell's tile at the press
    bool focusedByPress_ = false;  // the press brought the focus to the board
    bool mouseFocus_ = false;      // the focus came with a press not yet seen
    int stroke_ = 0;               // nonzero while a drag stroke lasts
    int strokes_ = 0;
    bool focusToTell_ = false; // the marked cell's focus follows the board's own
};

} // namespace quorvix
