/*
 * Plays one tilt of the test window: slide, show the board, pause, remove pairs, and start again
 * after each removal, since the gaps may let tiles slide on. The pause handles window events, so
 * running_ stays set throughout to refuse a nested tilt. The move is counted only once a removal
 * finds nothing.
 */
#include "turn.h"

#include "host_services.h"
#include "remove.h"
#include "slide.h"

namespace quorvix {

std::string movesLabelText(std::int16_t moves) {
    return "Max: " + std::to_string(moves);
}

bool TestPlay::tilt(int direction) {
    if (running_ || !isDirection(direction) || maxt <= 0 || last == direction)
        return false;
    running_ = true;
    do {
        slide(board, direction);
        if (onSettled)
            onSettled();
        timeout(kPauseSeconds);
        if (host_.ending()) {
            running_ = false;
            return false;
        }
    } while (remove() == 1);
    maxt = static_cast<std::int16_t>(maxt - 1);
    last = static_cast<std::int16_t>(direction);
    label = movesLabelText(maxt);
    running_ = false;
    return true;
}

void TestPlay::timeout(double seconds) {
    const double start = host_.clockSeconds();
    double elapsed = host_.clockSeconds() - start;
    while (elapsed < seconds && !host_.ending()) {
        host_.waitForEvents(seconds - elapsed);
        // Measured afresh after each wait, so one that returns early is followed by another for
        // the remaining time.
        elapsed = host_.clockSeconds() - start;
    }
}

std::int16_t TestPlay::remove() {
    return removePairs(board);
}

} // namespace quorvix
