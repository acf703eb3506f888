// One image cell of a board or the palette, and the tile pictures.
#pragma once

#include "tiles.h"

#include <QPixmap>
#include <QWidget>

#include <array>

namespace quorvix {

using TileImages = std::array<QPixmap, kTileKinds>;

// One image cell: draws the picture of its tile, optionally inside a one-pixel frame. Drawing
// never changes the tile. A framed cell is one of a board's 64 and is
// named for screen readers by its place and tile; an unframed one by its tile alone.
class TileCell : public QWidget {
    Q_OBJECT
  public:
    TileCell(const TileImages& images, int index, bool framed, QWidget* parent);

    TileCode tile() const { return tile_; }
    int index() const { return index_; }
    void setTile(TileCode tile);
    // Size to the picture, frame included, at zoom 1; a zoom multiplies the size.
    void sizeToImage();
    // The whole factor the cell is drawn at, from its size.
    int zoom() const;
    // Where the picture lies inside the frame, in the cell's coordinates.
    QRect pictureRect() const;

  signals:
    // The cell shows another tile now, whatever changed it.
    void tileChanged(int index);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void updateName();

    const TileImages& images_;
    int index_;
    bool framed_;
    TileCode tile_ = Blank;
};

// "Row 2, column 5: Wall": a board cell's name, row and column counted from 1.
QString cellName(int index, TileCode tile);

// The six 16 x 16 tile pictures from the resources.
TileImages loadTileImages();

} // namespace quorvix
