/*
 * Draws one tile picture at a whole zoom factor that is never stored but worked out from the
 * cell's width, so resizing a cell is what zooms it. setTile() is the one way to change the tile:
 * it renames the cell, asks for a repaint and then tells listeners. Painting works in device
 * pixels to keep the design's pixels equal at fractional screen scales.
 */
#include "tile_cell.h"

#include "board.h"
#include "twips.h"

#include <QPainter>

#include <algorithm>

namespace quorvix {

QFont uiFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    return font;
}

TileImages loadTileImages() {
    // Listed in the order of the tile codes, since paintEvent picks the picture by code.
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

// The pictures are kept by reference, so `images` must outlive the cell.
TileCell::TileCell(const TileImages& images, int index, bool framed, QWidget* parent)
    : QWidget(parent), images_(images), index_(index), framed_(framed) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    sizeToImage();
    updateName();
}

void TileCell::setTile(TileCode tile) {
    // Setting the same tile again emits nothing.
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

QRect TileCell::pictureRect() const {
    const int z = zoom(), inset = framed_ ? z : 0;
    return {inset, inset, kTileImageSize * z, kTileImageSize * z};
}

// A framed cell 54 wide is at zoom 3 (54 / 18); one narrower than its picture still counts as 1.
int TileCell::zoom() const {
    return std::max(1, width() / (kTileImageSize + (framed_ ? 2 : 0)));
}

void TileCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // WA_OpaquePaintEvent promises that every pixel is painted, and the picture may come out
    // smaller than the cell.
    p.fillRect(rect(), palette().color(QPalette::Window));
    // Drawn in the screen's own pixels, from the cell's corner rounded to one of them: each of
    // the design's 8 x 8 pixels the same whole number of them, the frame as wide on every
    // side, whatever the screen's scale.
    const QTransform toDevice = p.deviceTransform();
    const qreal ratio = toDevice.m11();
    const QPointF corner = toDevice.map(QPointF(0, 0));
    // Cancels the painter's own scaling, so that the coordinates below are device pixels.
    p.setWorldTransform(toDevice.inverted());
    const int dot = std::max(1, qRound(2 * zoom() * ratio));
    const int line = framed_ ? std::max(1, int(zoom() * ratio)) : 0;
    const int x = qRound(corner.x()), y = qRound(corner.y());
    const int side = 8 * dot + 2 * line;
    if (framed_)
        p.fillRect(QRect(x, y, side, side), Qt::black);
    static_assert(kTileImageSize == 16, "the tile pictures are 8 x 8 designs drawn doubled");
    const QImage design =
        images_[tile_].toImage().scaled(8, 8, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(x + line, y + line, 8 * dot, 8 * dot), design);
}

} // namespace quorvix
