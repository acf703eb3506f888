#pragma once

#include "board.h"

#include <string>

namespace quorvix {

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
