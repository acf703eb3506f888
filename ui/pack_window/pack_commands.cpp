// The pack window's commands beyond adding, removing and moving one level.
#include "pack_commands.h"

#include "curve_view.h"
#include "host_services.h"
#include "level_import.h"
#include "pack_document.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

namespace quorvix {

PackCommands::PackCommands(PackDocument& document, HostServices& host, CurveView& curve,
                           QWidget* window, std::function<void(const QString&)> say)
    : QObject(window), document_(document), host_(host), curve_(curve), window_(window),
      say_(std::move(say)) {
    add(QStringLiteral("Paste Levels"), QKeySequence(QKeySequence::Paste), [this] {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        pasteLevels(clipboard ? clipboard->text(QClipboard::Clipboard) : QString());
    });
    add(QStringLiteral("Insert Levels from File\u2026"), QKeySequence(), [this] {
        const QString path = QFileDialog::getOpenFileName(
            window_, QStringLiteral("Insert Levels from File"), QString(),
            QStringLiteral("Level listings (*.asm *.inc *.s *.txt);;All files (*)"));
        if (!path.isEmpty())
            insertFile(path);
    });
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

bool PackCommands::pasteLevels(const QString& text) {
    QString error;
    if (!document_.pasteLevels(text.toStdString(), &error)) {
        say_(QStringLiteral("Nothing was pasted: the clipboard's %1").arg(error));
        return false;
    }
    return true;
}

bool PackCommands::insertFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    QByteArray bytes;
    QString why;
    if (!file.open(QIODevice::ReadOnly))
        why = file.errorString();
    else if (file.size() > kLargestFile)
        why = QStringLiteral("it is larger than %1 MB").arg(kLargestFile >> 20);
    else if (bytes = file.readAll(); file.error() != QFile::NoError)
        why = file.errorString();
    if (why.isEmpty()) {
        ImportedLevels imported = importLevels(std::string_view(bytes.constData(), bytes.size()),
                                               document_.pack().lineEnd);
        if (imported.ok()) {
            const auto n = imported.entries.size();
            document_.insertLevels(
                std::move(imported.entries),
                QStringLiteral("Inserted %1 %2 from %3")
                    .arg(n)
                    .arg(n == 1 ? QStringLiteral("level") : QStringLiteral("levels"), name));
            return true;
        }
        why = QString::fromStdString(imported.error);
    }
    say_(QStringLiteral("Nothing was inserted from %1: %2").arg(name, why));
    return false;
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
