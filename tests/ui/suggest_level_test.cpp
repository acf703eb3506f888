#include "board_grid.h"
#include "board_view.h"
#include "constraints.h"
#include "editor_actions.h"
#include "editor_fixture.h"
#include "fake_host.h"
#include "form1.h"
#include "level_suggester.h"
#include "listing.h"
#include "live_check.h"
#include "solver.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QUndoStack>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace quorvix;
using quorvix::testing::FakeHost;

namespace {

// Walls and stones to keep; two blocks of A and of B, which any 6-move level here needs
// to be placed anew.
constexpr const char* kLayout = "#......#"
                                ".s..#..."
                                "...#...s"
                                "#.A....."
                                "..s..A#."
                                "....#..B"
                                ".#....s."
                                "...##B..";
// So crowded that no level needing 60 moves is found in the seconds a test waits.
constexpr const char* kCrowded = "#s#s#s#s"
                                 "s#s#s#s#"
                                 "#s#s#s#s"
                                 "A.B..A.B"
                                 "........"
                                 "s#s#s#s#"
                                 "#s#s#s#s"
                                 "s#s#s#s#";

int countOf(const Board& board, TileCode tile) {
    int n = 0;
    for (int i = 0; i < Board::kCells; ++i)
        n += board.at(i) == tile;
    return n;
}

} // namespace

class SuggestLevelTest : public QObject {
    Q_OBJECT

    FakeHost* host = nullptr;
    EditorFixture editor;

    LevelSuggester* suggester() const { return editor->levelSuggester(); }
    QString outcome() const { return editor->label(6)->text(); }
    QString moves() const { return editor->label(7)->text(); }
    void load(const char* picture, const char* max) {
        editor->pasteListing(formatListing("Mine", Board::fromPicture(picture), max, "GKMW"));
        QCOMPARE(editor->board(), Board::fromPicture(picture));
    }
    void pressSuggest() {
        editor->grid()->setFocus();
        QTest::keyClick(editor->grid(), Qt::Key_G, Qt::ControlModifier);
    }
    QAction* unique() const { return editor->actions().suggestUnique(); }
    // The shortest solution of the board within Max, as the live check finds it.
    SolveResult proof(int max) const {
        SolveOptions o;
        o.moveLimit = max;
        return solve(editor->board(), o);
    }

  private slots:
    void init() {
        // What the program remembers starts empty, in a folder of the suite's own.
        host = editor.start<FakeHost>();
        QVERIFY(editor.active());
    }
    void cleanup() { editor.reset(); }

