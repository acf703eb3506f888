// The windows' zoom and its actions.
#include "zoom.h"

#include "settings.h"

#include <QAction>
#include <QLabel>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace quorvix {

namespace {

const char* const kKey = "view/zoom";

} // namespace

Zoom::Zoom(QObject* parent) : QObject(parent) {
    auto make = [this](const QString& text, const char* name) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        return action;
    };
    in_ = make(QStringLiteral("Zoom In"), "zoomInAction");
    // Ctrl+= is accepted too, as many keyboards have plus on that key with Shift.
    in_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    out_ = make(QStringLiteral("Zoom Out"), "zoomOutAction");
    out_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    actual_ = make(QStringLiteral("Actual Size"), "actualSizeAction");
    actual_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(in_, &QAction::triggered, this, [this] { setFactor(factor_ + 1); });
    connect(out_, &QAction::triggered, this, [this] { setFactor(factor_ - 1); });
    connect(actual_, &QAction::triggered, this, [this] { setFactor(kSmallest); });

    // A value written by hand that is no whole number in range counts as the nearest one.
    bool ok = false;
    const int stored = ProgramSettings().value(QLatin1String(kKey), kSmallest).toInt(&ok);
    // Set directly rather than through setFactor, so that starting up neither writes the setting
    // nor emits changed.
    factor_ = wanted_ = ok ? std::clamp(stored, kSmallest, kLargest) : kSmallest;
    follow();
}

// A request beyond the current limit is cut to it, and the cut value is what gets remembered.
// Asking for the factor already shown saves nothing and leaves wanted_ alone.
void Zoom::setFactor(int factor) {
    factor = std::clamp(factor, kSmallest, largest_);
    if (factor == factor_)
        return;
    factor_ = wanted_ = factor;
    ProgramSettings().setValue(QLatin1String(kKey), factor_);
    // The actions are brought up to date before listeners hear of the change.
    follow();
    emit changed(factor_);
}

void Zoom::setLargest(int largest) {
    largest_ = std::clamp(largest, kSmallest, kLargest);
    // Starts from wanted_, not factor_, so a zoom that a lower limit cut comes back when the limit
    // rises: with 3 wanted, a limit of 2 shows 2 and a later limit of 3 shows 3 again. The setting
    // is not rewritten for this.
    const int factor = std::min(wanted_, largest_);
    // Needed even if the factor stays, because the new limit alone can turn Zoom In on or off.
    follow();
    if (factor != factor_) {
        factor_ = factor;
        follow();
        emit changed(factor_);
    }
}

void Zoom::follow() {
    in_->setEnabled(factor_ < largest_);
    out_->setEnabled(factor_ > kSmallest);
    actual_->setEnabled(factor_ != kSmallest);
}

} // namespace quorvix

namespace quorvix {

namespace {

// Names of the dynamic properties in which each widget carries its unzoomed state.
const char* const kBaseGeometry = "quorvixBaseGeometry";
const char* const kBaseFont = "quorvixBaseFont";
const char* const kBasePicture = "quorvixBasePicture";

// Scaling position and size alike keeps neighbours touching: x 10, width 18 ends at 28, and
// doubled, x 20, width 36 ends at 56.
QRect times(const QRect& r, int factor) {
    return {r.x() * factor, r.y() * factor, r.width() * factor, r.height() * factor};
}

// The picture at `factor`, in the screen's pixels, each of its own pixels a block of them.
QPixmap zoomedPicture(const QPixmap& base, int factor, qreal ratio) {
    const QSize size = base.size() * factor;
    QPixmap out = QPixmap::fromImage(
        base.toImage().scaled(qRound(size.width() * ratio), qRound(size.height() * ratio),
                              Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // A 16 x 16 picture at factor 2 and ratio 1.5 has 48 x 48 pixels; the ratio makes it take up
    // 32 x 32 in the layout.
    out.setDevicePixelRatio(ratio);
    return out;
}

} // namespace

// A QFont has its size in pixels or in points and answers -1 for the other, so the unit in use is
// the one scaled.
QFont zoomedFont(const QFont& base, int factor) {
    QFont font = base;
    if (base.pixelSize() > 0)
        font.setPixelSize(base.pixelSize() * factor);
    else if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * factor);
    return font;
}

// Scales the widgets below `root`, but not `root` itself, from the state recorded when each was
// first met. That first call must therefore find them at zoom 1. Later calls start from the record
// again, so going from 3 to 2 builds up no rounding, but a place, font or picture set in between
// is replaced.
void zoomWidgets(QWidget* root, int factor) {
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    // Record everything first: placing one widget can move another (a label sizing itself).
    for (QWidget* w : all) {
        if (w->isWindow() || w->property(kBaseGeometry).isValid())
            continue;
        w->setProperty(kBaseGeometry, w->geometry());
        // Only a font set on the widget itself is recorded; an inherited one follows the parent's.
        if (w->testAttribute(Qt::WA_SetFont))
            w->setProperty(kBaseFont, w->font());
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->pixmap().isNull())
            w->setProperty(kBasePicture, label->pixmap());
    }
    for (QWidget* w : all) {
        const QVariant base = w->property(kBaseGeometry);
        if (w->isWindow() || !base.isValid())
            continue;
        const QVariant font = w->property(kBaseFont);
        if (font.isValid())
            w->setFont(zoomedFont(font.value<QFont>(), factor));
        const QVariant picture = w->property(kBasePicture);
        // The cast holds because a picture is recorded for labels only.
        if (picture.isValid())
            static_cast<QLabel*>(w)->setPixmap(
                zoomedPicture(picture.value<QPixmap>(), factor, w->devicePixelRatioF()));
        // Placed last, to overrule any size the widget took from its new font or picture.
        w->setGeometry(times(base.toRect(), factor));
    }
}

} // namespace quorvix
