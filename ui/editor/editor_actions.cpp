/*
 * Builds the editor's actions, joins each to the form, the undo history or the pack session, and
 * fills the edit menu. The editing actions come first in the menu, then a separator and the pack
 * actions. An action's key works only once the action is added to a widget, so those with keys are
 * added to the editor as well as to any menu. The constructor does all the wiring; afterwards the
 * actions run by signals.
 */
#include "editor_actions.h"

#include "form1.h"
#include "level_actions.h"
#include "pack_document.h"
#include "pack_session.h"
#include "settings.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QShortcut>
#include <QUndoStack>

namespace quorvix {

namespace {

// Redo's platform keys, and both Ctrl+Shift+Z and Ctrl+Y wherever the platform lacks one.
QList<QKeySequence> redoKeys() {
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
    // The platform's own keys stay in front, and a key it already has is not added twice.
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        if (!keys.contains(key))
            keys.append(key);
    return keys;
}

const QString kUniqueKey = QStringLiteral("suggest/unique");

} // namespace

EditorActions::EditorActions(Form1& editor, QUndoStack& history, PackSession& packs)
    : QObject(&editor), editor_(editor) {
    // The history's own actions enable and disable themselves as steps come and go, so nothing
    // here has to update them.
    undo_ = history.createUndoAction(&editor);
    undo_->setShortcuts(QKeySequence::Undo);
    redo_ = history.createRedoAction(&editor);
    redo_->setShortcuts(redoKeys());
    paste_ = command("Paste Level", QKeySequence(QKeySequence::Paste));
    // command() sets a single key; this replaces it with all the keys the platform binds to Paste.
    paste_->setShortcuts(QKeySequence::Paste);
    connect(paste_, &QAction::triggered, &editor, &Form1::pasteLevel);
    copy_ = command("Copy Picture", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(copy_, &QAction::triggered, &editor, &Form1::copyPicture);
    setMax_ = command("Set Max to Shortest", QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(setMax_, &QAction::triggered, &editor, &Form1::setMaxToShortest);
    suggest_ = command("Suggest Level", QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(suggest_, &QAction::triggered, &editor, &Form1::suggestLevel);
    suggestUnique_ = command("Unique", QKeySequence());
    suggestUnique_->setCheckable(true);
    // The stored choice is set before the connection below is made, so restoring it does not write
    // it back to the settings.
    suggestUnique_->setChecked(ProgramSettings().value(kUniqueKey, false).toBool());
    connect(suggestUnique_, &QAction::toggled, this,
            [](bool on) { ProgramSettings().setValue(kUniqueKey, on); });
    showWhatIf_ = command("Show What If", QKeySequence(Qt::CTRL | Qt::Key_I));
    showWhatIf_->setCheckable(true);

    saveLevel_ = command("Save to Clipboard", QKeySequence());
    connect(saveLevel_, &QAction::triggered, &editor, &Form1::saveLevel);
    test_ = command("Test", QKeySequence());
    connect(test_, &QAction::triggered, &editor, &Form1::testLevel);
    exit_ = command("Exit", QKeySequence(Qt::CTRL | Qt::Key_Q));
    exit_->setShortcutContext(Qt::WindowShortcut);
    connect(exit_, &QAction::triggered, &editor, &Form1::exitProgram);
    // Exit is left out of the edit menu's loop below, so it is added to the editor here for its
    // key to work.
    editor.addAction(exit_);
    levels_ = new LevelActions(*editor.document(), this);

    menu_ = new QMenu(&editor);
    menu_->setObjectName(QStringLiteral("EditMenu"));
    for (QAction* action :
         {undo_, redo_, paste_, copy_, setMax_, suggest_, suggestUnique_, showWhatIf_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        editor.addAction(action);
        menu_->addAction(action);
    }

    // `run` is the session's method to call, whose bool result is dropped here. The session is
    // also the connection's context object, so the connection ends with it.
    auto pack = [&](const char* text, const QKeySequence& key, bool (PackSession::*run)()) {
        QAction* action = command(text, key);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        connect(action, &QAction::triggered, &packs, [&packs, run] { (packs.*run)(); });
        editor.addAction(action);
        packActions_.append(action);
    };
    pack("Open Pack", QKeySequence::Open, &PackSession::openPack);
    pack("New Pack", QKeySequence(), &PackSession::newPack);
    pack("Save Pack", QKeySequence::Save, &PackSession::savePack);
    pack("Save Pack As", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &PackSession::savePackAs);
    menu_->addSeparator();
    // Added after the four pack() calls, which only collect the actions; any collected later would
    // not reach this menu.
    menu_->addActions(packActions_);

    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &editor);
    connect(menuKey, &QShortcut::activated, this, [this] {
        // Shift+F10 asks for the menu of the widget with the focus, or of the editor itself when
        // none has it, and places it at that widget's centre.
        QWidget* target = editor_.focusWidget() ? editor_.focusWidget() : &editor_;
        const QPoint at = target->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
        // sendEvent() delivers before it returns, so the event can live on the stack.
        QApplication::sendEvent(target, &event);
    });
}

// The editor owns the action, but the key does nothing until the caller adds the action to a
// widget; an empty key means no shortcut.
QAction* EditorActions::command(const char* text, const QKeySequence& key) {
    auto* action = new QAction(QLatin1String(text), &editor_);
    action->setShortcut(key);
    return action;
}

} // namespace quorvix
