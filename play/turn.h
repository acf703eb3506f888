// A tilt turn of the test window: slide, pause, remove, and the move limit.
#pragma once

#include "board.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quorvix {

class HostServices;

inline constexpr double kPauseSeconds = 0.1;

// "Max: " followed by the count in decimal.
std::string movesLabelText(std::int16_t moves);

// The test window's play state and its turn. Between the start and the end of a tilt the
// board, maxt and last change only through that tilt: a tilt asked for while one is running
// (from a handler run inside the pause) is refused.
class TestPlay {
  public:
    explicit TestPlay(HostServices& host) : host_(host) {}

    Board board;
    std::int16_t maxt = 0; // moves left
    std::int16_t last = 0; // direction of the last completed tilt, 0 after a fresh copy
    std::string label;     // the moves label's text after the last completed tilt

    // Called with the settled board before every pause, so a window can show it.
    std::function<void()> onSettled;

    // One move; answers whether it was made (false: refused, nothing changed).
    bool tilt(int direction);

    // Waits `seconds`, handling window events meanwhile; 0 or less returns at once.
    void timeout(double seconds);

    // One pair removal on the board; 1 if anything vanished.
    std::int16_t remove();

    bool turnRunning() const { return running_; }

  private:
    HostServices& host_;
    bool running_ = false;
};

} // namespace quorvix
