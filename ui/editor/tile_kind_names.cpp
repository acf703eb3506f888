/*
 * Looks a tile's name up in a table whose order must match the tile codes.
 */
#include "tile_kind_names.h"

namespace quorvix {

QString tileKindName(TileCode tile) {
    static const char* const names[kTileKinds] = {"Blank",   "Wall",    "Stone",
                                                  "Block A", "Block B", "Block C"};
    return QLatin1String(names[tile]);
}

} // namespace quorvix
