// The test window's board: 64 cells that take the focus but no edit.
#pragma once

#include "board.h"
#include "tile_cell.h"

#include <QWidget>

#include <array>

namespace quorvix {

// The test window's 64 cells as one control: it takes the focus (the window's arrow keys then
// tilt) and is named for screen readers, but a click or a key on it changes nothing.
class BoardView : public QWidget {
    Q_OBJECT
  public:
    BoardView(const TileImages& images, QWidget* parent);

    const std::array<TileCell*, Board::kCells>& cells() const { return cells_; }
    // Call after the cells moved: the view covers them all.
    void fitToCells();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    std::array<TileCell*, Board::kCells> cells_{};
    bool keyboardFocus_ = false;
};

} // namespace quorvix
