/*
 * Drives the level editor's window through mouse clicks, drags and keys, then reads the board, the
 * text fields, the status labels, the undo stack and the fake host to see what came of it. init()
 * starts a fresh editor before each test or data row, and cleanup() drops it, so no state carries
 * over between them. An edit can also start the live check, which answers at once when no search
 * is needed and later from a search thread otherwise. Tests therefore compare directly in the
 * first case and poll in the second. The last ones measure how quickly answers and events come
 * while a search runs.
 */
#include "board_grid.h"
#include "board_view.h"
#include "boards.h"
#include "editor_fixture.h"
#include "fake_host.h"
#include "form1.h"
#include "listing.h"
#include "live_check.h"
#include "solver.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>

using namespace quorvix;
using quorvix::testing::FakeHost;

using quorvix::testing::kDense;
using quorvix::testing::kEmpty;
using quorvix::testing::kNineteenMoves;
using quorvix::testing::kOneMove;
using quorvix::testing::kOrdinary;
using quorvix::testing::kTwoMoves;

namespace {

// Two As a stone apart in a closed corridor: the stone stays between them for ever, which only
// a search shows.
constexpr const char* kNeverMeet = "#####..."
                                   "#AsA#..."
                                   "#####..."
                                   "........"
                                   "........"
                                   "........"
                                   "........"
                                   "........";

// Builds the listing text that a paste reads back. The limit stays text so that rows can pass
// values such as "ab", ".9" or "123" which are no valid move limit. The default caption and
// password differ from those of a freshly started editor (Level1_0 and GKMW), so a paste that left
// a field alone shows up in a comparison.
std::string listingOf(const char* picture, const char* limit, const char* caption = "Pasted",
                      const char* password = "BCDF") {
    return formatListing(caption, Board::fromPicture(picture), limit, password);
}

} // namespace

class EditorAidsTest : public QObject {
    Q_OBJECT

    FakeHost* host = nullptr;
    // The arrow reaches the editor window, the dot reaches the fixture itself, as in editor.get()
    // and editor.reset(). The host pointer beside it belongs to the latest start, so after a
    // second open() it must be read anew and not from a saved copy.
    EditorFixture editor;

    // Starts the editor with the given memory budget for the live check. A test that needs another
    // budget calls this again, which replaces the editor that init() started. A failed QVERIFY
    // returns from this helper only; the failure is recorded but the caller runs on.
    void open(std::size_t budget = LiveCheck::kDefaultMemoryBudget) {
        host = editor.start<FakeHost>(budget);
        QVERIFY(editor.active());
    }
    // Selects a palette tile, then clicks the cells in turn. Options count from 1: 1 is Blank, 2
    // Wall, 3 Stone and 4 to 6 the blocks A to C. Each click that changes a cell is an undo step
    // of its own, so paint(4, {1, 2}) adds two steps, unlike a drag over the same cells.
    void paint(int option, std::initializer_list<int> cells) {
        QTest::mouseClick(editor->option(option), Qt::LeftButton);
        for (int i : cells)
            QTest::mouseClick(editor->Picture1(i), Qt::LeftButton);
    }
    // Runs `edit` and waits for the live check's answer: milliseconds from the edit to it.
    qint64 msToAnswer(const std::function<void()>& edit, int timeoutMs) {
        // The spy must exist before the edit runs, so that it is already listening when the check
        // reports a change.
        QSignalSpy changes(editor->liveCheck(), &LiveCheck::stateChanged);
        QElapsedTimer clock;
        clock.start();
        edit();
        // The state is tested before each wait, so an answer given inside edit() returns without
        // waiting for a signal that has already passed. A change of state that still leaves the
        // check running only starts another round with the time that remains. After a timeout the
        // result is about timeoutMs and the check is still running, so callers also compare the
        // outcome.
        while (checking() && clock.elapsed() < timeoutMs)
            changes.wait(timeoutMs - int(clock.elapsed()));
        return clock.elapsed();
    }
    // What one run of paintWhileTicking() saw. Both times are in microseconds: the longest pause
    // between two ticks, and the longest single cellClick().
    struct Gaps {
        qint64 longestGapUs = 0;
        qint64 longestPaintUs = 0;
        int paints = 0;
    };
    // Paints cell 4 with a stone and a blank in turn every 150 ms for `ms` while a 5 ms timer
    // ticks: a gap between ticks is an event that waited. Every paint starts a new check, whose
    // quick search ends well within that time and hands over to the full one.
    Gaps paintWhileTicking(int ms) {
        Gaps gaps;
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0;
        QTimer ticker;
        // A coarse timer may drift by some per cent to save wake-ups, and that drift would be
        // counted as a gap.
        ticker.setTimerType(Qt::PreciseTimer);
        connect(&ticker, &QTimer::timeout, [&] {
            // Ticks are timed on the same clock as the paints. The first gap runs from the start
            // of the clock, since lastTick begins at 0.
            const qint64 now = clock.nsecsElapsed() / 1000;
            gaps.longestGapUs = std::max(gaps.longestGapUs, now - lastTick);
            lastTick = now;
        });
        QTimer painter;
        connect(&painter, &QTimer::timeout, [&] {
            // Even counts paint a stone and odd ones a blank, so the paint always changes the
            // cell: count 0 selects option 3, count 1 selects option 1. Painting the tile a cell
            // already holds would be no edit and would start no check. The option is selected
            // before the clock is read, which leaves only the paint itself in the measured time.
            editor->option(gaps.paints % 2 ? 1 : 3)->setChecked(true);
            const qint64 before = clock.nsecsElapsed();
            editor->cellClick(4);
            gaps.longestPaintUs =
                std::max(gaps.longestPaintUs, (clock.nsecsElapsed() - before) / 1000);
            ++gaps.paints;
        });
        ticker.start(5);
        painter.start(150);
        // A plain event loop: QTest::qWait sleeps between its rounds and would make gaps itself.
        QEventLoop loop;
        // The timers and the lambdas' captured variables are all locals, so the loop has to end
        // before this method returns; the timers then go with the stack frame and nothing fires
        // later into dead references.
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return gaps;
    }
    // Label 6 holds the outcome sentence and label 7 the solution's moves. The label shortens a
    // long solution to fit, so moves() may be only its beginning; the full text is in the tooltip.
    QString outcome() const { return editor->label(6)->text(); }
    QString moves() const { return editor->label(7)->text(); }
    bool checking() const { return editor->liveCheck()->state() == LiveCheck::State::Checking; }
    Level level() const { return editor->currentLevel(); }
    // A point of cell `index` in window coordinates.
    QPoint cellPoint(int index, QPoint offset = {9, 9}) const {
        // Drag tests send events to the window and not to a cell. Qt then finds the widget under
        // the point and keeps sending the moves to the cell that was pressed until the button is
        // released, as it does in a real drag. The offset is counted from the cell's top left
        // corner.
        return editor->Picture1(index)->mapTo(editor.get(), offset);
    }
    // A separator has no text and appears as an empty string, which the expected list in the menu
    // test counts on.
    QStringList menuCaptions() const {
        QStringList captions;
        for (QAction* a : editor->contextMenu()->actions())
            captions << a->text();
        return captions;
    }
    // Looks an action up by its exact caption and returns null when there is none. Callers use the
    // result directly, so a renamed menu entry has to be renamed in these tests as well.
    QAction* menuAction(const char* caption) const {
        for (QAction* a : editor->contextMenu()->actions())
            if (a->text() == QLatin1String(caption))
                return a;
        return nullptr;
    }

