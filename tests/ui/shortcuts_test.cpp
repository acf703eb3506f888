// The menu bar's entries, and every command's key acting from each window where it applies.
#include "board_grid.h"
#include "board_view.h"
#include "editor_actions.h"
#include "editor_fixture.h"
#include "editor_menus.h"
#include "fake_host.h"
#include "form1.h"
#include "form2.h"
#include "listing.h"
#include "pack_document.h"
#include "pack_session.h"
#include "pack_table.h"
#include "pack_window.h"
#include "scripted_questions.h"
#include "zoom.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace quorvix;
using quorvix::testing::FakeHost;

namespace {

// An action's text in menu order, with "-" for a separator, so that a whole menu can be compared
// with a list of strings.
QStringList texts(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

// The tests find a command by its text in a given window, press its key there and watch the action
// itself, so they cover both where an action is attached and which key it carries.
class ShortcutsTest : public QObject {
    Q_OBJECT

    FakeHost* host = nullptr;
    EditorFixture editor;
    // Shared by all tests of the class; openPack() writes the same file again each time, and
    // WriteOnly empties it first.
    QTemporaryDir dir;

    // A pack of three, the middle one current, so that every level command can run.
    void openPack() {
        // Each listing is followed by an empty line that parts it from the next one.
        const QString path = dir.filePath(QStringLiteral("keys.asm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (const char* caption : {"One", "Two", "Three"})
            file.write(QByteArray::fromStdString(formatListing({caption, Board{}, "4", "GKMW"}) +
                                                 "\r\n\r\n"));
        // Closed before the editor reads it, since buffered text might not be on disk yet.
        file.close();
        QVERIFY(editor->packs()->openFile(path));
        // Indexes start at 0, so this is "Two". It has a neighbour on either side, which leaves
        // both Move Up and Move Down something to do.
        editor->document()->select(1);
    }
    // The test window has to be shown before it can be asked for. A name other than "test" or
    // "pack" gives the editor.
    QWidget* window(const QString& name) {
        if (name == QLatin1String("test")) {
            editor.workspace().showTestWindow();
            return editor.testWindow();
        }
        if (name == QLatin1String("pack"))
            return editor.packWindow();
        return editor.get();
    }
    // The window's own action of that name, the pack list's included.
    static QAction* actionIn(QWidget* window, const QString& text) {
        // Gathers the window's own actions, then for the editor those one level down in its menus,
        // then those of each item view inside the window. The first exact match in that order is
        // returned, or null. Each entry of the menu bar has to have a menu, since its actions are
        // read without a check.
        QList<QAction*> all = window->actions();
        if (auto* editor = qobject_cast<Form1*>(window)) // and what its menu bar holds
            for (QAction* menu : editor->menuBar()->actions())
                all += menu->menu()->actions();
        for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>())
            all += list->actions();
        for (QAction* a : all)
            if (a->text() == text)
                return a;
        return nullptr;
    }

  private slots:
    void init() {
        host = editor.start<FakeHost>();
        auto questions = std::make_unique<testing::ScriptedQuestions>(); // no file, no discarding
        questions->recovery = PackQuestions::Recovery::Keep;
        editor->packs()->setQuestions(std::move(questions));
        QVERIFY(editor.exposed());
    }
    void cleanup() { editor.reset(); }

    void menuBarListsTheProgramsCommands() {
        QMenuBar* bar = editor->menuBar();
        // Called by hand because the menus are read here without being opened.
        editor.workspace().menus().fill();
        QCOMPARE(texts(bar->actions()),
                 QStringList({"&File", "&Edit", "&Level", "&Pack", "&View", "&Help"}));
        // One list for each menu, in the order of the titles compared above; a menu added to the
        // bar needs a list here and a higher bound in the loop.
        const QStringList want[] = {
            {"New Pack", "Open Pack", "Open &Recent", "Save Pack", "Save Pack As", "-", "Exit"},
            {"Undo", "Redo", "-", "Paste Level", "Copy Picture"},
            {"Save to Clipboard", "Test", "-", "Set Max to Shortest", "Suggest Level", "Unique",
             "Show What If"},
            {"New Level", "Duplicate Level", "Delete Level", "-", "Move Up", "Move Down"},
            {"Zoom In", "Zoom Out", "Actual Size", "-", "Show Pack Window"},
            {"How to Play", "Keyboard Shortcuts", "-", "About Quorvix Level Editor"},
        };
        for (int m = 0; m < 6; ++m) {
            // Taking section 0 to 0 keeps the first word, so an "Undo" followed by the name of a
            // change compares as "Undo". An end of -1 keeps the whole text, as for "Move Up".
            QStringList got = texts(bar->actions()[m]->menu()->actions());
            // "Undo" and "Redo" carry what they would undo.
            for (QString& t : got)
                t = t.section(QLatin1Char(' '), 0,
                              t.startsWith(QLatin1String("Undo")) ||
                                      t.startsWith(QLatin1String("Redo"))
                                  ? 0
                                  : -1);
            QCOMPARE(got, want[m]);
        }
        // One command, one object: the context menu's entries are the menu bar's.
        const QList<QAction*> edit = bar->actions()[1]->menu()->actions();
        QVERIFY(editor->contextMenu()->actions().contains(edit[3])); // Paste Level
        QVERIFY(editor->contextMenu()->actions().contains(edit[0])); // Undo
        openPack();
        // Separators count in these indexes: New Level is 0, Duplicate Level 1, Delete Level 2,
        // the separator 3 and Move Up 4.
        const QList<QAction*> pack = bar->actions()[3]->menu()->actions();
        // Pointers are compared, not texts: a second action with the same text would have its own
        // enabled state and shortcuts.
        QCOMPARE(actionIn(editor.packWindow(), QStringLiteral("Move Up")), pack[4]);
        QCOMPARE(actionIn(editor.packWindow(), QStringLiteral("Delete Level")), pack[2]);
    }

    // Makes 46 rows: 9 pairs in three windows, 6 in two, 2 for the test window alone, and 5 added
    // singly.
    void shortcutActsFromEachWindow_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("key");
        // Zoom In stands here twice because it has two keys, and each is pressed in a row of its
        // own.
        const char* const everywhere[][2] = {
            {"Open Pack", "Ctrl+O"}, {"Save Pack", "Ctrl+S"},   {"Save Pack As", "Ctrl+Shift+S"},
            {"Exit", "Ctrl+Q"},      {"Zoom In", "Ctrl+="},     {"Zoom In", "Ctrl++"},
            {"Zoom Out", "Ctrl+-"},  {"Actual Size", "Ctrl+0"}, {"Keyboard Shortcuts", "F1"}};
        const char* const editing[][2] = {
            {"Copy Picture", "Ctrl+Shift+C"}, {"Suggest Level", "Ctrl+G"},
            {"Show What If", "Ctrl+I"},       {"Duplicate Level", "Ctrl+D"},
            {"Move Up", "Ctrl+Up"},           {"Move Down", "Ctrl+Down"}};
        const char* const testOnly[][2] = {{"Play Solution", "Ctrl+P"}, {"Show Hint", "Ctrl+H"}};
        auto add = [](const char* window, const char* command, const char* key) {
            QTest::addRow("%s: %s", window, key)
                << QString::fromLatin1(window) << QString::fromUtf8(command)
                << QString::fromLatin1(key);
        };
        for (const char* window : {"editor", "pack", "test"})
            for (const auto& [command, key] : everywhere)
                add(window, command, key);
        for (const char* window : {"editor", "pack"})
            for (const auto& [command, key] : editing)
                add(window, command, key);
        for (const auto& [command, key] : testOnly)
            add("test", command, key);
        add("pack", "Delete Level", "Del");
        // Ctrl+V pastes one level into the editor, every listing into the pack list.
        add("editor", "Paste Level", "Ctrl+V");
        add("pack", "Paste Levels", "Ctrl+V");
        // The pack window's own commands, also in the editor's Pack menu.
        add("pack", "Go to Level\u2026", "Ctrl+L");
        add("editor", "Go to Level\u2026", "Ctrl+L");
    }
    void shortcutActsFromEachWindow() {
        QFETCH(QString, window);
        QFETCH(QString, command);
        QFETCH(QString, key);
        openPack();
        editor.workspace().zoom().setFactor(2); // Zoom In, Zoom Out and Actual Size all apply
        // `this->` is needed because the fetched string `window` hides the method of that name.
        QWidget* w = this->window(window);
        QVERIFY(w);
        w->show();
        w->raise();
        w->activateWindow();
        // Qt matches shortcuts against the active window, so a key sent earlier could miss the
        // action.
        QVERIFY(QTest::qWaitForWindowActive(w));
        // An action attached to the list may be limited to the list's own focus, as Del has to be,
        // so the pack rows start from there.
        if (window == QLatin1String("pack"))
            editor.packWindow()->list()->setFocus();
        QAction* action = actionIn(w, command);
        QVERIFY2(action, "the window has no such command");
        // A disabled action ignores its key, which would look like a missing shortcut; this tells
        // the two apart.
        QVERIFY(action->isEnabled());
        QCOMPARE(action->shortcuts().contains(QKeySequence(key)), true);
        QSignalSpy triggered(action, &QAction::triggered);
        const QKeyCombination combination = QKeySequence(key)[0];
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && focus->window() == w);
        // A command that asks (Go to Level…) is answered with Cancel.
        QTimer cancel;
        // A modal dialog keeps keyClick() from returning until it is closed, so the closing has to
        // come from a timer already running. It repeats, as the dialog may not be up at the first
        // tick, and does nothing while none is open.
        connect(&cancel, &QTimer::timeout, [] {
            if (QWidget* asking = QApplication::activeModalWidget())
                asking->close();
        });
        cancel.start(20);
        QTest::keyClick(focus, combination.key(), combination.keyboardModifiers());
        // Waits for the event loop if need be, and wants the action triggered once, not twice by
        // two owners of the key.
        QTRY_COMPARE(triggered.count(), 1);
    }

    // Delete deletes a level in the pack list only: in the editor it is the fields' key.
    void deleteDeletesALevelOnlyInThePackList() {
        openPack();
        editor.active();
        editor->grid()->setFocus();
        // The same key goes first to the editor's grid, where the count has to stay 3, and then to
        // the pack list, where it drops to 2.
        QTest::keyClick(editor->grid(), Qt::Key_Delete);
        QCOMPARE(editor->document()->count(), 3);
        editor.packWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.packWindow()));
        editor.packWindow()->list()->setFocus();
        QTest::keyClick(editor.packWindow()->list(), Qt::Key_Delete);
        QCOMPARE(editor->document()->count(), 2);
        // The list still takes its other keys after a deletion: Ctrl+D brings the count from 2
        // back to 3.
        QTest::keyClick(editor.packWindow()->list(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(editor->document()->count(), 3);
    }

    // The test window's keys beyond the arrows: Escape closes it; the arrows still tilt.
    void escapeClosesTheTestWindowAndArrowsStillTilt() {
        editor.workspace().showTestWindow();
        Form2* f = editor.testWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QTest::keyClick(f->grid(), Qt::Key_Left);
        // The starting level allows 4 moves, and the one tilt uses up the first.
        QCOMPARE(int(f->maxt()), 3);
        QTest::keyClick(f->grid(), Qt::Key_Escape);
        QVERIFY(!f->isVisible());
    }

    // The help boxes: the rules, and every key of the menus with its command.
    void helpTellsTheRulesAndTheKeys() {
        EditorMenus& menus = editor.workspace().menus();
        menus.howToPlay()->trigger();
        menus.keyboardShortcuts()->trigger();
        menus.about()->trigger();
        // FakeHost records the boxes instead of waiting for an answer, so all three are there in
        // the order triggered: rules at 0, keys at 1, about at 2.
        QCOMPARE(host->messages.size(), std::size_t(3));
        QVERIFY(QString::fromStdString(host->messages[0].text)
                    .contains(QLatin1String("twice in a row")));
        const QString keys = QString::fromStdString(host->messages[1].text);
        // A command with two keys has them joined by "or" on one line. The test window's key is
        // listed without a colon, so its text differs in form from the others.
        for (const char* line :
             {"Ctrl+O: Open Pack", "Ctrl+Q: Exit", "Ctrl++ or Ctrl+=: Zoom In",
              "Ctrl+0: Actual Size", "Ctrl+D: Duplicate Level", "Ctrl+Up: Move Up",
              "Ctrl+I: Show What If", "Ctrl+P Play Solution"})
            QVERIFY2(keys.contains(QLatin1String(line)), line);
        QVERIFY(!keys.contains(QLatin1Char('\n')) || keys.contains(QLatin1String("\r\n")));
    }
};

QTEST_MAIN(ShortcutsTest)
#include "shortcuts_test.moc"
