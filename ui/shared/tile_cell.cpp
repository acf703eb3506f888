#include "tile_cell.h"

#include "board.h"
#include "twips.h"

#include <QPainter>

namespace quorvix {

QFont uiFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    return font;
}

TileImages loadTileImages() {
    static const char* const names[kTileKinds] = {"blank",   "wall",    "stone",
                                                  "block-a", "block-b", "block-c"};
    TileImages images;
    for (int i = 0; i < kTileKinds; ++i)
        images[i] = QPixmap(QStringLiteral(":/tiles/%1.png").arg(QLatin1String(names[i])));
    return images;
}

QString cellName(int index, TileCode tile) {
    return QStringLiteral("Row %1, column %2: %3")
        .arg(index / Board::kSide + 1)
        .arg(index % Board::kSide + 1)
        .arg(QLatin1String(tileName(tile)));
}

TileCell::TileCell(const TileImages& images, int index, bool framed, QWidget* parent)
    : QWidget(parent), images_(images), index_(index), framed_(framed) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    sizeToImage();
    updateName();
}

void TileCell::setTile(TileCode tile) {
    if (tile == tile_)
        return;
    tile_ = tile;
    updateName();
    update();
    emit tileChanged(index_);
}

void TileCell::updateName() {
    // Setting the name also tells a listening screen reader that it changed.
    setAccessibleName(framed_ ? cellName(index_, tile_) : QLatin1String(tileName(tile_)));
}

void TileCell::sizeToImage() {
    const int border = framed_ ? 2 : 0;
    resize(kTileImageSize + border, kTileImageSize + border);
}

void TileCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Nearest-neighbour scaling keeps the pixel art crisp at any device pixel ratio.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int inset = framed_ ? 1 : 0;
    if (framed_) {
        p.setPen(Qt::black);
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
    p.drawPixmap(QRect(inset, inset, kTileImageSize, kTileImageSize), images_[tile_]);
}

} // namespace quorvix
