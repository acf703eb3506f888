// The windows' zoom: one whole factor from 1 to 4 for every window, kept between runs.
#pragma once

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
    void setFactor(int factor); // clamped to kSmallest .. kLargest

    QAction* zoomIn() const { return in_; }
    QAction* zoomOut() const { return out_; }
    QAction* actualSize() const { return actual_; }

  signals:
    void changed(int factor);

  private:
    void follow();

    int factor_ = 1;
    QAction* in_;
    QAction* out_;
    QAction* actual_;
};

} // namespace quorvix
