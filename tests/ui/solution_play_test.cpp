/*
 * Runs the test window's two aids, Play Solution and Show Hint, on small drawn boards and checks
 * what they do to the board, the move count, the buttons and the messages. A typical test paints a
 * level into the editor, opens the test window on it and chooses an aid, which starts a search.
 * The answer arrives through the event loop, so the tests wait until the window is idle, a button
 * is marked or a message is recorded. FakeHost keeps the messages and calls duringWait in the
 * pauses of a turn, which is how input gets into the middle of a tilt.
 */
#include "board_view.h"
#include "boards.h"
#include "editor_fixture.h"
#include "fake_host.h"
#include "form1.h"
#include "form2.h"
#include "paint_board.h"
#include "slide.h"
#include "solution_player.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>

using namespace quorvix;
using quorvix::testing::FakeHost;
using quorvix::testing::kNineteenMoves;
using quorvix::testing::paintBoard;

using quorvix::testing::kTwoMoves;

namespace {

// One row a line, '.' blank, '#' wall, 's' stone, 'A' 'B' 'C' blocks.
const char* const kLeftFirst = // only a tilt left brings the two As together
    ".......A"
    "A.....#."
    "........"
    "........"
    "........"
    "........"
    "........"
    "........";
// Right sends the upper A to the last column, straight above the other. Left doesn't work, because
// the wall in the second row stops the lower A at the third column while the upper one stays in
// the first.
const char* const kRightFirst = // only right
    "A......."
    ".#.....A"
    "........"
    "........"
    "........"
    "........"
    "........"
    "........";
// Up brings the second A to the top of its column, beside the first. Down fails, since the wall
// holds the first A one row above the wall while the other lies on the floor.
const char* const kUpFirst = // only up
    "A......."
    "........"
    "........"
    "........"
    "........"
    "........"
    "#......."
    ".A......";
// Down drops the first A beside the second on the floor. Up fails, since the wall in the second
// column stops the lower A in the third row.
const char* const kDownFirst = // only down
    "A......."
    ".#......"
    "........"
    "........"
    "........"
    "........"
    "........"
    ".A......";
// The Bs have each other, but the single A can never be paired, so no number of moves clears this
// board.
const char* const kLoneBlock = "........"
                               "...A...."
                               "........"
                               "........"
                               "..B....."
                               "..B....."
                               "........"
                               "........";
// Walls and a stone only: with no blocks on it the board counts as cleared from the start.
const char* const kNoBlocks = "#......."
                              "...s...."
                              "........"
                              "........"
                              "........"
                              "........"
                              "........"
                              "......##";

// An upper bound in milliseconds for waiting on a search. The QTRY macros return as soon as their
// condition holds, so a large value costs time only when a test fails.
constexpr int kSearchMs = 20000;

QString q(const char* text) {
    return QString::fromLatin1(text);
}

} // namespace

// Qt Test runs the functions under `private slots` only, so the helpers above them aren't taken
// for tests. A slot ending in _data supplies the rows for the test it is named after.
class SolutionPlayTest : public QObject {
    Q_OBJECT

    FakeHost* host = nullptr;
    EditorFixture editor;

    // Checks that the editor holds the picture just painted, so that a badly drawn level fails
    // here and not in a search result later. Call it before openTest(), so the window opens with
    // this board and limit.
    void setLevel(const char* picture, const QString& moveLimit) {
        paintBoard(*editor, picture);
        QCOMPARE(editor->board(), Board::fromPicture(picture));
        editor->Text2()->setText(moveLimit);
    }
    // The reference is good only as long as the window lives; a test that has it unloaded keeps a
    // QPointer instead.
    Form2& openTest() {
        editor->testLevel();
        Form2* f = editor.testWindow();
        Q_ASSERT(f);
        return *f;
    }
    // Searches by object name, so a new menu text doesn't break it; null if the menu has no such
    // child.
    static QAction* action(Form2& f, const char* name) {
        return f.solutionMenu()->findChild<QAction*>(QLatin1String(name));
    }
    // "play" starts Play Solution and any other string Show Hint. The action is triggered
    // directly, without opening the menu.
    static void choose(Form2& f, const QString& aid) {
        action(f, aid == QLatin1String("play") ? "playSolutionAction" : "showHintAction")
            ->trigger();
    }
    // All three have to be over, as a tilt made by hand is a running turn with neither a search
    // nor a playback. It is also true before an aid has begun, so wait for it only after choose().
    static bool idle(Form2& f) {
        return !f.solution().searching() && !f.solution().playing() && !f.turnRunning();
    }

