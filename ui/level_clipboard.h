#pragma once

#include "level.h"
#include "paste.h"
#include "tile_cell.h"

#include <QImage>

#include <string>
#include <string_view>

namespace quorvix {

// The board as a picture, each cell drawn with its 16 x 16 tile image.
QImage boardPicture(const Board& board, const TileImages& images);

} // namespace quorvix
