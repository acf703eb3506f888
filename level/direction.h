// The four tilt directions, their letters and their names.
#pragma once

#include <cstdint>

namespace quorvix {

// A tilt's direction; 0 means no tilt yet and is never passed to slide.
enum Direction : std::int16_t { NoDirection = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

constexpr bool isDirection(int d) {
    return d >= Left && d <= Down;
}

// Left and right, up and down swap: 1 <-> 2, 3 <-> 4.
constexpr int opposite(int direction) {
    return ((direction - 1) ^ 1) + 1;
}

// The letter that moves are written with, L, R, U or D; '?' for anything else.
constexpr char directionLetter(int direction) {
    return isDirection(direction) ? "?LRUD"[direction] : '?';
}

// "Left", "Right", "Up" or "Down"; empty for anything else.
constexpr const char* directionName(int direction) {
    constexpr const char* names[] = {"", "Left", "Right", "Up", "Down"};
    return isDirection(direction) ? names[direction] : "";
}

} // namespace quorvix
