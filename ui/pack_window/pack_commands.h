// The pack window's commands beyond adding, removing and moving one level.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace quorvix {

class CurveView;
class HostServices;
class PackDocument;

// Commands on the pack as a whole, each a QAction with its text and shortcut that the pack
// window adds (and a menu may list): Paste Levels (Ctrl+V), Insert Levels from File…, Copy
// Curve. Each reports in the pack window's message
// line through `say`, never in a box.
class PackCommands : public QObject {
    Q_OBJECT
  public:
    PackCommands(PackDocument& document, HostServices& host, CurveView& curve, QWidget* window,
                 std::function<void(const QString&)> say);

    const QList<QAction*>& actions() const { return actions_; }
    QAction* action(const QString& text) const;

    // Copy Curve: the curve as a picture on the clipboard.
    bool copyCurve();
    // Every listing of `text` after the current level, with the comments above each, as one
    // undo step; a text that does not read says why and changes nothing.
    bool pasteLevels(const QString& text);
    // The same from a file.
    bool insertFile(const QString& path);

    // The largest file Insert Levels from File reads: some 100,000 levels.
    static constexpr qint64 kLargestFile = qint64(32) << 20;

  private:
    QAction* add(const QString& text, const QKeySequence& key, std::function<void()> run);

    PackDocument& document_;
    HostServices& host_;
    CurveView& curve_;
    QWidget* window_;
    std::function<void(const QString&)> say_;
    QList<QAction*> actions_;
};

} // namespace quorvix
