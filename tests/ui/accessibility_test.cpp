#include "announcer.h"
#include "board_grid.h"
#include "board_view.h"
#include "boards.h"
#include "editor_actions.h"
#include "editor_fixture.h"
#include "fake_host.h"
#include "form1.h"
#include "form2.h"
#include "level_suggester.h"
#include "listing.h"
#include "live_check.h"
#include "paint_board.h"
#include "slide.h"
#include "solution_player.h"
#include "what_if_map.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace quorvix;
using quorvix::testing::FakeHost;
using quorvix::testing::paintBoard;

namespace {

// What the windows told the accessibility layer, as a screen reader's bridge receives it.
struct Heard {
    QAccessible::Event type;
    QObject* object;
    int child;
};
std::vector<Heard> heard;

void record(QAccessibleEvent* event) {
    heard.push_back({event->type(), event->object(), event->child()});
}

// The focus children the board sent since `from`.
std::vector<int> focusChildren(const QObject* board, std::size_t from = 0) {
    std::vector<int> children;
    for (std::size_t i = from; i < heard.size(); ++i)
        if (heard[i].type == QAccessible::Focus && heard[i].object == board && heard[i].child >= 0)
            children.push_back(heard[i].child);
    return children;
}

// A tilt left clears the As; the wall keeps the Bs apart until they lie on the bottom row.
const char* const kPairs = "A.A....."
                           "........"
                           "B#.....B"
                           "........"
                           "........"
                           "........"
                           "........"
                           "........";

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

    FakeHost* host = nullptr;
    EditorFixture editor;

    BoardGrid* grid() const { return editor->grid(); }
    QAccessibleInterface* board() const { return QAccessible::queryAccessibleInterface(grid()); }

    void setLevel(const char* picture, const QString& moveLimit) {
        paintBoard(*editor, picture);
        editor->option(1)->click();
        editor->Text2()->setText(moveLimit);
    }
    // The next text the window's announcer speaks.
    static QString nextSpoken(QSignalSpy& spy) {
        const qsizetype before = spy.count();
        if (spy.count() == before && !spy.wait(10000))
            return QStringLiteral("(nothing)");
        return spy.at(before).at(0).toString();
    }
    // The texts spoken until one ends in `last`, joined: an answer from the background may come
    // with the paint's text or after it.
    static QString spokenUntil(QSignalSpy& spy, const QString& last) {
        QString told = nextSpoken(spy);
        while (!told.endsWith(last) && !told.endsWith(QStringLiteral("(nothing)")))
            told += QLatin1Char(' ') + nextSpoken(spy);
        return told;
    }
    Form2& openTest() {
        editor->testLevel();
        Form2* f = editor.testWindow();
        Q_ASSERT(f);
        return *f;
    }

  private slots:
    void init() {
        heard.clear();
        QAccessible::installUpdateHandler(record);
        // The events flow only while the platform's bridge is live, as with a screen reader.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
        host = editor.start<FakeHost>();
        QVERIFY(editor.active());
    }
    void cleanup() {
        editor.reset();
        QAccessible::installUpdateHandler(nullptr);
    }

