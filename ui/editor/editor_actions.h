// The editor's commands as actions, with their shortcuts and context menu.
#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QUndoStack;

namespace quorvix {

class Form1;
class LevelActions;
class PackSession;

// The editor's commands beyond its buttons, each a QAction made once with its shortcut: the
// editor's context menu lists them and the editor answers their keys, as may any other window
// of the same document that adds them. Triggering one runs the editor's handler, the document's
// undo or the pack session's file command. Shift+F10 asks the focused control for its menu, for
// keyboards without a menu key.
class EditorActions : public QObject {
    Q_OBJECT
  public:
    EditorActions(Form1& editor, QUndoStack& history, PackSession& packs);

    QAction* undo() const { return undo_; }
    QAction* redo() const { return redo_; }
    QAction* pasteLevel() const { return paste_; }
    QAction* copyPicture() const { return copy_; }
    QAction* setMaxToShortest() const { return setMax_; }
    QAction* suggestLevel() const { return suggest_; }
    // Checkable, remembered from run to run: Suggest Level aims for a single shortest solution.
    QAction* suggestUnique() const { return suggestUnique_; }
    QAction* showWhatIf() const { return showWhatIf_; } // checkable
    // Open Pack, New Pack, Save Pack, Save Pack As.
    const QList<QAction*>& packActions() const { return packActions_; }
    QList<QAction*> historyActions() const { return {undo_, redo_}; }
    // The buttons' Save, Test and Exit, for the menu bar (Exit with Ctrl+Q).
    QAction* saveToClipboard() const { return saveLevel_; }
    QAction* test() const { return test_; }
    QAction* exit() const { return exit_; }
    // New, Duplicate, Delete, Move Up and Move Down of an open pack.
    LevelActions& levels() const { return *levels_; }
    QMenu* contextMenu() const { return menu_; }

  private:
    QAction* command(const char* text, const QKeySequence& key);

    Form1& editor_;
    QAction* undo_;
    QAction* redo_;
    QAction* paste_;
    QAction* copy_;
    QAction* setMax_;
    QAction* suggest_;
    QAction* suggestUnique_;
    QAction* showWhatIf_;
    QAction* saveLevel_;
    QAction* test_;
    QAction* exit_;
    LevelActions* levels_;
    QList<QAction*> packActions_;
    QMenu* menu_;
};

} // namespace quorvix