  private slots:
    void init() {
        host = editor.start<FakeHost>();
        QVERIFY(editor.exposed());
    }
    void cleanup() {
        // A menu left open by a failed check is closed before its window goes, so it can't take
        // the next test's input.
        QWidget* popup = QApplication::activePopupWidget();
        if (popup)
            popup->close();
        editor.reset();
    }

    void menuOffersTheTwoAidsInOrder() {
        Form2& f = openTest();
        const QList<QAction*> actions = f.solutionMenu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->text(), QStringLiteral("Play Solution"));
        // The object names matter as much as the texts, since choose() finds the actions by them.
        QCOMPARE(actions[0]->objectName(), QStringLiteral("playSolutionAction"));
        QCOMPARE(actions[1]->text(), QStringLiteral("Show Hint"));
        QCOMPARE(actions[1]->objectName(), QStringLiteral("showHintAction"));
    }

    void rightClickOpensTheMenuWhereItLands_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("window background") << q("background");
        QTest::newRow("grid cell") << q("cell");
        QTest::newRow("direction button") << q("button");
        QTest::newRow("moves label") << q("label");
    }
    void rightClickOpensTheMenuWhereItLands() {
        QFETCH(QString, target);
        Form2& f = openTest();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QPoint at(166, 152); // right of the line, below Close
        if (target == QLatin1String("cell"))
            at = f.Picture1(29)->geometry().center();
        else if (target == QLatin1String("button"))
            at = f.command(1)->geometry().center();
        else if (target == QLatin1String("label"))
            at = f.Label1()->geometry().center();
        // Guards the fixed point above: a child must lie under it in each case but the
        // background's. If the layout moved, the test would otherwise click something else
        // unnoticed.
        QCOMPARE(f.childAt(at) == nullptr, target == QLatin1String("background"));
        // The clicks go to the native window, so Qt itself finds the widget under the point, as it
        // does for a real mouse.
        QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, at); // left: no menu
        QVERIFY(!QApplication::activePopupWidget());
        // Compared again at the end, because the right click also lands on a grid cell and on a
        // direction button.
        const int maxt = f.maxt();
        QTest::mouseClick(f.windowHandle(), Qt::RightButton, {}, at);
        QTRY_COMPARE(QApplication::activePopupWidget(), f.solutionMenu());
        QCOMPARE(f.solutionMenu()->pos(), f.mapToGlobal(at));
        QCOMPARE(int(f.maxt()), maxt); // opening it moved nothing
    }

    // The menu key, Shift+F10 and a keyboard context-menu event open the menu on the board,
    // from the board and from a button alike, and move nothing.
    void keyboardOpensTheMenuOnTheBoard() {
        Form2& f = openTest();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The middle of the board in screen coordinates, where the menu's top left corner has to
        // be, whichever widget had the focus.
        const QPoint onBoard = f.grid()->mapToGlobal(f.grid()->rect().center());
        for (QWidget* target :
             {static_cast<QWidget*>(f.grid()), static_cast<QWidget*>(f.command(2))}) {
            target->setFocus();
            for (int way = 0; way < 3; ++way) {
                if (way == 0) {
                    // The event carries the point 5, 5 of its target, but the menu is still
                    // expected at the middle of the board: for a keyboard event the position isn't
                    // used.
                    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                            target->mapToGlobal(QPoint(5, 5)));
                    QApplication::sendEvent(target, &byKey);
                } else if (way == 1) {
                    QTest::keyClick(target, Qt::Key_Menu);
                } else {
                    QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier);
                }
                QTRY_COMPARE(QApplication::activePopupWidget(), f.solutionMenu());
                QCOMPARE(f.solutionMenu()->pos(), onBoard);
                // Closed before the next way is tried, or the check for an open menu would pass on
                // the old one. Two widgets and three ways make six openings.
                f.solutionMenu()->close();
                QTRY_VERIFY(!QApplication::activePopupWidget());
            }
        }
        QCOMPARE(int(f.maxt()), 4);
        QVERIFY(host->messages.empty());
    }

    // The limit is 9 and one tilt makes it 8. A fresh copy of the editor's level would show as 9
    // again, so the 8 has to outlast both the menu and the message box.
    void backFromTheWindowsOwnMenuOrMessageIsNoFreshCopy() {
        setLevel(kTwoMoves, QStringLiteral("9"));
        Form2& f = openTest();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.tilt(Left);
        QCOMPARE(int(f.maxt()), 8);
        QTest::mouseClick(f.windowHandle(), Qt::RightButton, {}, QPoint(166, 152));
        QTRY_COMPARE(QApplication::activePopupWidget(), f.solutionMenu());
        f.solutionMenu()->close();
        QTRY_VERIFY(f.isActiveWindow());
        QCOMPARE(int(f.maxt()), 8);
        // The box has the test window as its parent, so closing it hands the activation back to
        // that window, as one of its own messages would.
        QMessageBox box(QMessageBox::Information, QStringLiteral("Test Level"),
                        QStringLiteral("No moves are left."), QMessageBox::Ok, &f);
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.close();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Gives anything the activation may have queued time to run before the count is read.
        QTest::qWait(50);
        QCOMPARE(int(f.maxt()), 8);
        QCOMPARE(int(f.last()), int(Left));
    }

    void playSolutionTiltsThroughAShortestSolution_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<int>("firstTilt"); // made by hand before asking, 0 for none
        QTest::addColumn<int>("length");
        QTest::newRow("one tilt") << QString::fromLatin1(kLeftFirst) << QStringLiteral("4") << 0
                                  << 1;
        QTest::newRow("two tilts")
            << QString::fromLatin1(kTwoMoves) << QStringLiteral("9") << 0 << 2;
        // Up is made by hand first, which leaves 8 moves and a solution of one tilt, so the count
        // should end at 7.
        QTest::newRow("from a tilted board")
            << QString::fromLatin1(kTwoMoves) << QStringLiteral("9") << int(Up) << 1;
        // A limit of 2 for a solution of 2: the limit itself is still allowed, and the count ends
        // at 0 without a message.
        QTest::newRow("exactly the moves left")
            << QString::fromLatin1(kTwoMoves) << QStringLiteral("2") << 0 << 2;
    }
    void playSolutionTiltsThroughAShortestSolution() {
        QFETCH(QString, level);
        QFETCH(QString, limit);
        QFETCH(int, firstTilt);
        QFETCH(int, length);
        setLevel(level.toLatin1().constData(), limit);
        Form2& f = openTest();
        if (firstTilt)
            f.tilt(firstTilt);
        // Read after the tilt by hand, so it is the limit the search should be given: 8, not 9, in
        // the third row.
        const int before = f.maxt();
        QStringList labelsDuringPauses;
        // Collects each label text seen in the pauses of a turn. The label still shows the old
        // count while its tilt runs, so two tilts from 9 give "Max: 9" and "Max: 8", and "Max: 7"
        // comes only after the last one.
        host->duringWait = [&] {
            if (f.turnRunning() && !labelsDuringPauses.contains(f.Label1()->text()))
                labelsDuringPauses << f.Label1()->text();
        };
        choose(f, QStringLiteral("play"));
        // The request can be read at once, because choosing the aid starts the search before it
        // returns.
        QCOMPARE(f.solution().lastRequest().options.moveLimit, before);
        QCOMPARE(f.solution().lastRequest().options.lastDirection, int(f.last()));
        QCOMPARE(f.solution().lastRequest().options.memoryBudget, SolutionPlayer::kMemoryBudget);
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), kSearchMs);
        QVERIFY(!f.board().hasBlocks());
        QCOMPARE(int(f.maxt()), before - length);
        // Every step was a normal turn: it paused, and the label counted down after it.
        QCOMPARE(labelsDuringPauses.size(), length);
        QCOMPARE(f.Label1()->text(), QStringLiteral("Max: %1").arg(before - length));
        QVERIFY(host->messages.empty());
    }

    void aidsSayWhenThereIsNothingToPlay_data() {
        QTest::addColumn<QString>("aid");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::size_t>("budget");
        // One move is written "1 move", while the rows with 5 and 7 say "moves", so both forms of
        // the word are covered.
        const QString notWithinOne = QStringLiteral("No solution within the 1 move left.");
        QTest::newRow("play, more moves needed")
            << q("play") << QString::fromLatin1(kTwoMoves) << QStringLiteral("1") << notWithinOne
            << SolutionPlayer::kMemoryBudget;
        // Off the track the hint says how far the best continuation is.
        QTest::newRow("hint, more moves needed")
            << q("hint") << QString::fromLatin1(kTwoMoves) << QStringLiteral("1")
            << QStringLiteral("Clears in 2 from here; 1 move left")
            << SolutionPlayer::kMemoryBudget;
        QTest::newRow("hint, far more moves needed")
            << q("hint") << q(kNineteenMoves) << QStringLiteral("7")
            << QStringLiteral("Clears in 19 from here; 7 moves left")
            << SolutionPlayer::kMemoryBudget;
        // A longer count wouldn't help here, so the hint can't name a distance and says the same
        // as Play Solution.
        QTest::newRow("hint, a block without a partner")
            << q("hint") << QString::fromLatin1(kLoneBlock) << QStringLiteral("5")
            << QStringLiteral("No solution within the 5 moves left.")
            << SolutionPlayer::kMemoryBudget;
        QTest::newRow("play, a block without a partner")
            << q("play") << QString::fromLatin1(kLoneBlock) << QStringLiteral("5")
            << QStringLiteral("No solution within the 5 moves left.")
            << SolutionPlayer::kMemoryBudget;
        QTest::newRow("play, already cleared")
            << q("play") << QString::fromLatin1(kNoBlocks) << QStringLiteral("5")
            << QStringLiteral("The board is already cleared.") << SolutionPlayer::kMemoryBudget;
        QTest::newRow("hint, no moves left")
            << q("hint") << QString::fromLatin1(kTwoMoves) << QStringLiteral("0")
            << QStringLiteral("No moves are left.") << SolutionPlayer::kMemoryBudget;
        // Only the start of the text: how deep the proof got before the budget ran out varies.
        QTest::newRow("play, search over its memory budget")
            << q("play") << q(kTwoMoves) << q("9")
            << q("No solution was found within the memory budget") << std::size_t(1);
    }
    void aidsSayWhenThereIsNothingToPlay() {
        QFETCH(QString, aid);
        QFETCH(QString, level);
        QFETCH(QString, limit);
        QFETCH(QString, message);
        QFETCH(std::size_t, budget);
        setLevel(level.toLatin1().constData(), limit);
        Form2& f = openTest();
        // Set after the window is open, since the player belongs to it, and before the aid is
        // chosen, so that the search runs with it.
        f.solution().setMemoryBudget(budget);
        const int before = f.maxt();
        choose(f, aid);
        QTRY_COMPARE_WITH_TIMEOUT(host->messages.size(), std::size_t(1), kSearchMs);
        const QString said = QString::fromStdString(host->messages[0].text);
        // With the usual budget the whole message must match; with the budget of 1 only its
        // beginning.
        QVERIFY2(budget == SolutionPlayer::kMemoryBudget ? said == message
                                                         : said.startsWith(message),
                 qPrintable(said));
        QCOMPARE(host->messages[0].style, 64);
        QCOMPARE(host->messages[0].title, std::string("Test Level"));
        // Time for a late tilt or a second message to turn up, so the checks below also show that
        // nothing followed.
        QTest::qWait(50);
        QVERIFY(idle(f));
        QCOMPARE(f.board(), editor->board());
        QCOMPARE(int(f.maxt()), before);
        QVERIFY(!f.solution().hinted());
        QCOMPARE(host->messages.size(), std::size_t(1));
    }

    void inputDuringPlayStopsItAfterTheCurrentTilt_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("maxtAfter");
        QTest::addColumn<bool>("visibleAfter");
        QTest::newRow("a key that means nothing") << QStringLiteral("key") << 8 << true;
        QTest::newRow("press on a grid cell") << QStringLiteral("cell") << 8 << true;
        QTest::newRow("wheel over the window") << QStringLiteral("wheel") << 8 << true;
        // The first tilt brings 9 down to 8, where the other rows stay. The held Reload Level runs
        // after that tilt and restores the 9.
        QTest::newRow("Reload Level, held") << QStringLiteral("reload") << 9 << true;
        QTest::newRow("Close, held") << QStringLiteral("close") << 8 << false;
    }
    void inputDuringPlayStopsItAfterTheCurrentTilt() {
        QFETCH(QString, input);
        QFETCH(int, maxtAfter);
        QFETCH(bool, visibleAfter);
        setLevel(kTwoMoves, QStringLiteral("9"));
        Form2& f = openTest();
        int sent = 0;
        host->duringWait = [&] {
            // Sends one input only. Outside a turn `sent` isn't touched; the first call within one
            // finds 0 and goes on, and later calls return.
            if (!f.turnRunning() || sent++)
                return;
            if (input == QLatin1String("key"))
                QTest::keyClick(&f, Qt::Key_A);
            else if (input == QLatin1String("cell"))
                QTest::mouseClick(f.Picture1(20), Qt::LeftButton);
            else if (input == QLatin1String("wheel")) {
                QWheelEvent wheel(QPointF(5, 5), f.mapToGlobal(QPointF(5, 5)), QPoint(),
                                  QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                  false);
                QApplication::sendEvent(&f, &wheel);
            } else
                QTest::mouseClick(f.command(input == QLatin1String("reload") ? 5 : 6),
                                  Qt::LeftButton);
        };
        choose(f, QStringLiteral("play"));
        // Waiting for the input first makes sure the playback was really under way when it was
        // interrupted.
        QTRY_VERIFY_WITH_TIMEOUT(sent > 0, kSearchMs);
        QTRY_VERIFY(idle(f));
        QTest::qWait(50);
        QCOMPARE(int(f.maxt()), maxtAfter);
        QCOMPARE(f.isVisible(), visibleAfter);
        // The level needs two tilts and just one was made, or the board was reloaded, so blocks
        // remain in every row.
        QVERIFY(f.board().hasBlocks());
        QVERIFY(host->messages.empty());
        if (input == QLatin1String("reload"))
            QCOMPARE(f.board(), editor->board());
    }

    void aPendingAidIsDroppedWhenTheBoardChanges_data() {
        QTest::addColumn<QString>("aid");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("maxtAfter");
        // A tilt spends a move, so 9 becomes 8; Reload Level and Close leave the count at 9.
        QTest::newRow("play, then a tilt") << q("play") << q("tilt") << 8;
        QTest::newRow("hint, then a tilt") << q("hint") << q("tilt") << 8;
        QTest::newRow("play, then Reload Level") << q("play") << q("reload") << 9;
        QTest::newRow("hint, then Close") << q("hint") << q("close") << 9;
    }
    void aPendingAidIsDroppedWhenTheBoardChanges() {
        QFETCH(QString, aid);
        QFETCH(QString, change);
        QFETCH(int, maxtAfter);
        setLevel(kTwoMoves, QStringLiteral("9"));
        Form2& f = openTest();
        // Both run before the event loop can deliver the search's answer.
        choose(f, aid);
        QVERIFY(f.solution().searching());
        if (change == QLatin1String("tilt"))
            f.tilt(Down);
        else if (change == QLatin1String("reload"))
            f.reloadLevel();
        else
            f.closeWindow();
        // Checked before the event loop runs again, so the change itself has to end the search,
        // not the arrival of its answer.
        QVERIFY(!f.solution().searching());
        // Long enough for an answer that was not dropped to show itself as a tilt, a marked button
        // or a message.
        QTest::qWait(300);
        QVERIFY(idle(f));
        // Also read after closeWindow(), which leaves the window object in place; the window
        // system's close, tested next, deletes it.
        QCOMPARE(int(f.maxt()), maxtAfter);
        QVERIFY(!f.solution().hinted());
        QVERIFY(host->messages.empty());
    }

    // The window system's close while an aid is at work unloads the window: the search and the
    // playing end with it, and the next Test starts a new window.
    void titleBarCloseDuringAnAidUnloadsTheWindow_data() {
        QTest::addColumn<QString>("aid");
        QTest::addColumn<bool>("duringATurn");
        QTest::newRow("play, while searching") << q("play") << false;
        QTest::newRow("hint, while searching") << q("hint") << false;
        QTest::newRow("play, in a pause of its first tilt") << q("play") << true;
    }
    void titleBarCloseDuringAnAidUnloadsTheWindow() {
        QFETCH(QString, aid);
        QFETCH(bool, duringATurn);
        setLevel(kTwoMoves, QStringLiteral("9"));
        // Becomes null when the window is deleted, which is what the test waits for and what the
        // hook checks before using it.
        QPointer<Form2> f = &openTest();
        bool closed = false;
        if (duringATurn)
            host->duringWait = [&] {
                // Closes the window from inside a pause of its own turn. The flag keeps later
                // pauses from doing it again.
                if (f && f->turnRunning() && !closed) {
                    closed = true;
                    f->close();
                }
            };
        choose(*f, aid);
        if (!duringATurn) {
            f->close();
            closed = true;
        }
        QTRY_VERIFY_WITH_TIMEOUT(closed, kSearchMs);
        // Waited for, as the window may be deleted only after the turn it was closed in has
        // unwound.
        QTRY_VERIFY(f.isNull());
        QCOMPARE(editor.testWindow(), nullptr);
        QTest::qWait(100);
        QVERIFY(host->messages.empty());
        // Starts from the editor's level again, with the full 9 moves and nothing left over from
        // the closed window.
        Form2& again = openTest();
        QCOMPARE(int(again.maxt()), 9);
        QCOMPARE(again.board(), editor->board());
    }

    void anAidChosenDuringATurnStartsFromItsEnd() {
        setLevel(kTwoMoves, QStringLiteral("9"));
        Form2& f = openTest();
        bool chosen = false;
        host->duringWait = [&] {
            if (f.turnRunning() && !chosen) {
                chosen = true;
                choose(f, QStringLiteral("play"));
                // While the tilt runs the choice is only kept. A search begun now would start from
                // a board that is still changing.
                QVERIFY(!f.solution().searching());
            }
        };
        f.tilt(Up); // leaves the two As side by side in the top row
        QVERIFY(chosen);
        // The playback has pauses too, and the hook has done its work by now.
        host->duringWait = nullptr;
        // The request holds the state at the end of the turn: Up as the last direction and 8
        // moves, not the 9 from before it. The one tilt left then gives 7.
        QCOMPARE(f.solution().lastRequest().options.lastDirection, int(Up));
        QCOMPARE(f.solution().lastRequest().options.moveLimit, 8);
        QTRY_VERIFY_WITH_TIMEOUT(idle(f), kSearchMs);
        QVERIFY(!f.board().hasBlocks());
        QCOMPARE(int(f.maxt()), 7);
    }

    // The rows fix the numbering of the direction buttons: 1 left, 2 up, 3 right, 4 down. The last
    // row's board is one line of 8 cells and 56 blank ones, 64 in all.
    void showHintMarksTheNextMoveUntilTheNextTilt_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("button"); // CommandN
        QTest::addColumn<QString>("hint");
        const QString only = QStringLiteral("Hint: the next move of the only shortest solution");
        QTest::newRow("left") << QString::fromLatin1(kLeftFirst) << 1 << only;
        QTest::newRow("right") << QString::fromLatin1(kRightFirst) << 3 << only;
        QTest::newRow("up") << QString::fromLatin1(kUpFirst) << 2 << only;
        QTest::newRow("down") << QString::fromLatin1(kDownFirst) << 4 << only;
        // Left and right both clear it; left comes first.
        QTest::newRow("one of two")
            << QString::fromLatin1("A.A....." + QByteArray(56, '.')) << 1
            << QStringLiteral("Hint: the next move of one of 2 shortest solutions");
    }
    void showHintMarksTheNextMoveUntilTheNextTilt() {
        QFETCH(QString, level);
        QFETCH(int, button);
        QFETCH(QString, hint);
        setLevel(level.toLatin1().constData(), QStringLiteral("5"));
        Form2& f = openTest();
        // Counts the default buttons among the six, so a mark left behind on another button would
        // show as 2.
        auto defaults = [&f] {
            int n = 0;
            for (int k = 1; k <= 6; ++k)
                n += f.command(k)->isDefault();
            return n;
        };
        choose(f, QStringLiteral("hint"));
        QTRY_VERIFY_WITH_TIMEOUT(f.solution().hinted(), kSearchMs);
        QPushButton* marked = f.command(button);
        QCOMPARE(f.solution().hinted(), marked);
        QVERIFY(marked->isDefault());
        QCOMPARE(defaults(), 1);
        QCOMPARE(f.focusWidget(), marked);
        QCOMPARE(marked->accessibleDescription(), hint);
        QCOMPARE(marked->toolTip(), hint);
        // Asks as a screen reader would, so the hint has to reach the accessibility layer and not
        // just the button's property.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(marked);
        QVERIFY(a && !a->text(QAccessible::Description).isEmpty());
        // A hint tilts nothing, and Enter on the marked button still does nothing.
        QCOMPARE(int(f.maxt()), 5);
        QCOMPARE(f.board(), editor->board());
        QTest::keyClick(marked, Qt::Key_Return);
        QTest::keyClick(marked, Qt::Key_Enter);
        QCOMPARE(int(f.maxt()), 5);
        QVERIFY(host->messages.empty());

        // The next tilt clears it.
        f.tilt(button == 1 ? Right : Left);
        QCOMPARE(int(f.maxt()), 4);
        QVERIFY(!f.solution().hinted());
        QCOMPARE(defaults(), 0);
        QVERIFY(marked->accessibleDescription().isEmpty());
        QVERIFY(marked->toolTip().isEmpty());

        // So does Reload Level.
        QTest::mouseClick(f.command(5), Qt::LeftButton);
        choose(f, QStringLiteral("hint"));
        QTRY_VERIFY_WITH_TIMEOUT(f.solution().hinted(), kSearchMs);
        QTest::mouseClick(f.command(5), Qt::LeftButton);
        QVERIFY(!f.solution().hinted());
        QCOMPARE(defaults(), 0);
    }
};

QTEST_MAIN(SolutionPlayTest)
#include "solution_play_test.moc"
