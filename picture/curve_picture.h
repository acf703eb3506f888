#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

namespace quorvix {

// One level of a pack's curve.
struct CurveLevel {
    std::optional<int> shortest; // its fewest moves, when it is solvable
    int max = 0;                 // its move limit; 0 or less draws no mark
    bool pending = false;        // still being checked, or its answer is not known
};

// Where the curve of `count` levels lies at `zoom` (1 or more): one column per level in pack
// order, the bars standing on a common base line, 1 move as many pixels high as the tallest
// value lets the plot's height take.
class CurveLayout {
  public:
    CurveLayout(const std::vector<CurveLevel>& levels, int zoom);

    QSize size() const;
    // The column of level i, from the plot's top to its base line.
    QRect column(int i) const;
    // The bar of a level `moves` high in column i.
    QRect bar(int i, int moves) const;
    // The level whose column holds `point`, or -1.
    int levelAt(QPoint point) const;
    int pixelsPerMove() const { return perMove_; }

  private:
    int count_, zoom_, perMove_, plot_;
};

// Every level's shortest moves as a bar, with its Max as a mark across its column. A level
// easier than the one just before it stands out in another colour with a hatching and a
// thick outline, so it also shows in grey; a pending level is a dashed outline over a light
// hatching; an unsolvable one has no bar, only a cross on the base line.
QImage curvePicture(const std::vector<CurveLevel>& levels, int zoom = 1);

// Whether level i is solvable in fewer moves than the level just before it.
bool curveDrops(const std::vector<CurveLevel>& levels, std::size_t i);

} // namespace quorvix
