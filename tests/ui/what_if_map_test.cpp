#include "board_grid.h"
#include "board_view.h"
#include "boards.h"
#include "editor_fixture.h"
#include "fake_host.h"
#include "form1.h"
#include "listing.h"
#include "solver.h"
#include "what_if_map.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>

#include <memory>

using namespace quorvix;
using quorvix::testing::FakeHost;
using quorvix::testing::kDense;
using quorvix::testing::kNineteenMoves;
using quorvix::testing::kOneMove;
using quorvix::testing::kTwoMoves;

namespace {

// An upper bound for the polling waits, in milliseconds. They return as soon as the map is
// complete, so a generous value costs time only when a test fails.
constexpr int kMapMs = 20000;

// The limit is passed as text because that is how the listing holds it; title and password are the
// same for all boards here.
std::string listingOf(const char* picture, const char* limit) {
    return formatListing("WhatIf", Board::fromPicture(picture), limit, "BCDF");
}

// Asks Qt's accessibility interface rather than the widget, so the spoken words are tested apart
// from the tooltip, from which they may differ.
QString cellDescription(GridCell* cell) {
    return QAccessible::queryAccessibleInterface(cell)->text(QAccessible::Description);
}

} // namespace

class WhatIfMapTest : public QObject {
    Q_OBJECT

    FakeHost* host = nullptr;
    EditorFixture editor;

    WhatIfMap& map() { return *editor->whatIfMap(); }
    QAction* showAction() const {
        for (QAction* a : editor->contextMenu()->actions())
            if (a->text() == QLatin1String("Show What If"))
                return a;
        // A missing entry ends as nullptr. indexOf() then gives -1, so the order check in the
        // first test fails before anything dereferences the pointer.
        return nullptr;
    }
    void pressCtrlI() { QTest::keyClick(editor->grid(), Qt::Key_I, Qt::ControlModifier); }

  private slots:
    void init() {
        host = editor.start<FakeHost>();
        QVERIFY(editor.active());
        editor->grid()->setFocus();
    }
    void cleanup() { editor.reset(); }

