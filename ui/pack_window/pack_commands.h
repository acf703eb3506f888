// The pack window's commands beyond adding, removing and moving one level.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace quorvix {

class CurveView;
class HostServices;
class PackChecker;
class PackDocument;

// Commands on the pack as a whole, each a QAction with its text and shortcut that the pack
// window adds (and a menu may list): Paste Levels (Ctrl+V), Insert Levels from File…, Copy
// Curve, Renumber Captions…, Sort Pack by Moves, Sort Pack by Traps, Go to Level… (Ctrl+L),
// Move to…. Each reports in the pack
// window's message line through `say`, never in a box.
class PackCommands : public QObject {
    Q_OBJECT
  public:
    PackCommands(PackDocument& document, PackChecker& checker, HostServices& host, CurveView& curve,
                 QWidget* window, std::function<void(const QString&)> say);

    enum class SortKey { Moves, Traps };

    const QList<QAction*>& actions() const { return actions_; }
    QAction* action(const QString& text) const;

    // Copy Curve: the curve as a picture on the clipboard.
    bool copyCurve();
    // Every listing of `text` after the current level, with the comments above each, as one
    // undo step; a text that does not read says why and changes nothing.
    bool pasteLevels(const QString& text);
    // The same from a file.
    bool insertFile(const QString& path);

    // Renumber Captions: every caption `prefix` and the level's place, padded with zeros to
    // the digits of the pack's count (Rise_01 ... Rise_12), as one undo step.
    bool renumber(const QString& prefix);
    static std::vector<std::string> renumbered(const std::string& prefix, int count);
    // Sort Pack: the levels by their shortest moves (or their traps), fewest first, as one undo
    // step; levels without the figure (unsolvable, unproven) go last in their order. Refused
    // while a level is still being checked.
    bool sortPack(SortKey key);

    // Go to Level: `what` is a level's number, or part of a caption (in any case), found from
    // the level after the current one on, round to the first.
    bool goTo(const QString& what);
    // Move to: the current level to `place` (from 1), as Move Up and Move Down move it.
    bool moveTo(int place);

    // The largest file Insert Levels from File reads: some 100,000 levels.
    static constexpr qint64 kLargestFile = qint64(32) << 20;

  private:
    QAction* add(const QString& text, const QKeySequence& key, std::function<void()> run);

    PackDocument& document_;
    PackChecker& checker_;
    HostServices& host_;
    CurveView& curve_;
    QWidget* window_;
    std::function<void(const QString&)> say_;
    QList<QAction*> actions_;
};

} // namespace quorvix
