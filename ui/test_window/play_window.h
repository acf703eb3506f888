// What the solution player needs of the window it plays in.
#pragma once

#include "board.h"

#include <cstdint>

class QPushButton;
class QWidget;

namespace quorvix {

// What the solution player needs of the window it plays in: the state a search starts from,
// the turn, the buttons a hint marks, and the window itself for its cursor and its input.
class PlayWindow {
  public:
    virtual ~PlayWindow() = default;
    virtual const Board& board() const = 0;
    virtual std::int16_t maxt() const = 0;
    virtual std::int16_t last() const = 0;
    virtual bool turnRunning() const = 0;
    // One tilt, answering whether a move was made.
    virtual bool turn(int direction) = 0;
    // The button that tilts in `direction` (1..4), else null.
    virtual QPushButton* directionButton(int direction) const = 0;
    virtual QWidget* widget() = 0;
};

} // namespace quorvix