    void ctrlIOrTheMenuShowsAndHidesTheMap() {
        const QList<QAction*> actions = editor->contextMenu()->actions();
        // After the existing aids, before the pack's entries.
        const auto setMax = std::find_if(actions.begin(), actions.end(), [](const QAction* a) {
            return a->text() == QStringLiteral("Set Max to Shortest");
        });
        QVERIFY(setMax != actions.end());
        QVERIFY(actions.indexOf(showAction()) > setMax - actions.begin());
        QVERIFY(actions.indexOf(showAction()) < actions.indexOf(actions.back()));
        QCOMPARE(showAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
        editor->pasteListing(listingOf(kOneMove, "4"));
        // Tooltip and description as they are without the map. Hiding it has to bring back exactly
        // these, not merely empty the notes.
        QStringList before;
        for (int i = 0; i < Board::kCells; ++i)
            before << editor->grid()->cell(i)->toolTip() + cellDescription(editor->grid()->cell(i));

        editor->option(2)->click(); // wall
        pressCtrlI();
        QVERIFY(map().isShown());
        QVERIFY(showAction()->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(map().complete(), kMapMs);
        QCOMPARE(editor->grid()->cell(5)->note(), QStringLiteral("1"));
        pressCtrlI();
        QVERIFY(!map().isShown());
        QVERIFY(!map().working());
        for (int i = 0; i < Board::kCells; ++i) {
            GridCell* cell = editor->grid()->cell(i);
            QCOMPARE(cell->note(), QString());
            QCOMPARE(cell->toolTip() + cellDescription(cell), before[i]);
        }
        showAction()->trigger(); // the menu entry does the same
        QVERIFY(map().isShown());
        showAction()->trigger();
        QVERIFY(!map().isShown());
    }

    // The note is the short mark in the cell, "words" the tooltip. In the last row Max is 1 and
    // the wall leaves 2 moves, so the spoken text adds "past Max" while the tooltip stays as it
    // is.
    void eachCellSaysWhatItsTileWouldDo_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("words");
        // What a screen reader hears: the board's own length only at the cell the map began at
        // (the marked one, cell 0 here), and a length past Max said to be.
        QTest::addColumn<QString>("spoken");
        const QString one = QString::fromLatin1(kOneMove);
        QTest::newRow("a wall out of the way") << one << "4" << 2 << 5 << "1"
                                               << "Wall here: clears in 1; now 1"
                                               << "Wall here: clears in 1";
        QTest::newRow("a wall between them") << one << "4" << 2 << 1 << "2"
                                             << "Wall here: clears in 2; now 1"
                                             << "Wall here: clears in 2";
        // Cell 0 is where the map began, so here the spoken text keeps "; now 1", which the other
        // rows drop.
        QTest::newRow("a wall over a block") << one << "4" << 2 << 0 << "\u00d7"
                                             << "Wall here: could no longer be cleared; now 1"
                                             << "Wall here: could no longer be cleared; now 1";
        // Painting a tile over itself leaves the note empty, but the tooltip still has to say that
        // nothing would change.
        QTest::newRow("blank where it is blank") << one << "4" << 1 << 9 << ""
                                                 << "Blank here: no change; now 1"
                                                 << "Blank here: no change";
        QTest::newRow("a third A beside the pair") << one << "4" << 4 << 3 << "1"
                                                   << "BlockA here: clears in 1; now 1"
                                                   << "BlockA here: clears in 1";
        // Past Max, as the live check looks.
        QTest::newRow("past Max") << QString::fromLatin1(kTwoMoves) << "1" << 2 << 27 << "2"
                                  << "Wall here: clears in 2; now 2"
                                  << "Wall here: clears in 2, past Max";
    }
    void eachCellSaysWhatItsTileWouldDo() {
        QFETCH(QString, level);
        QFETCH(QString, limit);
        QFETCH(int, option);
        QFETCH(int, cell);
        QFETCH(QString, note);
        QFETCH(QString, words);
        QFETCH(QString, spoken);
        // The temporary byte arrays live until the end of this statement, so both pointers stay
        // valid while the listing is built from them.
        editor->pasteListing(listingOf(level.toLatin1().constData(), limit.toLatin1().constData()));
        editor->option(option)->click();
        pressCtrlI();
        QTRY_VERIFY_WITH_TIMEOUT(map().complete(), kMapMs);
        GridCell* c = editor->grid()->cell(cell);
        QCOMPARE(c->note(), note);
        QCOMPARE(c->toolTip(), words);
        QCOMPARE(cellDescription(c), spoken);
    }

    // The map's number for a cell is the proof of the painted board on its own.
    void theNumbersAreThoseOfSeparateProofs() {
        editor->pasteListing(listingOf(kNineteenMoves, "20"));
        editor->option(3)->click(); // stone
        // Marks a cell in the middle, so the map begins elsewhere than at cell 0; where it begins
        // must not alter the numbers.
        editor->grid()->setFocusedCell(36);
        pressCtrlI();
        QTRY_VERIFY_WITH_TIMEOUT(map().complete(), kMapMs);
        const Board board = Board::fromPicture(kNineteenMoves);
        for (int cell : {0, 20, 27, 36, 44, 50, 63}) {
            Board painted = board;
            painted.set(cell, Stone);
            SolveOptions options;
            // Far above the listing's Max of 20, because the map also reports lengths past Max.
            // With 20 here, a stone that lengthens the solution beyond it would give a different
            // outcome.
            options.moveLimit = 99;
            const SolveResult want = solve(painted, options);
            const std::optional<SolveResult> have = map().proof(cell);
            QVERIFY(have);
            // Status and length are compared, not the moves themselves, since a board may have
            // several equally short solutions.
            QCOMPARE(have->status, want.status);
            QCOMPARE(have->moves.size(), want.moves.size());
            if (want.solved())
                QCOMPARE(editor->grid()->cell(cell)->note(), QString::number(want.moves.size()));
        }
    }

    // A paint, a new palette tile or a new Max stops the work and starts again; hiding the
    // map leaves no work behind.
    void anEditOrAPaletteChangeStartsAgain() {
        // A board heavy enough that its map is still being worked out after 100 ms, so the edit
        // below arrives in the middle of the work.
        editor->pasteListing(listingOf(kDense, "99"));
        pressCtrlI();
        QTest::qWait(100);
        QVERIFY(map().working());
        QVERIFY(!map().complete());
        editor->pasteListing(listingOf(kOneMove, "4")); // an edit
        QTRY_VERIFY_WITH_TIMEOUT(map().complete(), kMapMs);
        QCOMPARE(editor->grid()->cell(1)->toolTip(),
                 QStringLiteral("Blank here: no change; now 1"));
        QCOMPARE(editor->grid()->cell(0)->note(), QStringLiteral("\u00d7"));

        editor->option(2)->click(); // a new palette tile
        // The click itself must drop the finished map. Otherwise the wait below could pass at once
        // on the old tile's results.
        QVERIFY(!map().complete());
        QTRY_VERIFY_WITH_TIMEOUT(map().complete(), kMapMs);
        QCOMPARE(editor->grid()->cell(1)->toolTip(),
                 QStringLiteral("Wall here: clears in 2; now 1"));

        // Option 1 paints blank, so the click on cell 2 removes one of the two A blocks and the
        // one left over cannot be cleared.
        editor->option(1)->click();
        editor->cellClick(2); // a paint: one A left
        QTRY_VERIFY_WITH_TIMEOUT(map().complete(), kMapMs);
        QCOMPARE(editor->grid()->cell(5)->toolTip(),
                 QStringLiteral("Blank here: no change; now unsolvable"));

        editor->pasteListing(listingOf(kDense, "99"));
        QTest::qWait(100);
        QVERIFY(map().working());
        pressCtrlI();
        // The running proofs end within milliseconds; nothing they still finish is shown.
        QTRY_VERIFY_WITH_TIMEOUT(!map().working(), 1000);
        // Gives late results time to be delivered, so that the empty notes prove they were dropped
        // and not just still on their way.
        QTest::qWait(100);
        for (int i = 0; i < Board::kCells; ++i)
            QCOMPARE(editor->grid()->cell(i)->note(), QString());
    }
};

QTEST_MAIN(WhatIfMapTest)
#include "what_if_map_test.moc"
