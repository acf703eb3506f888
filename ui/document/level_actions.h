// The pack's level commands as actions: New, Duplicate, Delete, Move Up, Move Down.
#pragma once

#include <QList>
#include <QObject>

class QAction;

namespace quorvix {

class PackDocument;

// One action per level command of an open pack, greyed whenever the command cannot run (no
// pack, the last level left, the first or the last level current). The editor's menu and the
// pack window show the same objects. Delete answers its key only where it is added with
// Qt::WidgetShortcut (the pack list); the others act in every window they are added to.
class LevelActions : public QObject {
    Q_OBJECT
  public:
    explicit LevelActions(PackDocument& document, QObject* parent = nullptr);

    QAction* newLevel() const { return new_; }
    QAction* duplicateLevel() const { return duplicate_; }
    QAction* deleteLevel() const { return delete_; }
    QAction* moveUp() const { return moves_[0]; }
    QAction* moveDown() const { return moves_[1]; }
    // In menu order: New, Duplicate, Delete, Move Up, Move Down.
    QList<QAction*> all() const { return {new_, duplicate_, delete_, moves_[0], moves_[1]}; }

  private:
    void follow();

    PackDocument& document_;
    QAction* new_;
    QAction* duplicate_;
    QAction* delete_;
    QAction* moves_[2];
};

} // namespace quorvix
