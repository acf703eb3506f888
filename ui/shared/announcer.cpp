#include "announcer.h"

#include <QAccessible>

#include <algorithm>

namespace quorvix {

Announcer::Announcer(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("Announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    gather_.setSingleShot(true);
    connect(&gather_, &QTimer::timeout, this, &Announcer::speak);
    // Hidden, so that the window's showing does not read out an empty notification; the
    // screen reader hears it only when told that it shows.
    hide();
}

Announcer* Announcer::of(QWidget* widget) {
    QWidget* window = widget->window();
    if (auto* found = window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    return new Announcer(window);
}

void Announcer::announce(const QString& text) {
    if (text.isEmpty())
        return;
    if (pending_.isEmpty())
        since_.start();
    pending_.append(text);
    gather_.start(std::clamp(kMaxGatherMs - int(since_.elapsed()), 0, kGatherMs));
}

void Announcer::withdraw(const QString& text) {
    pending_.removeAll(text);
    if (pending_.isEmpty())
        gather_.stop();
}

void Announcer::speak() {
    if (pending_.isEmpty())
        return;
    if (pending_.size() == 1) {
        last_ = pending_.front();
    } else {
        for (QString& text : pending_)
            if (!text.endsWith(QLatin1Char('.')) && !text.endsWith(QChar(0x2026)))
                text += QLatin1Char('.');
        last_ = pending_.join(QLatin1Char(' '));
    }
    pending_.clear();
    setAccessibleName(last_);
    emit spoken(last_);
    if (!window()->isActiveWindow())
        return;
    // A notification that shows is read out at once; the same one shown again is read again.
    QAccessibleEvent event(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

void announce(QWidget* widget, const QString& text) {
    if (widget)
        Announcer::of(widget)->announce(text);
}

void withdraw(QWidget* widget, const QString& text) {
    if (widget)
        Announcer::of(widget)->withdraw(text);
}

} // namespace quorvix