  private slots:
    // Qt Test runs the private slots below as tests, with the exception of init(), cleanup() and
    // the _data slots that supply rows. Helpers must stay above the slots label, or they would be
    // run as tests too.
    void init() { open(); }
    void cleanup() { editor.reset(); }

    // The stack ends up with five steps: three painted cells, Clear and the paste. The undos walk
    // from 5 down to 2 and the redos back up to 5, using the keys and the stack's own calls by
    // turns. The caption typed between Clear and the paste is no step, yet the paste remembers it:
    // undoing the paste brings it back, and undoing Clear leaves it alone.
    void undoAndRedoStepThroughPaintsClearAndPaste() {
        paint(2, {0});
        paint(4, {1, 2});
        const Board painted = editor->board();
        QTest::mouseClick(editor->Command2(), Qt::LeftButton);
        editor->Text1()->setText(QStringLiteral("Typed after Clear"));
        editor->pasteListing(listingOf(kOneMove, "7"));
        QCOMPARE(editor->board(), Board::fromPicture(kOneMove));
        QCOMPARE(editor->Text1()->text(), QStringLiteral("Pasted"));
        QCOMPARE(editor->Text2()->text(), QStringLiteral("7"));
        QCOMPARE(editor->Text3()->text(), QStringLiteral("BCDF"));

        editor->grid()->setFocus();
        QTest::keyClick(editor->grid(), Qt::Key_Z, Qt::ControlModifier); // the paste
        QCOMPARE(editor->board(), Board{});
        QCOMPARE(editor->Text1()->text(), QStringLiteral("Typed after Clear"));
        // "4" and "GKMW" are the values the fields had at start-up, so undoing a paste restores
        // all the fields together with the board.
        QCOMPARE(editor->Text2()->text(), QStringLiteral("4"));
        QCOMPARE(editor->Text3()->text(), QStringLiteral("GKMW"));
        editor->undoStack()->undo(); // Clear: the board only, the typed caption stays
        QCOMPARE(editor->board(), painted);
        QCOMPARE(editor->Picture1(2)->tile(), BlockA);
        QCOMPARE(editor->Text1()->text(), QStringLiteral("Typed after Clear"));
        editor->undoStack()->undo(); // the paint of cell 2
        QCOMPARE(editor->board().at(2), Blank);
        QCOMPARE(editor->board().at(1), BlockA);

        QTest::keyClick(editor->grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(editor->board(), painted);
        QTest::keyClick(editor->grid(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(editor->board(), Board{});
        editor->undoStack()->redo();
        QCOMPARE(editor->board(), Board::fromPicture(kOneMove));
        QCOMPARE(editor->Text1()->text(), QStringLiteral("Pasted"));
        QCOMPARE(editor->Picture1(0)->tile(), BlockA);
        // Painting what a cell already holds is no step.
        const int steps = editor->undoStack()->count();
        paint(4, {0});
        QCOMPARE(editor->undoStack()->count(), steps);
    }

    // The two usual redo shortcuts run as separate rows, because the field must answer to both
    // whichever of them the platform prefers.
    void aFocusedTextFieldKeepsItsOwnUndo_data() {
        QTest::addColumn<int>("redoKey");
        QTest::addColumn<int>("redoModifiers");
        QTest::newRow("Ctrl+Shift+Z")
            << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
    }
    void aFocusedTextFieldKeepsItsOwnUndo() {
        QFETCH(int, redoKey);
        QFETCH(int, redoModifiers);
        paint(2, {5});
        QLineEdit* field = editor->Text1();
        field->setFocus();
        // Puts the cursor behind the last character without selecting anything, so the typed X is
        // appended and does not replace the caption.
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("X"));
        QCOMPARE(field->text(), QStringLiteral("Level1_0X"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), QStringLiteral("Level1_0"));
        QCOMPARE(editor->board().at(5), Wall);
        QTest::keyClick(field, Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
        QCOMPARE(field->text(), QStringLiteral("Level1_0X"));
        QCOMPARE(editor->board().at(5), Wall);
        // Index 1 means the painted wall is still applied: neither the undo nor the redo typed in
        // the field reached the window's stack.
        QCOMPARE(editor->undoStack()->index(), 1);
        // Ctrl+V pastes text into the field, not a level.
        QGuiApplication::clipboard()->setText(QString::fromStdString(listingOf(kOneMove, "7")));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        // Only the start is compared, because the listing goes on after its caption and the rest
        // of it lands in the field too.
        QVERIFY(field->text().startsWith(QStringLiteral("Level1_0XPasted")));
        QCOMPARE(editor->board().at(5), Wall);
        QCOMPARE(editor->undoStack()->count(), 1);
    }

    void draggingPaintsEachCellEnteredAsOneStep() {
        QTest::mouseClick(editor->option(2), Qt::LeftButton);
        QWindow* window = editor->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, cellPoint(0));
        QCOMPARE(editor->board(), Board{});              // a press alone paints nothing yet
        QTest::mouseMove(window, cellPoint(0, {14, 9})); // still in the first cell
        QCOMPARE(editor->board(), Board{});
        // Cells 1 and 2 continue the top row and cell 10 lies below cell 2, since rows are 8 cells
        // wide. The cell where the press began is painted as well once the stroke enters a second
        // one, which gives four walls for three moves.
        for (int cell : {1, 2, 10})
            QTest::mouseMove(window, cellPoint(cell));
        QTest::mouseRelease(window, Qt::LeftButton, {}, cellPoint(10));
        QCOMPARE(editor->board(), Board::fromPicture("###....."
                                                     "..#....."
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........"
                                                     "........"));
        // One undo step covers all four cells.
        QCOMPARE(editor->undoStack()->count(), 1);

        // A press that leaves its cell for no other cell is no click and no stroke.
        QTest::mousePress(window, Qt::LeftButton, {}, cellPoint(20));
        QTest::mouseMove(window, editor->Command1()->geometry().center());
        QTest::mouseRelease(window, Qt::LeftButton, {}, editor->Command1()->geometry().center());
        QCOMPARE(editor->board().at(20), Blank);
        // The next stroke is a step of its own.
        QTest::mousePress(window, Qt::LeftButton, {}, cellPoint(63));
        QTest::mouseMove(window, cellPoint(62));
        QTest::mouseRelease(window, Qt::LeftButton, {}, cellPoint(62));
        // Two steps in all also proves that the press which left cell 20 for the button added
        // none. The undo below must clear cell 63, where this stroke began, and leave the first
        // stroke standing.
        QCOMPARE(editor->undoStack()->count(), 2);
        editor->undoStack()->undo();
        QCOMPARE(editor->board().at(63), Blank);
        QCOMPARE(editor->board().at(10), Wall);
        editor->undoStack()->undo();
        QCOMPARE(editor->board(), Board{});
    }

    void theGridIsOneTabStopPaintedFromTheKeyboard() {
        BoardGrid* grid = editor->grid();
        QCOMPARE(grid->objectName(), QStringLiteral("Grid"));
        QWidget* next = grid->nextInFocusChain();
        // The focus chain is a ring that also lists widgets Tab does not stop at, so those are
        // skipped. Were a cell a tab stop, the walk would end there and not at the palette.
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, editor->option(1)); // the selected tile, then the fields
        for (int i = 0; i < Board::kCells; ++i) {
            QCOMPARE(editor->Picture1(i)->focusPolicy(), Qt::NoFocus);
            QCOMPARE(editor->Picture1(i)->parentWidget(), grid);
        }
        editor->option(1)->setFocus();
        QTest::keyClick(editor->option(1), Qt::Key_Backtab);
        QVERIFY(grid->hasFocus());
        QVERIFY(grid->cell(0)->focusMarker());

        QTest::mouseClick(editor->option(2), Qt::LeftButton);
        grid->setFocus(Qt::TabFocusReason);
        // Traced from cell 0: Up and Left have nowhere to go, Right twice gives 1 and 2, and Down
        // adds 8, which gives 10. With wrapping at the edges the focus would end elsewhere.
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
            QTest::keyClick(grid, key);
        QCOMPARE(grid->focusedCell(), 10); // the edges hold the focus
        QVERIFY(grid->cell(10)->focusMarker());
        QVERIFY(!grid->cell(0)->focusMarker());
        QTest::keyClick(grid, Qt::Key_Space);
        QCOMPARE(editor->board().at(10), Wall);
        QCOMPARE(editor->undoStack()->count(), 1);

        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(grid);
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Board, 8 by 8"));
        // Rows and columns are spoken from 1: cell 10 is 10 / 8 = 1 and 10 % 8 = 2, hence row 2,
        // column 3.
        QCOMPARE(a->text(QAccessible::Description), QStringLiteral("Row 2, column 3: Wall"));
        // Six steps down lead from cell 10 to cell 58 in the last row, and the seventh has to stay
        // there.
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->focusedCell(), 58);
        QCOMPARE(a->text(QAccessible::Description), QStringLiteral("Row 8, column 3: Blank"));
        QCOMPARE(QAccessible::queryAccessibleInterface(editor->Text2())->text(QAccessible::Name),
                 QStringLiteral("Max"));

        // A click moves the focus there, and the marker waits for the keyboard. The focused
        // cell's description follows its tile whatever changes it: the click's paint, an undo.
        QTest::mouseClick(editor->Picture1(33), Qt::LeftButton);
        QCOMPARE(grid->focusedCell(), 33);
        QVERIFY(!grid->cell(33)->focusMarker());
        QCOMPARE(a->text(QAccessible::Description), QStringLiteral("Row 5, column 2: Wall"));
        editor->undoStack()->undo();
        QCOMPARE(a->text(QAccessible::Description), QStringLiteral("Row 5, column 2: Blank"));
    }

