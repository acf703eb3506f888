// The windows' zoom: one whole factor from 1 to 4 for every window, kept between runs.
#pragma once

#include <QFont>
#include <QObject>

class QAction;

namespace quorvix {

// The program's zoom, 1x to 4x, read from the settings when made and written there on every
// change. Its three actions (Zoom In with Ctrl++ and Ctrl+=, Zoom Out with Ctrl+-, Actual Size
// with Ctrl+0) are greyed at the ends of the range; windows that add them answer their keys.
class Zoom : public QObject {
    Q_OBJECT
  public:
    static constexpr int kSmallest = 1, kLargest = 4;

    explicit Zoom(QObject* parent = nullptr);

    int factor() const { return factor_; }
    void setFactor(int factor); // clamped to kSmallest .. largest()
    // The largest factor at which the windows still fit on the screen, kLargest at most; the
    // setting keeps the factor asked for, for a larger screen.
    int largest() const { return largest_; }
    void setLargest(int largest);

    QAction* zoomIn() const { return in_; }
    QAction* zoomOut() const { return out_; }
    QAction* actualSize() const { return actual_; }

  signals:
    void changed(int factor);

  private:
    void follow();

    int factor_ = 1;
    int wanted_ = 1; // as the settings hold it
    int largest_ = kLargest;
    QAction* in_;
    QAction* out_;
    QAction* actual_;
};

} // namespace quorvix

class QWidget;

namespace quorvix {

// Places every widget inside `root` (not `root` itself, nor windows such as menus) at `factor`
// times the geometry it had at the first call, scales the fonts they set themselves and the
// labels' pictures (nearest neighbour, at the screen's own pixels). The first call must come at
// zoom 1, once the window is laid out.
void zoomWidgets(QWidget* root, int factor);

// `font` with its pixel size times `factor`, from the size it has at zoom 1.
QFont zoomedFont(const QFont& base, int factor);

} // namespace quorvix
