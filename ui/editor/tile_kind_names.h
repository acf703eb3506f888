#pragma once

#include "tiles.h"

#include <QString>

namespace quorvix {

// The kind's name as the palette's tooltips show it to a person: "Wall", "Block A".
QString tileKindName(TileCode tile);

} // namespace quorvix
