// Keeping windows wholly on the screen.
#include "screen_fit.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace quorvix {

namespace {

// A frame as window managers commonly draw it, for a window not framed yet.
const QMargins kUsualFrame(4, 28, 4, 4);

QMargins marginsOf(const QWidget* w) {
    const QRect inner = w->geometry(), outer = w->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

bool framed(const QWidget* w) {
    return w->isVisible() && w->frameGeometry() != w->geometry();
}

// Fits a window again once the window manager has framed it, when its frame's real size is
// known (no event says so on every platform: it looks every 20 ms, and half a second more once
// framed); gives up waiting after two seconds, as a window manager may draw no frame at all.
class FitWhenFramed : public QObject {
  public:
    FitWhenFramed(QWidget* window, QScreen* screen, bool mayShrink)
        : QObject(window), window_(window), screen_(screen), mayShrink_(mayShrink) {
        timer_.setInterval(20);
        // Once framed, it keeps looking a little longer: the layout may still settle the size.
        connect(&timer_, &QTimer::timeout, this, [this] {
            ++looks_;
            if (framed(window_) && screen_)
                keepOnScreen(window_, screen_, mayShrink_);
            if (framed(window_) ? ++framedLooks_ >= 25 : looks_ >= 100)
                fit();
        });
        timer_.start();
    }

  private:
    void fit() {
        timer_.stop();
        if (screen_)
            keepOnScreen(window_, screen_, mayShrink_);
        deleteLater();
    }

    QWidget* window_; // its parent
    QPointer<QScreen> screen_;
    bool mayShrink_;
    QTimer timer_;
    int looks_ = 0, framedLooks_ = 0;
};

} // namespace

void keepOnScreenOnceFramed(QWidget* window, QScreen* screen, bool mayShrink) {
    keepOnScreen(window, screen, mayShrink);
    if (!framed(window))
        new FitWhenFramed(window, screen, mayShrink);
}

QRect fitInto(const QRect& frame, const QRect& area, bool mayShrink) {
    QRect fit = frame;
    if (mayShrink)
        fit.setSize(fit.size().boundedTo(area.size()));
    fit.moveLeft(std::max(area.left(), std::min(fit.left(), area.right() + 1 - fit.width())));
    fit.moveTop(std::max(area.top(), std::min(fit.top(), area.bottom() + 1 - fit.height())));
    return fit;
}

QMargins frameMargins(const QWidget* window) {
    if (framed(window))
        return marginsOf(window);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && !other->isHidden() && framed(other))
            return marginsOf(other);
    return kUsualFrame;
}

QScreen* screenOf(const QWidget* window) {
    QScreen* best = nullptr;
    int most = 0;
    const QRect frame = window->frameGeometry();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(frame);
        if (common.width() * common.height() > most) {
            most = common.width() * common.height();
            best = screen;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

void keepOnScreen(QWidget* window, QScreen* screen, bool mayShrink) {
    if (!screen)
        return;
    // Window managers read an asked-for place either as the inner area's or as the frame's
    // (some do the latter even when told the former, at a screen scale): both must fit.
    const QMargins margins = frameMargins(window);
    const QRect client = window->geometry();
    const QRect asked = client.marginsAdded(margins);
    const QRect both = asked | asked.translated(margins.left(), margins.top());
    const QRect fit = fitInto(both, screen->availableGeometry(), mayShrink);
    const QRect placed(client.topLeft() + (fit.topLeft() - both.topLeft()),
                       client.size() - (both.size() - fit.size()));
    if (placed != client)
        window->setGeometry(placed);
}

} // namespace quorvix