    // The board reads as eight rows of eight cells, each named by place and tile, and each cell
    // finds its way back to the board and its own row and column.
    void theBoardIsAGridOfNamedCells() {
        setLevel(kPairs, QStringLiteral("4"));
        QAccessibleInterface* b = board();
        QVERIFY(b);
        QCOMPARE(b->text(QAccessible::Name), QStringLiteral("Board, 8 by 8"));
        QAccessibleTableInterface* table = b->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 8);
        QCOMPARE(table->columnCount(), 8);
        QCOMPARE(b->childCount(), 64);
        struct Case {
            int row, column;
            const char* name;
        };
        const Case cases[] = {{0, 0, "Row 1, column 1: BlockA"}, {0, 1, "Row 1, column 2: Blank"},
                              {2, 1, "Row 3, column 2: Wall"},   {2, 7, "Row 3, column 8: BlockB"},
                              {2, 0, "Row 3, column 1: BlockB"}, {7, 7, "Row 8, column 8: Blank"}};
        for (const Case& c : cases) {
            QAccessibleInterface* cell = table->cellAt(c.row, c.column);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), QLatin1String(c.name));
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(cell->object(), editor->Picture1(c.row * 8 + c.column));
            QCOMPARE(cell->parent()->object(), grid());
            QCOMPARE(b->indexOfChild(cell), c.row * 8 + c.column);
            QCOMPARE(b->child(c.row * 8 + c.column)->object(), cell->object());
            QAccessibleTableCellInterface* place = cell->tableCellInterface();
            QVERIFY(place);
            QCOMPARE(place->rowIndex(), c.row);
            QCOMPARE(place->columnIndex(), c.column);
            QCOMPARE(place->table()->object(), grid());
        }
        for (auto [row, column] : {std::pair{8, 0}, {0, 8}, {-1, 0}, {0, -1}})
            QVERIFY(!table->cellAt(row, column));
        QVERIFY(!b->child(64));
        QCOMPARE(b->indexOfChild(QAccessible::queryAccessibleInterface(editor->Text1())), -1);

        // Only the marked cell is focused, and only while the board has the focus.
        editor->Text1()->setFocus();
        QVERIFY(!b->focusChild());
        QVERIFY(!table->cellAt(0, 0)->state().focused);
        grid()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(b->focusChild()->object(), editor->Picture1(8));
        QVERIFY(table->cellAt(1, 0)->state().focused);
        QVERIFY(table->cellAt(1, 0)->state().focusable);
        QVERIFY(!table->cellAt(0, 0)->state().focused);
    }

    // The focus moves from cell to cell as the marker does: once per arrow or Home or End,
    // none at an edge (where nothing is told), the marked cell on entering the board,
    // and none for a click, where the screen reader takes the cell under the pointer itself.
    void theFocusFollowsTheMarkedCell() {
        editor->option(1)->setFocus();
        std::size_t from = heard.size();
        QTest::keyClick(editor->option(1), Qt::Key_Backtab);
        QVERIFY(grid()->hasFocus());
        QTRY_VERIFY(!focusChildren(grid(), from).empty());
        QCOMPARE(focusChildren(grid(), from), std::vector<int>{0});
        // The marked cell's focus comes after the board's own, so that it is the one that stays.
        auto lastFocus = std::find_if(heard.rbegin(), heard.rend(),
                                      [](const Heard& h) { return h.type == QAccessible::Focus; });
        QCOMPARE(lastFocus->object, grid());
        QCOMPARE(lastFocus->child, 0);

        QSignalSpy spoken(Announcer::of(editor.get()), &Announcer::spoken);
        from = heard.size();
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up})
            QTest::keyClick(grid(), key);
        QCOMPARE(focusChildren(grid(), from), (std::vector<int>{1, 9, 8, 0}));
        // At the edge nothing is told: no focus, no notification.
        from = heard.size();
        QTest::keyClick(grid(), Qt::Key_Up);
        QTest::keyClick(grid(), Qt::Key_Home);
        QVERIFY(focusChildren(grid(), from).empty());
        QVERIFY(!spoken.wait(Announcer::kMaxGatherMs + 200));
        QVERIFY(std::none_of(heard.begin() + static_cast<std::ptrdiff_t>(from), heard.end(),
                             [](const Heard& h) { return h.type == QAccessible::ObjectShow; }));
        // Home and End go to the row's ends, Ctrl+Home and Ctrl+End to the corners.
        const std::pair<QKeyCombination, int> moves[] = {{Qt::Key_End, 7},
                                                         {Qt::ControlModifier | Qt::Key_End, 63},
                                                         {Qt::Key_Home, 56},
                                                         {Qt::ControlModifier | Qt::Key_Home, 0}};
        from = heard.size();
        for (const auto& [key, cell] : moves) {
            QTest::keyClick(grid(), key.key(), key.keyboardModifiers());
            QCOMPARE(grid()->focusedCell(), cell);
        }
        QCOMPARE(focusChildren(grid(), from), (std::vector<int>{7, 63, 56, 0}));

        from = heard.size();
        QTest::mouseClick(editor->Picture1(33), Qt::LeftButton);
        QCOMPARE(grid()->focusedCell(), 33);
        QVERIFY(focusChildren(grid(), from).empty());
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Row 5, column 2: Blank"));
        // The notification goes out while the window is active.
        bool shown = false;
        for (const Heard& h : heard)
            shown |= h.type == QAccessible::ObjectShow && h.object == Announcer::of(editor.get());
        QVERIFY(shown);
    }

    // A click that brings the focus to the board from another control reads the cell once: the
    // screen reader takes it as the focus; the window tells it only when the click painted it.
    void aClickFromAnotherControlReadsTheCellOnce() {
        QSignalSpy spoken(Announcer::of(editor.get()), &Announcer::spoken);
        editor->Command4()->setFocus();
        QTest::mouseClick(editor->Picture1(9), Qt::LeftButton); // Blank on Blank
        QVERIFY(grid()->hasFocus());
        QVERIFY2(!spoken.wait(Announcer::kMaxGatherMs + 200),
                 qPrintable(spoken.isEmpty() ? QString() : spoken.first().first().toString()));
        editor->option(2)->click();
        editor->Command4()->setFocus();
        QTest::mouseClick(editor->Picture1(9), Qt::LeftButton); // a wall
        QCOMPARE(nextSpoken(spoken).section(QLatin1Char('.'), 0, 0),
                 QStringLiteral("Row 2, column 2: Wall"));
    }

    // Every way of painting tells the painted cells' new tiles; the live check's answer joins
    // them when it differs from the last one, and is never told twice in a row.
    void paintsAndTheCheckAreTold() {
        QSignalSpy spoken(Announcer::of(editor.get()), &Announcer::spoken);
        editor->option(4)->click(); // BlockA
        grid()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid(), Qt::Key_Space);
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Row 1, column 1: BlockA. Unsolvable in 99."));
        QTest::keyClick(grid(), Qt::Key_Space); // nothing to paint: the cell again, no answer
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Row 1, column 1: BlockA"));
        QTest::keyClick(grid(), Qt::Key_Right);
        QTest::keyClick(grid(), Qt::Key_Right);
        QTest::keyClick(grid(), Qt::Key_Space);
        QCOMPARE(spokenUntil(spoken, QStringLiteral("Clears in 1 of 4: Left.")),
                 QStringLiteral("Row 1, column 3: BlockA. Clears in 1 of 4: Left."));

        // A click on another cell, then a drag across two.
        QTest::mouseClick(editor->Picture1(12), Qt::LeftButton);
        const QString click = nextSpoken(spoken);
        QVERIFY2(click.startsWith(QStringLiteral("Row 2, column 5: BlockA")), qPrintable(click));
        QTest::mousePress(editor->Picture1(20), Qt::LeftButton);
        QTest::mouseMove(editor->Picture1(21));
        QTest::mouseRelease(editor->Picture1(21), Qt::LeftButton);
        const QString drag = nextSpoken(spoken);
        QVERIFY2(
            drag.startsWith(QStringLiteral("Row 3, column 5: BlockA. Row 3, column 6: BlockA")),
            qPrintable(drag));

        // An undo is told for the focused cell, where the drag began; the answer only when it
        // changes.
        QTRY_VERIFY(editor->liveCheck()->state() != LiveCheck::State::Checking);
        editor->undoStack()->setIndex(1);
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Row 3, column 5: Blank. Unsolvable in 99."));
        editor->Text2()->setText(QStringLiteral("5")); // a lone block: the same answer, untold
        editor->undoStack()->setIndex(2);              // two blocks in row 1 again
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Clears in 1 of 5: Left"));
        editor->Text2()->setText(QStringLiteral("05")); // the same answer: nothing is told
        editor->Text2()->setText(QStringLiteral("6"));
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Clears in 1 of 6: Left"));
    }

    // Suggest Level says its start once and then its end: the suggested board's verdict, why
    // none can be made, or (none found) the box that offers the nearest.
    void suggestLevelSaysItsStartAndItsEnd() {
        QSignalSpy spoken(Announcer::of(editor.get()), &Announcer::spoken);
        setLevel(quorvix::testing::kRowEnds, QStringLiteral("1"));
        QTRY_VERIFY(editor->liveCheck()->state() != LiveCheck::State::Checking);
        spoken.wait(Announcer::kMaxGatherMs + 200); // the paints and their answers
        spoken.clear();
        editor->suggestLevel();
        const QString told = spokenUntil(spoken, QStringLiteral("shortest solutions"));
        QVERIFY2(told.startsWith(QStringLiteral("Suggesting a level of 1 move\u2026")),
                 qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("Suggested: clears in 1 of 1, ")), qPrintable(told));
        QCOMPARE(told.count(QStringLiteral("Suggesting")), 1);

        editor->Text2()->setText(QStringLiteral("0"));
        spoken.wait(Announcer::kMaxGatherMs + 200);
        spoken.clear();
        editor->suggestLevel();
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Cannot suggest: Max must be 1 or more"));

        editor->Text2()->setText(QStringLiteral("60"));
        spoken.wait(Announcer::kMaxGatherMs + 200);
        spoken.clear();
        editor->levelSuggester()->setTimeLimit(0.2);
        editor->suggestLevel();
        // Without a level, the box that offers the nearest is what a screen reader reads.
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Suggesting a level of 60 moves\u2026"));
        QTRY_VERIFY_WITH_TIMEOUT(editor->findChild<QWidget*>(QStringLiteral("NearestOffer")),
                                 10000);
    }

    // What a command did is told once, through the window's one announcer; the focused cell's
    // own news gives way to the command's words.
    void everyResultIsToldOnce() {
        QSignalSpy spoken(Announcer::of(editor.get()), &Announcer::spoken);
        auto settle = [&] {
            QTRY_VERIFY(editor->liveCheck()->state() != LiveCheck::State::Checking);
            spoken.wait(Announcer::kMaxGatherMs + 200);
            spoken.clear();
        };
        auto first = [&](const QString& text) { return text.section(QStringLiteral(". "), 0, 0); };
        editor->option(4)->click(); // BlockA
        grid()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid(), Qt::Key_Space);
        settle();
        editor->actions().undo()->trigger();
        QCOMPARE(first(nextSpoken(spoken)), QStringLiteral("Undo: row 1, column 1 back to Blank"));
        settle();
        editor->actions().redo()->trigger();
        QCOMPARE(first(nextSpoken(spoken)), QStringLiteral("Redo: row 1, column 1 to BlockA"));
        settle();

        Board twin;
        twin.set(0, BlockA);
        twin.set(7, BlockA);
        editor->pasteListing(formatListing("Twin", twin, "9", "GKMW"));
        QCOMPARE(first(nextSpoken(spoken)), QStringLiteral("Pasted Twin, Max 9"));
        settle();
        editor->actions().undo()->trigger(); // a level's texts and board at once
        QCOMPARE(
            first(nextSpoken(spoken)),
            QStringLiteral(
                "Undo: row 1, column 8 back to Blank, Caption back to Level1_0, Max back to 4"));
        editor->actions().redo()->trigger();
        settle();
        editor->setMaxToShortest();
        QCOMPARE(first(nextSpoken(spoken)), QStringLiteral("Max set to 1"));
        settle();

        editor->copyPicture();
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Picture copied"));
        editor->actions().showWhatIf()->trigger();
        QCOMPARE(first(nextSpoken(spoken)), QStringLiteral("What-if map on"));
        QTRY_VERIFY_WITH_TIMEOUT(editor->whatIfMap()->complete(), 20000);
        spoken.wait(Announcer::kMaxGatherMs + 200);
        QCOMPARE(spoken.count() > 0 ? spoken.last().first().toString().count(
                                          QStringLiteral("What-if map complete"))
                                    : 0,
                 1);
        spoken.clear();
        editor->actions().showWhatIf()->trigger();
        QCOMPARE(nextSpoken(spoken), QStringLiteral("What-if map off"));

        // The caption's warning as it comes and as it goes.
        editor->Text1()->setText(QStringLiteral("; Twin"));
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Caption reads as a comment"));
        editor->Text1()->setText(QStringLiteral("Twin"));
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Caption warning gone"));
    }

    // The what-if map changes every cell's words at once, twice over (while they are checked,
    // then with the board's own length). Told as 64 changes each time, they flood a screen
    // reader, which then drops what comes next, the window's notifications among them: the
    // words are read when asked for, and no cell tells of their change.
    void theWhatIfMapDoesNotFloodTheReader() {
        setLevel(kPairs, QStringLiteral("4"));
        editor->option(2)->click(); // wall
        grid()->setFocus();
        const std::size_t from = heard.size();
        editor->actions().showWhatIf()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(editor->whatIfMap()->complete(), 20000);
        QCoreApplication::processEvents();
        int cellChanges = 0;
        for (std::size_t i = from; i < heard.size(); ++i)
            cellChanges += heard[i].type == QAccessible::DescriptionChanged &&
                           heard[i].object->parent() == grid();
        QCOMPARE(cellChanges, 0);
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(grid()->cell(12));
        QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("Wall here: clears in 2"));
        editor->actions().showWhatIf()->trigger();
    }

    // Each completed tilt tells what vanished and what is left, and the board's description the
    // moves and blocks left; a refused tilt tells why, once for a run of the same refusal; the
    // second call of one press (the window and the focused button both see the key) tells nothing.
    void tiltsAndRefusalsAreTold() {
        setLevel(kPairs, QStringLiteral("3"));
        Form2& f = openTest();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QSignalSpy spoken(Announcer::of(&f), &Announcer::spoken);
        QAccessibleInterface* board = QAccessible::queryAccessibleInterface(f.grid());
        QCOMPARE(board->text(QAccessible::Description), QStringLiteral("Max: 3, 4 blocks left"));

        struct Step {
            const char* name;
            Qt::Key key;
            bool onButton; // pressed with the Left button focused
            const char* told;
        };
        const Step steps[] = {
            {"left, on a button", Qt::Key_Left, true, "Left: 2 blocks vanished, 2 left. Max: 2."},
            {"left again", Qt::Key_Left, false, "Left again is not allowed"},
            {"down", Qt::Key_Down, false, "Down: no block vanished, 2 left. Max: 1."},
            {"right, the last move", Qt::Key_Right, false,
             "Right: 2 blocks vanished. Cleared. Max: 0."},
        };
        for (const Step& s : steps) {
            QWidget* target = s.onButton ? static_cast<QWidget*>(f.command(1)) : f.grid();
            target->setFocus();
            QTest::keyClick(target, s.key);
            QCOMPARE(nextSpoken(spoken), QLatin1String(s.told));
        }
        QCOMPARE(board->text(QAccessible::Description), QStringLiteral("Max: 0, no blocks left"));
        // A held key's refusals are told once, however often it repeats, with the word on
        // how the play ended that the board shows.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(f.grid(), Qt::Key_Up);
        QCOMPARE(nextSpoken(spoken), QStringLiteral("No moves left. Cleared in 3"));

        QTest::keyClick(f.grid(), Qt::Key_Backspace); // the last tilt taken back
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Tilt taken back. Max: 1, 2 blocks left"));
        QCOMPARE(board->text(QAccessible::Description), QStringLiteral("Max: 1, 2 blocks left"));

        f.command(5)->click(); // Reload Level
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Level reloaded. Max: 3"));
        QCOMPARE(board->text(QAccessible::Description), QStringLiteral("Max: 3, 4 blocks left"));
    }

    // The aids say their moves: the hint its direction, the playing its solution and then each
    // tilt, down to "Cleared".
    void theSolutionAidsSayTheirMoves() {
        setLevel(".A.A...."
                 "........"
                 "........"
                 "........"
                 "........"
                 "........"
                 "........"
                 "........",
                 QStringLiteral("4"));
        Form2& f = openTest();
        QSignalSpy spoken(Announcer::of(&f), &Announcer::spoken);
        f.solutionMenu()->findChild<QAction*>(QStringLiteral("showHintAction"))->trigger();
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Hint: Left."));
        f.solutionMenu()->findChild<QAction*>(QStringLiteral("playSolutionAction"))->trigger();
        QCOMPARE(spokenUntil(spoken, QStringLiteral("Cleared. Max: 3.")),
                 QStringLiteral("Solution: Left. Left: 2 blocks vanished. Cleared. Max: 3."));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
