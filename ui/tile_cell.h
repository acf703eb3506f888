#pragma once

#include "tiles.h"

#include <QPixmap>
#include <QWidget>

#include <array>

namespace quorvix {

using TileImages = std::array<QPixmap, kTileKinds>;

// One image cell: draws the picture of its tile, optionally inside a one-pixel frame, and
// reports clicks. Drawing never changes the tile.
class TileCell : public QWidget {
    Q_OBJECT
  public:
    TileCell(const TileImages& images, int index, bool framed, QWidget* parent);

    TileCode tile() const { return tile_; }
    void setTile(TileCode tile);
    // Size to the picture, frame included.
    void sizeToImage();

  signals:
    void clicked(int index);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    const TileImages& images_;
    int index_;
    bool framed_;
    bool pressed_ = false;
    TileCode tile_ = Blank;
};

// The six 16 x 16 tile pictures from the resources.
TileImages loadTileImages();

} // namespace quorvix
