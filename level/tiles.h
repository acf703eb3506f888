// The six tile kinds: codes, names and 8 x 8 pictures.
#pragma once

#include <array>
#include <cstdint>

namespace quorvix {

// A cell's tile; the value is also the palette position and the digit the listing writes.
enum TileCode : std::uint8_t {
    Blank = 0,
    Wall = 1,
    Stone = 2,
    BlockA = 3,
    BlockB = 4,
    BlockC = 5,
};

inline constexpr int kTileKinds = 6;

// Everything but Blank and Wall moves when the board is tilted.
constexpr bool slides(TileCode t) {
    return t != Blank && t != Wall;
}
// Only the three block kinds vanish in like pairs.
constexpr bool pairs(TileCode t) {
    return t > Stone;
}

// Each kind's two names: the short one (the listing's enum names, which the board's cells and
// the palette's buttons are named by for screen readers) and the one a person reads in a tooltip.
struct TileNames {
    const char* name;
    const char* words;
};
inline constexpr TileNames kTileNames[kTileKinds] = {
    {"Blank", "Blank"},    {"Wall", "Wall"},      {"Stone", "Stone"},
    {"BlockA", "Block A"}, {"BlockB", "Block B"}, {"BlockC", "Block C"},
};

// "BlockA".
constexpr const char* tileName(TileCode t) {
    return kTileNames[t].name;
}
// "Block A".
constexpr const char* tileKindName(TileCode t) {
    return kTileNames[t].words;
}

// Each tile picture as an 8 x 8 design, top row first, most significant bit leftmost, 1 = black.
// The palette images draw every design pixel as a 2 x 2 square.
using TileDesign = std::array<std::uint8_t, 8>;
inline constexpr std::array<TileDesign, kTileKinds> kTileDesigns = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // Blank
    {0xFF, 0x81, 0xA5, 0x81, 0x81, 0xA5, 0x81, 0xFF}, // Wall
    {0x3C, 0x42, 0x81, 0xFF, 0xFF, 0x81, 0x42, 0x3C}, // Stone
    {0x18, 0x24, 0x52, 0xA1, 0x81, 0x42, 0x24, 0x18}, // BlockA
    {0x18, 0x3C, 0x6E, 0xDF, 0xFF, 0x7E, 0x3C, 0x18}, // BlockB
    {0x18, 0x3C, 0x66, 0xDB, 0xDB, 0x66, 0x3C, 0x18}, // BlockC
}};

inline constexpr int kTileImageSize = 16;

// Whether pixel (x, y) of the 16 x 16 image of `tile` is black.
constexpr bool tilePixelBlack(TileCode tile, int x, int y) {
    return (kTileDesigns[tile][y / 2] >> (7 - x / 2)) & 1;
}

} // namespace quorvix
