// The pack window's commands beyond adding, removing and moving one level.
#include "pack_commands.h"

#include "curve_view.h"
#include "host_services.h"
#include "pack_document.h"

#include <QAction>
#include <QBuffer>
#include <QWidget>

namespace quorvix {

PackCommands::PackCommands(PackDocument& document, HostServices& host, CurveView& curve,
                           QWidget* window, std::function<void(const QString&)> say)
    : QObject(window), document_(document), host_(host), curve_(curve), window_(window),
      say_(std::move(say)) {
    add(QStringLiteral("Copy Curve"), QKeySequence(), [this] { copyCurve(); });
}

QAction* PackCommands::add(const QString& text, const QKeySequence& key,
                           std::function<void()> run) {
    auto* action = new QAction(text, window_);
    action->setObjectName(text);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    connect(action, &QAction::triggered, this, std::move(run));
    actions_ << action;
    return action;
}

QAction* PackCommands::action(const QString& text) const {
    for (QAction* a : actions_)
        if (a->text() == text)
            return a;
    return nullptr;
}

bool PackCommands::copyCurve() {
    QByteArray png;
    QBuffer buffer(&png);
    const bool copied = buffer.open(QIODevice::WriteOnly) &&
                        curve_.picture().save(&buffer, "PNG") &&
                        host_.setClipboardPng(png.toStdString());
    say_(copied
             ? QStringLiteral("The curve of %1 levels is on the clipboard.").arg(document_.count())
             : QStringLiteral("The curve could not be put on the clipboard."));
    return copied;
}

} // namespace quorvix