    void theMenuOffersItAfterSetMaxToShortest() {
        const QList<QAction*> actions = editor->contextMenu()->actions();
        const auto found = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
            return action->text() == QStringLiteral("Suggest Level");
        });
        QVERIFY(found != actions.end() && found != actions.begin());
        const int at = static_cast<int>(found - actions.begin());
        QCOMPARE(actions[at - 1]->text(), QStringLiteral("Set Max to Shortest"));
        QCOMPARE(actions[at]->text(), QStringLiteral("Suggest Level"));
        QCOMPARE(actions[at]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
        QCOMPARE(actions[at + 1]->text(), QStringLiteral("Unique"));
        QVERIFY(actions[at + 1]->isCheckable());
    }

    void theUniqueChoiceIsRememberedFromRunToRun() {
        QVERIFY(!unique()->isChecked());
        unique()->trigger();
        QVERIFY(unique()->isChecked());
        host = editor.restart<FakeHost>();
        QVERIFY(unique()->isChecked());
        unique()->trigger();
        host = editor.restart<FakeHost>();
        QVERIFY(!unique()->isChecked());
    }

    void theUniqueChoiceGivesLevelsWithASingleShortestSolution() {
        unique()->setChecked(true);
        for (const char* max : {"5", "7"}) {
            load(kLayout, max);
            for (int run = 0; run < 3; ++run) {
                const Board before = editor->board();
                pressSuggest();
                QTRY_VERIFY_WITH_TIMEOUT(!suggester()->running(), 15000);
                QVERIFY2(!suggester()->offer(), max);
                QVERIFY(editor->board() != before);
                const SolveResult result = proof(std::atoi(max));
                QVERIFY(result.solved());
                QCOMPARE(static_cast<int>(result.moves.size()), std::atoi(max));
                QCOMPARE(result.shortestSolutions, std::uint64_t{1});
            }
        }
    }

    void itPlacesTheBlocksAnewAsOneUndoStep() {
        load(kLayout, "6");
        const Board before = editor->board();
        const int steps = editor->undoStack()->count();
        pressSuggest();
        QVERIFY(suggester()->running());
        QCOMPARE(outcome(), QStringLiteral("Suggesting\u2026"));
        QCOMPARE(moves(), QStringLiteral("6 moves, 0 s"));
        QTRY_VERIFY_WITH_TIMEOUT(!suggester()->running(), 15000);
        const Board after = editor->board();
        QVERIFY(after != before);
        for (int i = 0; i < Board::kCells; ++i)
            if (before.at(i) == Wall || before.at(i) == Stone)
                QCOMPARE(after.at(i), before.at(i));
        QCOMPARE(blockCounts(after), blockCounts(before));
        QCOMPARE(countOf(after, Wall) + countOf(after, Stone),
                 countOf(before, Wall) + countOf(before, Stone));
        QVERIFY(!likeBlocksTouch(after));
        QCOMPARE(editor->undoStack()->count(), steps + 1);
        QTRY_COMPARE(outcome(), QStringLiteral("Clears in 6 of 6"));
        QCOMPARE(editor->Text2()->text(), QStringLiteral("6"));
        editor->undoStack()->undo();
        QCOMPARE(editor->board(), before);
    }

    void anEditOrEscapeStopsIt_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("a paint") << false;
        QTest::newRow("Escape") << true;
    }
    void anEditOrEscapeStopsIt() {
        QFETCH(bool, escape);
        load(kCrowded, "60");
        pressSuggest();
        QVERIFY(suggester()->running());
        Board expected = editor->board();
        const int steps = editor->undoStack()->count();
        if (escape) {
            QTest::keyClick(editor.get(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(editor->option(2), Qt::LeftButton);
            QTest::mouseClick(editor->Picture1(36), Qt::LeftButton);
            expected.set(36, Wall);
        }
        QVERIFY(!suggester()->running());
        QCOMPARE(editor->undoStack()->count(), steps + (escape ? 0 : 1));
        // The live check takes its lines back, and nothing comes of the stopped search.
        QTRY_VERIFY(outcome() != QStringLiteral("Suggesting\u2026"));
        QTest::qWait(500);
        QCOMPARE(editor->board(), expected);
        QCOMPARE(editor->undoStack()->count(), steps + (escape ? 0 : 1));
        QVERIFY(outcome() != QStringLiteral("Suggesting\u2026"));
    }

    void nothingFoundInTimeOffersTheNearestAsOneUndoStep_data() {
        QTest::addColumn<bool>("unique");
        QTest::newRow("any") << false;
        QTest::newRow("unique") << true;
    }
    void nothingFoundInTimeOffersTheNearestAsOneUndoStep() {
        QFETCH(bool, unique);
        this->unique()->setChecked(unique);
        load(kCrowded, "60");
        suggester()->setTimeLimit(0.4);
        const int steps = editor->undoStack()->count();
        pressSuggest();
        QTRY_VERIFY_WITH_TIMEOUT(!suggester()->running(), 10000);
        // The board's own check is back at once, the offer beside it; the board is untouched.
        QVERIFY(outcome() != QStringLiteral("Suggesting…"));
        const QString check = QStringLiteral("Clears in %1 of 60").arg(proof(60).moves.size());
        QTRY_COMPARE(outcome(), check);
        QCOMPARE(editor->board(), Board::fromPicture(kCrowded));
        QCOMPARE(editor->undoStack()->count(), steps);
        QMessageBox* offer = suggester()->offer();
        QVERIFY(offer && offer->isVisible());
        QVERIFY(!offer->isModal());
        const QRegularExpressionMatch said =
            QRegularExpression(QStringLiteral("^Nearest: (\\d+) moves\\. Use it\\?$"))
                .match(offer->text());
        QVERIFY2(said.hasMatch(), qPrintable(offer->text()));
        QVERIFY2(offer->informativeText().endsWith(QStringLiteral("Ctrl+G again keeps looking.")),
                 qPrintable(offer->informativeText()));
        const int nearest = said.captured(1).toInt();
        QVERIFY(nearest < 60);

        const auto buttons = offer->buttons();
        const auto use = std::find_if(buttons.begin(), buttons.end(), [](QAbstractButton* b) {
            return b->text() == QStringLiteral("Use It");
        });
        QVERIFY(use != buttons.end());
        QTest::mouseClick(*use, Qt::LeftButton);
        QTRY_VERIFY(!suggester()->offer());
        QCOMPARE(editor->undoStack()->count(), steps + 1);
        const SolveResult result = proof(60);
        QVERIFY(result.solved());
        QCOMPARE(static_cast<int>(result.moves.size()), nearest);
        if (unique)
            QCOMPARE(result.shortestSolutions, std::uint64_t{1});
        QCOMPARE(blockCounts(editor->board()), blockCounts(Board::fromPicture(kCrowded)));
        QTRY_COMPARE(outcome(), QStringLiteral("Clears in %1 of 60").arg(nearest));
        editor->undoStack()->undo();
        QCOMPARE(editor->board(), Board::fromPicture(kCrowded));
    }

    void theOfferKeepsLookingOnTheSameKeyAndAnEditTakesItAway() {
        load(kCrowded, "60");
        suggester()->setTimeLimit(0.3);
        pressSuggest();
        QTRY_VERIFY_WITH_TIMEOUT(suggester()->offer() != nullptr, 10000);
        QMessageBox* offer = suggester()->offer();
        offer->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(offer));
        QTest::keyClick(offer, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(suggester()->running());
        QVERIFY(!suggester()->offer());
        QTRY_VERIFY_WITH_TIMEOUT(suggester()->offer() != nullptr, 10000);
        const int steps = editor->undoStack()->count();
        QTest::mouseClick(editor->option(2), Qt::LeftButton);
        QTest::mouseClick(editor->Picture1(36), Qt::LeftButton);
        QVERIFY(!suggester()->offer());
        QCOMPARE(editor->undoStack()->count(), steps + 1);
    }

    void aLevelThatCannotBeMadeIsRefusedAtOnce_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("says");
        QTest::newRow("Max no number") << QString::fromLatin1(kLayout) << QStringLiteral("ab")
                                       << QStringLiteral("Max must be 1 or more");
        QTest::newRow("Max zero") << QString::fromLatin1(kLayout) << QStringLiteral("0")
                                  << QStringLiteral("Max must be 1 or more");
        QTest::newRow("no blocks") << QStringLiteral("#s") + QString(62, QLatin1Char('.'))
                                   << QStringLiteral("5") << QStringLiteral("a level needs blocks");
        QTest::newRow("a single block") << QStringLiteral("AAC") + QString(61, QLatin1Char('.'))
                                        << QStringLiteral("5") << QStringLiteral("a single BlockC");
    }
    void aLevelThatCannotBeMadeIsRefusedAtOnce() {
        QFETCH(QString, picture);
        QFETCH(QString, max);
        QFETCH(QString, says);
        load(picture.toLatin1().constData(), max.toLatin1().constData());
        const int steps = editor->undoStack()->count();
        pressSuggest();
        QVERIFY(!suggester()->running());
        QCOMPARE(outcome(), QStringLiteral("Cannot suggest"));
        QVERIFY2(editor->label(7)->toolTip().startsWith(says),
                 qPrintable(editor->label(7)->toolTip()));
        QCOMPARE(editor->undoStack()->count(), steps);
    }

    void itsWidestLinesFitTheirLabels() {
        for (const auto& [label, text] :
             {std::pair{6, "Suggesting\u2026"}, std::pair{6, "No level found"},
              std::pair{6, "Cannot suggest"}, std::pair{7, "99 moves, 10 s"}}) {
            QLabel* l = editor->label(label);
            QVERIFY2(l->fontMetrics().horizontalAdvance(QString::fromUtf8(text)) <=
                         l->contentsRect().width(),
                     text);
        }
    }
};

QTEST_MAIN(SuggestLevelTest)
#include "suggest_level_test.moc"
