// A level as Save exports it, and the sizes of the editor's fields.
#pragma once

#include "board.h"

#include <string>

namespace quorvix {

inline constexpr int kCaptionField = 32767; // characters the Caption field holds
inline constexpr int kMoveLimitField = 2;   // characters the Max field holds
inline constexpr int kPasswordField = 4;    // characters the Pass field holds

// The largest move limit the Max field holds. The live check searches on to it past a smaller
// Max, so the author learns the Max a level needs; generated levels carry at most this.
inline constexpr int kLargestMoveLimit = 99;

// Everything Save exports: the caption, the board, the move-limit text and the password, the
// texts exactly as typed.
struct Level {
    std::string caption;
    Board board;
    std::string moveLimit;
    std::string password;

    bool operator==(const Level&) const = default;
};

} // namespace quorvix
