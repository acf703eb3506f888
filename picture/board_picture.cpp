/*
 * Paints a board into a one-bit image, cell by cell, looking up each pixel in the tile designs.
 */
#include "board_picture.h"

#include "tiles.h"

namespace quorvix {

QImage boardPicture(const Board& board, int scale) {
    const int cell = kTileImageSize / 2 * scale;
    QImage image(Board::kSide * cell, Board::kSide * cell, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    for (int i = 0; i < Board::kCells; ++i) {
        const int left = (i % Board::kSide) * cell, top = (i / Board::kSide) * cell;
        // tilePixelBlack wants coordinates in the 16 x 16 tile image, hence the factor 2 / scale:
        // at scale 1, x = 7 becomes 14, which is design column 7.
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                image.setPixel(left + x, top + y,
                               tilePixelBlack(board.at(i), 2 * x / scale, 2 * y / scale) ? 1 : 0);
    }
    return image;
}

} // namespace quorvix
