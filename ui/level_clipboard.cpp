#include "level_clipboard.h"

#include <QPainter>

namespace quorvix {

QImage boardPicture(const Board& board, const TileImages& images) {
    QImage picture(Board::kSide * kTileImageSize, Board::kSide * kTileImageSize,
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    for (int i = 0; i < Board::kCells; ++i)
        p.drawPixmap((i % Board::kSide) * kTileImageSize, (i / Board::kSide) * kTileImageSize,
                     images[board.at(i)]);
    return picture;
}

} // namespace quorvix
