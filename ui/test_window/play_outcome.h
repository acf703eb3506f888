// The word over the test board on how the play ended.
#pragma once

#include "board.h"

#include <QLabel>
#include <QRect>

namespace quorvix {

// Says over the test window's board how the play ended: "Cleared in N" once the last block has
// vanished, "No moves left" once the moves ran out with blocks still there. Hidden before the
// first tilt and whenever neither holds; it never takes a click or the focus.
class PlayOutcome : public QLabel {
    Q_OBJECT
  public:
    // `board`: the board's area in the parent's coordinates, which the text is centred on.
    PlayOutcome(QRect board, QWidget* parent);

    // The state after a tilt, a step back or a fresh copy; `tilts` made since the copy.
    void follow(const Board& board, int maxt, int tilts);
    // The board's area and the window's zoom changed.
    void setBoard(QRect board, int zoom);

  private:
    QRect board_;
    int tilts_ = 0, maxt_ = 0;
    Board shown_;
    int clearedIn_ = 0; // tilts up to the clearing while the board stays cleared, else 0
};

} // namespace quorvix