    // A screen reader says what each control is: the palette buttons have no caption to see,
    // but each names its tile.
    void everyControlThatTakesTheFocusHasAName() {
        // The search goes through all descendants, so a newly added control is checked without a
        // change here. A control that is not meant to have a name must refuse the focus.
        const QList<QWidget*> widgets = editor->findChildren<QWidget*>();
        int focusable = 0;
        for (QWidget* w : widgets) {
            if (w->focusPolicy() == Qt::NoFocus)
                continue;
            ++focusable;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            QVERIFY(a);
            QVERIFY2(!a->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
        }
        // Without a lower bound the loop would pass just as well on a window whose controls had
        // all lost their focus policy.
        QVERIFY(focusable >= 14); // the board, three fields, four buttons, six options
        const char* kindNames[] = {"Blank", "Wall", "Stone", "Block A", "Block B", "Block C"};
        for (int k = 1; k <= 6; ++k)
            QCOMPARE(
                QAccessible::queryAccessibleInterface(editor->option(k))->text(QAccessible::Name),
                QStringLiteral("%1, %2 of 6").arg(QLatin1String(kindNames[k - 1])).arg(k));
    }

    // The clipboard holds two listings that differ in caption, board, limit and password, so a
    // value taken from the second one would show in some field.
    void pasteLevelTakesTheFirstListingAsOneStep() {
        const std::string two = listingOf(kTwoMoves, "12", "First", "GKMW") + "\r\n\r\n" +
                                listingOf(kOneMove, "3", "Second", "BCDF");
        QGuiApplication::clipboard()->setText(QString::fromStdString(two));
        editor->grid()->setFocus();
        QTest::keyClick(editor->grid(), Qt::Key_V, Qt::ControlModifier);
        // Without a pack the rest stay out, and the editor says how many and how to insert them.
        QCOMPARE(host->messages.size(), std::size_t(1));
        QVERIFY(host->messages[0].text.starts_with(
            "Pasted the first of 2 levels; the clipboard holds 1 more."));
        QCOMPARE(editor->Text1()->text(), QStringLiteral("First"));
        QCOMPARE(editor->board(), Board::fromPicture(kTwoMoves));
        QCOMPARE(editor->Picture1(63)->tile(), BlockA);
        QCOMPARE(editor->Text2()->text(), QStringLiteral("12"));
        QCOMPARE(editor->Text3()->text(), QStringLiteral("GKMW"));
        QCOMPARE(editor->undoStack()->count(), 1);
        QTest::keyClick(editor->grid(), Qt::Key_V, Qt::ControlModifier); // the same level again
        // A paste that changes nothing adds no step, just as painting a cell with its own tile
        // adds none.
        QCOMPARE(editor->undoStack()->count(), 1);
        // What Save then exports is the pasted level exactly.
        editor->saveLevel();
        // The export goes to the fake host's own clipboard text, which is separate from the
        // application clipboard filled above. Equality here means the listing survived reading and
        // writing character for character.
        QCOMPARE(host->clipboard, listingOf(kTwoMoves, "12", "First", "GKMW"));
    }

    void aRefusedPasteSaysWhyAndChangesNothing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no listing")
            << QStringLiteral("Hello there")
            << QStringLiteral("line 1: expected a label line ending in ':'");
        QTest::newRow("empty") << QString()
                               << QStringLiteral("line 1: expected a level listing, found none");
        QTest::newRow("cut short")
            << QStringLiteral("Cut:\r\n.db $00,$00,$00,$00\r\n")
            << QStringLiteral("line 3: expected board line 2 of 8, found the end of the input");
        QString badDigit = QString::fromStdString(listingOf(kOneMove, "4"));
        badDigit.replace(badDigit.indexOf(QStringLiteral("$00")), 3, QStringLiteral("$07"));
        QTest::newRow("a digit past 5")
            << badDigit
            << QStringLiteral(
                   "line 2: expected two digits 0 to 5 after '$' in item 3 of the board line");
        QTest::newRow("move limit too long")
            << QString::fromStdString(listingOf(kOneMove, "123"))
            << QStringLiteral(
                   "line 10: the move limit \"123\" does not fit the Max field (2 characters)");
        QTest::newRow("password too long")
            << QString::fromStdString("; a comment first\r\n" +
                                      listingOf(kOneMove, "12", "P", "BCDFG"))
            << QStringLiteral(
                   "line 12: the password \"BCDFG\" does not fit the Pass field (4 characters)");
    }
    void aRefusedPasteSaysWhyAndChangesNothing() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The stone makes the board differ from an empty one and puts one step on the stack. A
        // refused paste that cleared the board or pushed a step would otherwise go unnoticed.
        paint(3, {7});
        const Level before = level();
        QGuiApplication::clipboard()->setText(text);
        editor->grid()->setFocus();
        QTest::keyClick(editor->grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(host->messages.size(), std::size_t(1));
        // The message says where the text came from.
        QCOMPARE(QString::fromStdString(host->messages[0].text),
                 QStringLiteral("Clipboard, ") + message);
        QCOMPARE(host->messages[0].style, 64);
        QCOMPARE(host->messages[0].title, std::string("Stop!"));
        QVERIFY(level() == before);
        QCOMPARE(editor->undoStack()->count(), 1);
    }

