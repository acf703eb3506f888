// The windows' zoom and its actions.
#include "zoom.h"

#include "settings.h"

#include <QAction>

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
    factor_ = ok ? std::clamp(stored, kSmallest, kLargest) : kSmallest;
    follow();
}

void Zoom::setFactor(int factor) {
    factor = std::clamp(factor, kSmallest, kLargest);
    if (factor == factor_)
        return;
    factor_ = factor;
    ProgramSettings().setValue(QLatin1String(kKey), factor_);
    follow();
    emit changed(factor_);
}

void Zoom::follow() {
    in_->setEnabled(factor_ < kLargest);
    out_->setEnabled(factor_ > kSmallest);
    actual_->setEnabled(factor_ != kSmallest);
}

} // namespace quorvix
