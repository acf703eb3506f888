// The pack window's curve: every level's shortest moves and Max, in pack order.
#pragma once

#include "curve_picture.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace quorvix {

class PackChecker;
class PackDocument;

// The pack's difficulty at a glance, drawn by curvePicture: a bar of shortest moves and a mark
// at Max for each level, a level easier than the one before it set apart, a level still being
// checked pending. The current level's column is framed; a click (or Left and Right) makes
// another level current.
class CurveView : public QWidget {
    Q_OBJECT
  public:
    CurveView(PackDocument& document, PackChecker& checker, QWidget* parent = nullptr);

    void setZoom(int zoom);
    // The levels as the curve draws them, in pack order.
    std::vector<CurveLevel> levels() const;
    // The curve as drawn now, without the current level's frame: what Copy Curve copies.
    const QImage& picture() const { return picture_; }
    // The column of level `index` in this widget.
    QRect columnOf(int index) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void redraw();

    PackDocument& document_;
    PackChecker& checker_;
    int zoom_ = 1;
    QImage picture_;
    QTimer redrawDue_; // one redraw after a burst of answers or edits
};

} // namespace quorvix
