#pragma once

#include "board.h"

#include <QImage>

namespace quorvix {

// The board as a black-and-white picture drawn from the tile designs, each design pixel a
// `scale` x `scale` square: 2 gives the 16 x 16 cells of the windows, of Copy Picture and of
// quorvix-check's --png, 1 the 8 x 8 cells of the pack list's thumbnails.
QImage boardPicture(const Board& board, int scale = 2);

} // namespace quorvix
