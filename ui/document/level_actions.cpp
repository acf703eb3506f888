// The pack's level commands as actions.
#include "level_actions.h"

#include "pack_document.h"

#include <QAction>

namespace quorvix {

// Creates the actions as children of this object, ties each trigger to a document call and lets
// follow() set which are enabled whenever the document reports a change.
LevelActions::LevelActions(PackDocument& document, QObject* parent)
    : QObject(parent), document_(document) {
    auto make = [this](const QString& text, const QKeySequence& key, const char* name) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        return action;
    };
    new_ = make(QStringLiteral("New Level"), QKeySequence(), "newLevelAction");
    duplicate_ = make(QStringLiteral("Duplicate Level"), QKeySequence(Qt::CTRL | Qt::Key_D),
                      "duplicateLevelAction");
    delete_ =
        make(QStringLiteral("Delete Level"), QKeySequence(Qt::Key_Delete), "deleteLevelAction");
    // Delete edits text in the editor's fields: it deletes a level only in the pack list.
    delete_->setShortcutContext(Qt::WidgetShortcut);
    moves_[0] =
        make(QStringLiteral("Move Up"), QKeySequence(Qt::CTRL | Qt::Key_Up), "moveUpAction");
    moves_[1] =
        make(QStringLiteral("Move Down"), QKeySequence(Qt::CTRL | Qt::Key_Down), "moveDownAction");
    connect(new_, &QAction::triggered, this, [this] { document_.newLevel(); });
    connect(duplicate_, &QAction::triggered, this, [this] { document_.duplicateLevel(); });
    connect(delete_, &QAction::triggered, this, [this] { document_.deleteLevel(); });
    // Step -1 belongs to moves_[0] and +1 to moves_[1]. The current level is read when the action
    // fires, not here: at index 3, Move Up calls moveLevel(3, 2).
    for (const int step : {-1, 1})
        connect(moves_[step < 0 ? 0 : 1], &QAction::triggered, this, [this, step] {
            document_.moveLevel(document_.current(), document_.current() + step);
        });
    connect(&document_, &PackDocument::currentChanged, this, &LevelActions::follow);
    connect(&document_, &PackDocument::levelsReset, this, &LevelActions::follow);
    connect(&document_, &PackDocument::stateChanged, this, &LevelActions::follow);
    // No signal has arrived yet, so the first state is set by hand.
    follow();
}

// A disabled action does not trigger, by menu or by key, so these conditions are also the range
// checks of the handlers above.
void LevelActions::follow() {
    const bool pack = document_.isPack();
    const int at = document_.current(), last = document_.count() - 1;
    new_->setEnabled(pack);
    duplicate_->setEnabled(pack);
    // The only level left can't be deleted: with one level, last is 0. With three levels and index
    // 2 current, Move Down is off and Move Up is on.
    delete_->setEnabled(pack && last > 0);
    moves_[0]->setEnabled(pack && at > 0);
    moves_[1]->setEnabled(pack && at < last);
}

} // namespace quorvix