    void theContextMenuOffersEveryAidWithItsShortcut() {
        // The order matters as well as the captions: the empty string is the separator between the
        // editing aids and the pack commands.
        QCOMPARE(
            menuCaptions(),
            QStringList({QStringLiteral("Undo"), QStringLiteral("Redo"),
                         QStringLiteral("Paste Level"), QStringLiteral("Copy Picture"),
                         QStringLiteral("Set Max to Shortest"), QStringLiteral("Suggest Level"),
                         QStringLiteral("Unique"), QStringLiteral("Show What If"), QString(),
                         QStringLiteral("Open Pack"), QStringLiteral("New Pack"),
                         QStringLiteral("Save Pack"), QStringLiteral("Save Pack As")}));
        QCOMPARE(menuAction("Open Pack")->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(menuAction("Save Pack As")->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        QCOMPARE(menuAction("Undo")->shortcut(), QKeySequence(QKeySequence::Undo));
        const QList<QKeySequence> redo = menuAction("Redo")->shortcuts();
        QVERIFY(redo.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
        QVERIFY(redo.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
        QCOMPARE(menuAction("Paste Level")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
        QCOMPARE(menuAction("Copy Picture")->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
        QCOMPARE(menuAction("Set Max to Shortest")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
        QCOMPARE(menuAction("Show What If")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
        // Qt may hide shortcuts in context menus by platform or style, so each action has to ask
        // for them itself.
        for (QAction* a : editor->contextMenu()->actions())
            QVERIFY(a->isShortcutVisibleInContextMenu());
        // The undo actions keep their plain captions once there is something to undo.
        paint(2, {0});
        editor->undoStack()->undo();
        QCOMPARE(menuCaptions().mid(0, 2),
                 QStringList({QStringLiteral("Undo"), QStringLiteral("Redo")}));

        QMenu* menu = editor->contextMenu();
        // The click goes to the window so that Qt raises the context menu event by itself. The
        // menu opens in its own time, hence the polling.
        QTest::mouseClick(editor->windowHandle(), Qt::RightButton, {}, cellPoint(12));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(editor->board().at(12), Blank); // the right button paints nothing
        menu->hide();
        // The popup has held the input while it was open. The editor must be the active window
        // again before the grid can take the focus and the key.
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        editor->grid()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(editor->grid(), Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
    }

    // The action is usable only once the check has found a length. It is off while a check runs
    // and when no solution exists, and on both when the solution is longer than Max and when it is
    // shorter. Each use is an undo step that brings back the exact text, "ab" included, and not
    // the number that was read from it.
    void setMaxToShortestFollowsTheCheck() {
        QAction* setMax = menuAction("Set Max to Shortest");
        editor->pasteListing(listingOf(kNeverMeet, "9"));
        QTRY_COMPARE(outcome(), QStringLiteral("Unsolvable in 99"));
        QVERIFY(!setMax->isEnabled());
        // Past Max: the length the check found beyond it goes into Max.
        editor->pasteListing(listingOf(kTwoMoves, "ab"));
        QVERIFY(!setMax->isEnabled()); // while checking
        QTRY_COMPARE(outcome(), QStringLiteral("Needs 2, Max is 0"));
        QVERIFY(setMax->isEnabled());
        editor->grid()->setFocus();
        QTest::keyClick(editor->grid(), Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(editor->Text2()->text(), QStringLiteral("2"));
        QTRY_COMPARE(outcome(), QStringLiteral("Clears in 2 of 2"));
        editor->undoStack()->undo();
        QCOMPARE(editor->Text2()->text(), QStringLiteral("ab"));
        editor->Text2()->setText(QStringLiteral("9"));
        QVERIFY(!setMax->isEnabled()); // while checking
        QTRY_COMPARE(outcome(), QStringLiteral("Clears in 2 of 9"));
        QVERIFY(setMax->isEnabled());
        editor->grid()->setFocus();
        QTest::keyClick(editor->grid(), Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(editor->Text2()->text(), QStringLiteral("2"));
        QTRY_COMPARE(outcome(), QStringLiteral("Clears in 2 of 2"));
        editor->undoStack()->undo();
        QCOMPARE(editor->Text2()->text(), QStringLiteral("9"));
        QCOMPARE(editor->board(), Board::fromPicture(kTwoMoves));
    }

    // Set Max to Shortest and Paste Level write the Max field as an edit of its own: Ctrl+Z
    // there takes the change back, the author's typing before it stays in reach, and the
    // window's undo still covers the change once the field has no focus.
    void theMaxFieldsOwnUndoTakesBackSetMaxAndPaste_data() {
        QTest::addColumn<bool>("paste"); // else Set Max to Shortest
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("boardAfter");
        QTest::newRow("Set Max to Shortest") << false << QStringLiteral("2") << kTwoMoves;
        QTest::newRow("Paste Level") << true << QStringLiteral("7") << kOneMove;
    }
    // The field goes from 5 to the typed 9 and then to the value under test. Two undos in the
    // field walk back to 9 and 5 while the board stays as it is, since the field's own undo knows
    // only its text. Two redos restore the end value, and only then does one undo in the window
    // take back the whole step, board included.
    void theMaxFieldsOwnUndoTakesBackSetMaxAndPaste() {
        QFETCH(bool, paste);
        QFETCH(QString, after);
        QFETCH(QString, boardAfter);
        editor->pasteListing(listingOf(kTwoMoves, "5"));
        QLineEdit* max = editor->Text2();
        max->setFocus();
        // The selection makes the typed 9 replace the 5, where it would otherwise be added to it.
        max->selectAll();
        QTest::keyClicks(max, QStringLiteral("9"));
        QTRY_COMPARE(outcome(), QStringLiteral("Clears in 2 of 9"));
        if (paste)
            editor->pasteListing(listingOf(kOneMove, "7")); // as the menu runs it
        else
            QTest::keyClick(max, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(max->text(), after);
        QCOMPARE(editor->board(), Board::fromPicture(boardAfter.toLatin1().constData()));

        QTest::keyClick(max, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(max->text(), QStringLiteral("9"));
        QTest::keyClick(max, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(max->text(), QStringLiteral("5"));
        QCOMPARE(editor->board(), Board::fromPicture(boardAfter.toLatin1().constData()));
        for (int redo = 0; redo < 2; ++redo)
            QTest::keyClick(max, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(max->text(), after);

        editor->grid()->setFocus();
        QTest::keyClick(editor->grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(max->text(), QStringLiteral("9"));
        QCOMPARE(editor->board(), Board::fromPicture(kTwoMoves));
    }

    void copyPictureDrawsEveryCellAtSixteenPixels() {
        paint(2, {9});
        paint(5, {63});
        // An empty clipboard beforehand means that an image found later can only come from the
        // shortcut.
        QGuiApplication::clipboard()->clear();
        editor->grid()->setFocus();
        QTest::keyClick(editor->grid(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QImage picture = QGuiApplication::clipboard()->image();
        // 8 cells of 16 pixels give 128 each way. Cell 9 is in column 1 of row 1, so its pixels
        // run from 16 to 31 in both directions, and cell 63 begins at 112. The three cells hold a
        // blank, a wall and block B.
        QCOMPARE(picture.size(), QSize(128, 128));
        for (int cell : {0, 9, 63}) {
            const TileCode tile = editor->board().at(cell);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    QCOMPARE(qGray(picture.pixel(16 * (cell % 8) + x, 16 * (cell / 8) + y)) < 128,
                             tilePixelBlack(tile, x, y));
        }
    }

    void theLiveCheckShowsTheOutcome_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("solution"); // Label7's text in full, its tooltip
        QTest::addColumn<QString>("count");    // the tooltip's second line
        const QString none;
        QTest::newRow("no blocks") << QString(64, QLatin1Char('.')) << QStringLiteral("4")
                                   << QStringLiteral("Clears in 0 of 4") << none << none;
        QTest::newRow("one move") << QString::fromLatin1(kOneMove) << QStringLiteral("4")
                                  << QStringLiteral("Clears in 1 of 4") << QStringLiteral("L")
                                  << QStringLiteral("2 shortest solutions"); // left and right
        QTest::newRow("exactly Max") << QString::fromLatin1(kTwoMoves) << QStringLiteral("2")
                                     << QStringLiteral("Clears in 2 of 2") << QStringLiteral("L U")
                                     << QStringLiteral("8 shortest solutions");
        // Past Max the search goes on to 99 and says what Max the level needs.
        QTest::newRow("two moves, limit one")
            << QString::fromLatin1(kTwoMoves) << QStringLiteral("1")
            << QStringLiteral("Needs 2, Max is 1") << QStringLiteral("L U")
            << QStringLiteral("8 shortest solutions");
        QTest::newRow("a fraction rounds down")
            << QString::fromLatin1(kOneMove) << QStringLiteral(".9")
            << QStringLiteral("Needs 1, Max is 0") << QStringLiteral("L")
            << QStringLiteral("2 shortest solutions");
        QTest::newRow("not a number") << QString::fromLatin1(kOneMove) << QStringLiteral("ab")
                                      << QStringLiteral("Needs 1, Max is 0") << QStringLiteral("L")
                                      << QStringLiteral("2 shortest solutions");
        QTest::newRow("a negative Max")
            << QString::fromLatin1(kOneMove) << QStringLiteral("-9")
            << QStringLiteral("Needs 1, Max is -9") << QStringLiteral("L")
            << QStringLiteral("2 shortest solutions");
        QTest::newRow("far past Max") << QString::fromLatin1(kNineteenMoves) << QStringLiteral("4")
                                      << QStringLiteral("Needs 19, Max is 4")
                                      << QStringLiteral("D L D R U L R U L D R D L U R D L U L")
                                      << QStringLiteral("2 shortest solutions");
        QTest::newRow("no solution up to 99, searched")
            << QString::fromLatin1(kNeverMeet) << QStringLiteral("4")
            << QStringLiteral("Unsolvable in 99") << none << none;
        // Index 3 + 8 is column 3 of the second row, the right-hand A. With it gone the other A
        // has no partner, so the same answer comes without a search.
        QTest::newRow("no solution up to 99, a lone block")
            << QString::fromLatin1(kNeverMeet).replace(3 + 8, 1, QLatin1Char('.'))
            << QStringLiteral("7") << QStringLiteral("Unsolvable in 99") << none << none;
        QTest::newRow("a long solution is cut")
            << QString::fromLatin1(kNineteenMoves) << QStringLiteral("20")
            << QStringLiteral("Clears in 19 of 20")
            << QStringLiteral("D L D R U L R U L D R D L U R D L U L")
            << QStringLiteral("2 shortest solutions");
        // A move left takes the second A from cell 10 to cell 8, right below the first. The wall
        // at cell 11 keeps it from following the first to the right edge, so right does not clear
        // the board as well.
        QTest::newRow("the only one")
            << QString::fromLatin1("A......."
                                   "..A#...."
                                   "........"
                                   "........"
                                   "........"
                                   "........"
                                   "........"
                                   "........")
            << QStringLiteral("3") << QStringLiteral("Clears in 1 of 3") << QStringLiteral("L")
            << QStringLiteral("The only shortest solution");
    }
    void theLiveCheckShowsTheOutcome() {
        QFETCH(QString, picture);
        QFETCH(QString, limit);
        QFETCH(QString, outcome);
        QFETCH(QString, solution);
        QFETCH(QString, count);
        editor->pasteListing(
            listingOf(picture.toLatin1().constData(), limit.toLatin1().constData()));
        QTRY_VERIFY(!checking());
        // The fetched column hides the method of the same name, so the method needs this-> here.
        QCOMPARE(this->outcome(), outcome);
        QLabel* label = editor->label(7);
        QCOMPARE(label->toolTip(),
                 count.isEmpty() ? solution : solution + QLatin1Char('\n') + count);
        const int room = label->contentsRect().width();
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= room);
        // Text that fits must be shown whole. Text that does not fit must end in an ellipsis, and
        // what is left without that one character must be the true beginning of the solution, not
        // a shortened form of another kind.
        if (label->fontMetrics().horizontalAdvance(solution) <= room) {
            QCOMPARE(moves(), solution);
        } else {
            QVERIFY(moves().endsWith(QChar(0x2026)));
            QVERIFY(solution.startsWith(moves().chopped(1)));
        }
        QLabel* status = editor->label(6);
        QVERIFY(status->fontMetrics().horizontalAdvance(status->text()) <=
                status->contentsRect().width());
    }

    void theCreditsMoveToTheFirstLinesAndTheLogo() {
        QCOMPARE(editor->label(1)->text(), QStringLiteral("Quorvix Editor"));
        QCOMPARE(editor->label(2)->text(), QStringLiteral("Version 0.1"));
        auto* logo = editor->findChild<QLabel*>(QStringLiteral("Picture8"));
        QVERIFY(logo->toolTip().contains(QStringLiteral("(c) 2026")));
        // No polling is needed, because a board without blocks is answered without a search.
        QCOMPARE(outcome(), QStringLiteral("Clears in 0 of 4")); // the empty board at start-up
        QVERIFY(moves().isEmpty());
    }

    void theWidestOutcomesFitTheirLabel() {
        QLabel* status = editor->label(6);
        // Max takes two characters, so the number shown for it lies between -9 and 99. The texts
        // are measured with the label's own font, which spares the test a level for each outcome.
        for (const char* text : {"Clears in 99 of 99", "Unsolvable in 99", "Needs 99, Max is 98",
                                 "Needs 99, Max is -9", "Unproven past 98", "Checking\u2026"})
            QVERIFY2(status->fontMetrics().horizontalAdvance(QString::fromUtf8(text)) <=
                         status->contentsRect().width(),
                     text);
    }

    void noSearchThreadBeforeTheFirstCheckNeedsOne() {
        QVERIFY(!editor->liveCheck()->searchStarted());
        paint(2, {0, 1});                              // still no block
        editor->Text2()->setText(QStringLiteral("7")); // the limit alone
        paint(4, {10});                                // a lone block
        // The direct comparison is deliberate: a lone block can never be cleared, and this answer
        // must be there as soon as the click returns.
        QCOMPARE(outcome(), QStringLiteral("Unsolvable in 99"));
        QVERIFY(!editor->liveCheck()->searchStarted());
        paint(4, {12});
        QVERIFY(editor->liveCheck()->searchStarted());
        QTRY_COMPARE(outcome(), QStringLiteral("Clears in 1 of 7"));
        // Half the cores go to the search and at least one thread is used: 8 cores give 4 threads,
        // and a single core gives 0, which is raised to 1.
        QCOMPARE(editor->liveCheck()->threads(), std::max(1, availableCores() / 2));
    }

    void anOrdinaryLevelAnswersWithinATenthOfASecond() {
        paint(4, {0, 1}); // the search thread is started and waiting
        QTRY_VERIFY(!checking());
        const qint64 ms =
            msToAnswer([this] { editor->pasteListing(listingOf(kOrdinary, "20")); }, 1000);
        qInfo("ordinary level answered in %lld ms", static_cast<long long>(ms));
        // If the wait runs out, the label still says that the check is running, so this comparison
        // fails before the time limit is looked at.
        QCOMPARE(outcome(), QStringLiteral("Clears in 18 of 20"));
#if defined(QUORVIX_SANITIZED_BUILD)
        // The search itself runs about ten times slower under the sanitizers.
        QVERIFY2(ms < 1000, "an answer within 100 ms of the edit, sanitizers aside");
#else
        QVERIFY2(ms < 100, "an answer within 100 ms of the edit");
#endif
    }

    void aSearchThatHitsTheBudgetShowsHowFarItProved() {
        // Past the quick first search's budget: the full search must take over and get further.
        SolveOptions quick;
        // The same limit of 99 as in the editor below, so that the two depths differ through
        // memory and threads and not through the length they search for.
        quick.moveLimit = 99;
        quick.threads = 1;
        quick.memoryBudget = LiveCheck::kQuickBudget;
        const int quickDepth = solve(Board::fromPicture(kDense), quick).provenDepth;
        // Replaces the editor from init() with one whose check may use 32 MiB, little enough for
        // this level to run out before the proof is complete.
        open(std::size_t(32) << 20);
        editor->pasteListing(listingOf(kDense, "99"));
        QTRY_VERIFY_WITH_TIMEOUT(!checking(), 30000);
        QVERIFY2(outcome().startsWith(QStringLiteral("Unproven past ")), qPrintable(outcome()));
        bool number = false;
        // "Unproven past " is 14 characters long, so the number starts at index 14. The flag tells
        // a real number from the 0 that toInt() returns on failure.
        const int depth = outcome().mid(14).toInt(&number);
        QVERIFY(number && depth > quickDepth && depth < 99);
        QVERIFY(moves().isEmpty());
        QVERIFY(!menuAction("Set Max to Shortest")->isEnabled());
    }

    void aNewEditStopsTheRunningSearch() {
        editor->pasteListing(listingOf(kDense, "99"));
        QTRY_COMPARE_WITH_TIMEOUT(outcome(), QStringLiteral("Checking\u2026"), 500);
        QVERIFY(moves().isEmpty());
        // The pause lets the quick first search end and the full one get under way, so the edit
        // that follows has to stop the long-running search.
        QTest::qWait(300);
        QVERIFY(checking());
        const qint64 ms =
            msToAnswer([this] { editor->pasteListing(listingOf(kOneMove, "5")); }, 5000);
        qInfo("a new edit stopped the dense search and answered in %lld ms",
              static_cast<long long>(ms));
        QCOMPARE(outcome(), QStringLiteral("Clears in 1 of 5"));
        // The stop itself must take under 50 ms; the margin is for a loaded machine.
        QVERIFY2(ms < 150, "the old search stops at once");
    }

    void paintingStaysImmediateDuringADenseProof() {
        // A busy machine makes gaps of its own, so each try first measures the same painting on
        // a board that needs no search. A wait on the solver shows in every try; noise does not.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            editor->pasteListing(listingOf(kEmpty, "99"));
            // The empty board gets the same stone and blank paints but never a block, so its gaps
            // come from the machine and from painting alone.
            const Gaps quiet = paintWhileTicking(500);
            editor->pasteListing(listingOf(kDense, "99"));
            QTRY_COMPARE_WITH_TIMEOUT(outcome(), QStringLiteral("Checking\u2026"), 500);
            const Gaps busy = paintWhileTicking(1500);
            qInfo("try %d: %d paints during a dense proof, longest paint %lld us, longest event "
                  "gap %lld us (%lld us without a search)",
                  attempt, busy.paints, static_cast<long long>(busy.longestPaintUs),
                  static_cast<long long>(busy.longestGapUs),
                  static_cast<long long>(quiet.longestGapUs));
            // 1500 ms at one paint per 150 ms allows about ten paints. Fewer than eight means that
            // the timers were held up too often for the figures to count. This check and the two
            // below end the test at once; only a long gap earns another try.
            QVERIFY(busy.paints >= 8);
            QVERIFY(checking());
            QCOMPARE(outcome(), QStringLiteral("Checking\u2026"));
            // The timer asks for 5 ms; 20 ms leaves room for scheduling, yet any wait on the
            // solver, whose searches each run far longer, would stand out.
            if (busy.longestGapUs < 20000 || busy.longestGapUs <= quiet.longestGapUs + 5000)
                return;
        }
        QFAIL("an event waited 20 ms or more on the solver in three tries");
    }
};

// Supplies main() with a QApplication, which the widgets need. The test class is declared in a
// source file and uses Q_OBJECT, so the generated moc code has to be included here, after the
// class, or its slots could not be found.
QTEST_MAIN(EditorAidsTest)
#include "editor_aids_test.moc"
