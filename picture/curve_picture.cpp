/*
 * Draws a pack's difficulty curve and computes where each part of it lies. CurveLayout fixes the
 * scale once from the tallest value, and column, bar and levelAt derive their rectangles from it,
 * so a hit test with the same levels and zoom agrees with the picture. curvePicture draws the base
 * line, then each level's bar, outline or cross, and its limit mark on top.
 */
#include "curve_picture.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace quorvix {

namespace {

// In pixels at zoom 1.
constexpr int kMargin = 4;
constexpr int kColumn = 10; // a bar of 8 with a pixel either side
constexpr int kPlot = 100;

const QColor kBackground(255, 255, 255);
const QColor kBase(136, 138, 133);
const QColor kBarColour(52, 101, 164); // blue
const QColor kDropColour(245, 121, 0); // orange
const QColor kPendingColour(186, 189, 182);
const QColor kMarkColour(0, 0, 0);

// Starts at 1 so that the constructor never divides by zero, even for an empty pack.
int tallest(const std::vector<CurveLevel>& levels) {
    int top = 1;
    for (const CurveLevel& level : levels)
        top = std::max({top, level.max, level.shortest.value_or(0)});
    return top;
}

} // namespace

// perMove_ reads zoom_, so zoom_ must stay declared before it. With a tallest value of 30 at zoom
// 1 a move is 100 / 30 = 3 pixels; with 250 it is held at 1 and the plot grows to 250.
CurveLayout::CurveLayout(const std::vector<CurveLevel>& levels, int zoom)
    : count_(static_cast<int>(levels.size())), zoom_(std::max(1, zoom)),
      perMove_(std::max(1, kPlot * zoom_ / tallest(levels))) {
    // A curve above 100 moves at zoom 1 grows the plot rather than lose a move's pixel.
    plot_ = std::max(kPlot * zoom_, perMove_ * tallest(levels));
}

// An empty pack still gets one column's width. The last zoom_ of the height is the base line's
// thickness.
QSize CurveLayout::size() const {
    return {2 * kMargin * zoom_ + std::max(1, count_) * kColumn * zoom_,
            2 * kMargin * zoom_ + plot_ + zoom_};
}

QRect CurveLayout::column(int i) const {
    return {kMargin * zoom_ + i * kColumn * zoom_, kMargin * zoom_, kColumn * zoom_, plot_};
}

// Clamping keeps a bar inside the plot however large `moves` is. QRect's bottom() is the last row
// inside, hence the + 1; 0 moves gives an empty rectangle on the base line.
QRect CurveLayout::bar(int i, int moves) const {
    const QRect c = column(i);
    const int height = std::clamp(moves, 0, plot_ / perMove_) * perMove_;
    return {c.left() + zoom_, c.bottom() + 1 - height, c.width() - 2 * zoom_, height};
}

// Points in the margins or on the base line belong to no column and give -1.
int CurveLayout::levelAt(QPoint point) const {
    for (int i = 0; i < count_; ++i)
        if (column(i).contains(point))
            return i;
    return -1;
}

// The index tests come first because they guard levels[i - 1], and both optionals are checked
// before they are read.
bool curveDrops(const std::vector<CurveLevel>& levels, std::size_t i) {
    return i > 0 && i < levels.size() && levels[i].shortest && levels[i - 1].shortest &&
           !levels[i].pending && !levels[i - 1].pending &&
           *levels[i].shortest < *levels[i - 1].shortest;
}

QImage curvePicture(const std::vector<CurveLevel>& levels, int zoom) {
    zoom = std::max(1, zoom);
    const CurveLayout layout(levels, zoom);
    QImage image(layout.size(), QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int base = layout.column(0).bottom() + 1;
    painter.fillRect(QRect(0, base, image.width(), zoom), kBase);
    for (std::size_t n = 0; n < levels.size(); ++n) {
        const int i = static_cast<int>(n);
        const CurveLevel& level = levels[n];
        const QRect column = layout.column(i);
        // Pending wins over a known shortest. Without a limit, bar clamps 1 << 20 to the plot's
        // height.
        if (level.pending) {
            // As high as its limit, where it has one: the most it could turn out to be.
            const QRect box = layout.bar(i, level.max > 0 ? level.max : 1 << 20);
            painter.fillRect(box, QBrush(kPendingColour, Qt::BDiagPattern));
            QPen dashed(kMarkColour, zoom, Qt::DashLine);
            painter.setPen(dashed);
            painter.setBrush(Qt::NoBrush);
            // A stroked rectangle comes out larger than its size by the pen's width, so it is
            // shrunk by that much.
            painter.drawRect(box.adjusted(0, 0, -zoom, -zoom));
        } else if (level.shortest) {
            const QRect box = layout.bar(i, *level.shortest);
            if (curveDrops(levels, n)) {
                painter.fillRect(box, kDropColour);
                // The pattern paints only its lines, so the solid colour has to be laid down
                // first.
                painter.fillRect(box, QBrush(kMarkColour, Qt::DiagCrossPattern));
                painter.setPen(QPen(kMarkColour, zoom));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(box.adjusted(0, 0, -zoom, -zoom));
            } else {
                painter.fillRect(box, kBarColour);
            }
        } else {
            // Unsolvable: a cross standing on the base line.
            const QRect box = layout.bar(i, 0).adjusted(0, -column.width() + 2 * zoom, 0, 0);
            // The box is a square as wide as a bar, 8 by 8 at zoom 1.
            painter.setPen(QPen(kMarkColour, zoom));
            painter.drawLine(box.topLeft(), box.bottomRight());
            painter.drawLine(box.topRight(), box.bottomLeft());
        }
        if (level.max > 0) {
            // The mark straddles the limit's height, half above and half below, so at the plot's
            // top it reaches into the margin.
            const QRect limit = layout.bar(i, level.max);
            painter.fillRect(QRect(column.left(), limit.top() - zoom, column.width(), 2 * zoom),
                             kMarkColour);
        }
    }
    return image;
}

} // namespace quorvix
