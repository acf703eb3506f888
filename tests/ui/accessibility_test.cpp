#include "announcer.h"
#include "board_grid.h"
#include "board_view.h"
#include "editor_fixture.h"
#include "fake_host.h"
#include "form1.h"
#include "form2.h"
#include "live_check.h"
#include "paint_board.h"
#include "slide.h"
#include "solution_player.h"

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
        QCOMPARE(b->text(QAccessible::Name), QStringLiteral("Board"));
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

    // The focus moves from cell to cell as the marker does: once per arrow, none at an edge
    // (the cell is told again instead), the marked cell on entering the board, and none for a
    // click, where the screen reader takes the cell under the pointer itself.
    void theFocusFollowsTheMarkedCell() {
        editor->Text1()->setFocus();
        std::size_t from = heard.size();
        QTest::keyClick(editor->Text1(), Qt::Key_Backtab);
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
        from = heard.size();
        QTest::keyClick(grid(), Qt::Key_Up);
        QVERIFY(focusChildren(grid(), from).empty());
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Row 1, column 1: Blank"));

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
        QCOMPARE(spokenUntil(spoken, QStringLiteral("Clears in 1 of 4.")),
                 QStringLiteral("Row 1, column 3: BlockA. Clears in 1 of 4."));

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
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Clears in 1 of 5"));
        editor->Text2()->setText(QStringLiteral("05")); // the same answer: nothing is told
        editor->Text2()->setText(QStringLiteral("6"));
        QCOMPARE(nextSpoken(spoken), QStringLiteral("Clears in 1 of 6"));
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
        // A held key's refusals are told once, however often it repeats.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(f.grid(), Qt::Key_Up);
        QCOMPARE(nextSpoken(spoken), QStringLiteral("No moves left"));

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
