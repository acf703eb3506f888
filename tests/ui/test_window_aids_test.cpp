#include "board_grid.h"
#include "board_view.h"
#include "boards.h"
#include "editor_fixture.h"
#include "fake_host.h"
#include "form1.h"
#include "form2.h"
#include "paint_board.h"
#include "play_outcome.h"
#include "slide.h"
#include "solution_player.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace quorvix;
using quorvix::testing::FakeHost;
using quorvix::testing::kOneMove;
using quorvix::testing::kTwoMoves;
using quorvix::testing::paintBoard;

namespace {

// Cleared in 3 at the fewest: up, right, down.
constexpr const char* kThreeMoves = "A......#"
                                    "..#....."
                                    "........"
                                    "...B...."
                                    "........"
                                    "s......."
                                    "......B."
                                    "A.......";

// Directions as letters, "LU" for left then up.
int directionOf(QChar c) {
    switch (c.toLatin1()) {
    case 'L': return Left;
    case 'R': return Right;
    case 'U': return Up;
    default: return Down;
    }
}

} // namespace

// What the test window says after play, and taking tilts back.
class TestWindowAidsTest : public QObject {
    Q_OBJECT

    FakeHost* host = nullptr;
    EditorFixture editor;

    void setLevel(const char* picture, const QString& moveLimit) {
        paintBoard(*editor, picture);
        editor->Text2()->setText(moveLimit);
    }
    Form2& openTest() {
        editor->testLevel();
        return *editor.testWindow();
    }
    static void play(Form2& f, const QString& tilts) {
        for (QChar c : tilts)
            f.tilt(directionOf(c));
    }
    static QString shown(Form2& f) {
        return f.outcome()->isVisible() ? f.outcome()->text() : QString();
    }

  private slots:
    void init() {
        host = editor.start<FakeHost>();
        QVERIFY(editor.exposed());
    }
    void cleanup() { editor.reset(); }

    void theBoardSaysHowThePlayEnded_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("tilts");
        QTest::addColumn<QString>("outcome"); // empty: nothing over the board
        const QString two = QString::fromLatin1(kTwoMoves);
        QTest::newRow("cleared") << two << "9"
                                 << "LU"
                                 << "Cleared in 2";
        QTest::newRow("cleared with the last move") << two << "2"
                                                    << "LU"
                                                    << "Cleared in 2";
        QTest::newRow("moves run out") << two << "1"
                                       << "L"
                                       << "No moves left";
        QTest::newRow("refused tilts after the end change nothing") << two << "1"
                                                                    << "LUR"
                                                                    << "No moves left";
        QTest::newRow("blocks and moves left") << two << "9"
                                               << "L"
                                               << "";
        QTest::newRow("tilts on the empty board keep the count")
            << QString::fromLatin1(kOneMove) << "5"
            << "LRL"
            << "Cleared in 1";
        QTest::newRow("no tilt yet") << two << "0"
                                     << ""
                                     << "";
    }
    void theBoardSaysHowThePlayEnded() {
        QFETCH(QString, level);
        QFETCH(QString, limit);
        QFETCH(QString, tilts);
        QFETCH(QString, outcome);
        setLevel(level.toLatin1().constData(), limit);
        Form2& f = openTest();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(shown(f), QString());
        play(f, tilts);
        QCOMPARE(shown(f), outcome);
        if (outcome.isEmpty())
            return;
        // Over the board, whole, in its middle; clicks and the right button still reach the
        // window under it.
        QRect board;
        for (int i = 0; i < Board::kCells; ++i)
            board |= f.Picture1(i)->geometry();
        const QRect box = f.outcome()->geometry();
        QVERIFY(board.contains(box));
        QVERIFY((box.center() - board.center()).manhattanLength() <= 2);
        QVERIFY(f.outcome()->fontMetrics().horizontalAdvance(outcome) <=
                f.outcome()->contentsRect().width());
        QCOMPARE(f.childAt(box.center()), static_cast<QWidget*>(f.Picture1(27)));
        QVERIFY(!f.outcome()->focusPolicy());

        // Gone at Reload Level, and at a fresh copy.
        QTest::mouseClick(f.command(5), Qt::LeftButton);
        QCOMPARE(shown(f), QString());
        play(f, tilts);
        QCOMPARE(shown(f), outcome);
        f.activate();
        QCOMPARE(shown(f), QString());
    }

    void backspaceAndCtrlZTakeBackTiltsOneByOne_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("focusedButton"); // CommandN, 0 for the board
        QTest::newRow("Backspace on the board") << int(Qt::Key_Backspace) << 0 << 0;
        QTest::newRow("Ctrl+Z on the board") << int(Qt::Key_Z) << int(Qt::ControlModifier) << 0;
        QTest::newRow("Backspace on Reload Level") << int(Qt::Key_Backspace) << 0 << 5;
        QTest::newRow("Ctrl+Z on Up") << int(Qt::Key_Z) << int(Qt::ControlModifier) << 2;
    }
    void backspaceAndCtrlZTakeBackTiltsOneByOne() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, focusedButton);
        setLevel(kTwoMoves, QStringLiteral("07"));
        Form2& f = openTest();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QWidget* target = focusedButton ? static_cast<QWidget*>(f.command(focusedButton))
                                        : static_cast<QWidget*>(f.grid());
        target->setFocus();
        auto stepBack = [&] {
            QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        };
        const Board start = f.board();
        f.tilt(Left);
        const Board afterLeft = f.board();
        f.tilt(Up);
        QVERIFY(!f.board().hasBlocks());
        QCOMPARE(shown(f), QStringLiteral("Cleared in 2"));

        stepBack();
        QCOMPARE(f.board(), afterLeft);
        QCOMPARE(int(f.maxt()), 6);
        QCOMPARE(int(f.last()), int(Left));
        QCOMPARE(f.Label1()->text(), QStringLiteral("Max: 6"));
        QCOMPARE(f.Label1()->x(), f.centredLabelLeft());
        QCOMPARE(shown(f), QString());
        QCOMPARE(f.Picture1(56)->tile(), BlockA); // the cells show it too

        stepBack();
        QCOMPARE(f.board(), start);
        QCOMPARE(int(f.maxt()), 7);
        QCOMPARE(int(f.last()), int(NoDirection));
        QCOMPARE(f.Label1()->text(), QStringLiteral("Max: 07")); // the text as typed
        QCOMPARE(f.tiltsMade(), 0);

        stepBack(); // nothing further back
        QCOMPARE(f.board(), start);
        QCOMPARE(int(f.maxt()), 7);
        QCOMPARE(f.board(), editor->board());

        // Every direction is free again, and the next step back takes back the new tilt only.
        QVERIFY(f.turn(Up));
        QVERIFY(f.turn(Left));
        stepBack();
        QCOMPARE(int(f.last()), int(Up));
        QCOMPARE(int(f.maxt()), 6);
        // Reload Level forgets the tilts.
        QTest::mouseClick(f.command(5), Qt::LeftButton);
        QVERIFY(f.turn(Down));
        QTest::mouseClick(f.command(5), Qt::LeftButton);
        stepBack();
        QCOMPARE(int(f.maxt()), 7);
        QCOMPARE(f.board(), start);
        QVERIFY(host->messages.empty());
    }

    // Play Solution at a pace a person can follow: about half a second from the end of one
    // played tilt to the start of the next; a key in that pause ends the playing there.
    void playSolutionPausesBetweenItsTilts() {
        setLevel(kThreeMoves, QStringLiteral("4"));
        Form2& f = openTest();
        QElapsedTimer clock;
        clock.start();
        QList<qint64> starts; // when each played tilt began
        host->duringWait = [&] {
            if (f.turnRunning() && starts.size() == f.tiltsMade())
                starts << clock.elapsed();
        };
        f.solutionMenu()->findChild<QAction*>(QStringLiteral("playSolutionAction"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!f.solution().playing() && !f.solution().searching(), 20000);
        QVERIFY(!f.board().hasBlocks());
        QCOMPARE(starts.size(), 3);
        for (int i = 1; i < starts.size(); ++i) {
            const qint64 gap = starts[i] - starts[i - 1];
            qInfo("pause before played tilt %d: %lld ms", i + 1, static_cast<long long>(gap));
            QVERIFY2(gap >= SolutionPlayer::kStepPauseMs - 50 && gap < 3000,
                     "about half a second between played tilts");
        }
        QCOMPARE(shown(f), QStringLiteral("Cleared in 3"));

        QTest::mouseClick(f.command(5), Qt::LeftButton);
        starts.clear();
        f.solutionMenu()->findChild<QAction*>(QStringLiteral("playSolutionAction"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(f.tiltsMade() == 1, 20000);
        QTest::keyClick(&f, Qt::Key_A);
        QTest::qWait(50); // far less than the pause: the playing ends at once
        QVERIFY(!f.solution().playing());
        QTest::qWait(SolutionPlayer::kStepPauseMs + 100);
        QCOMPARE(f.tiltsMade(), 1);
        QCOMPARE(int(f.maxt()), 3);
    }

    void aStepBackDuringATurnIsRefused() {
        setLevel(kTwoMoves, QStringLiteral("9"));
        Form2& f = openTest();
        f.tilt(Left);
        const Board afterLeft = f.board();
        bool asked = false;
        host->duringWait = [&] {
            if (f.turnRunning() && !asked) {
                asked = true;
                f.stepBack();
            }
        };
        f.tilt(Right);
        QVERIFY(asked);
        QCOMPARE(int(f.maxt()), 7);
        QCOMPARE(int(f.last()), int(Right));
        QCOMPARE(f.tiltsMade(), 2);
        host->duringWait = nullptr;
        f.stepBack();
        QCOMPARE(f.board(), afterLeft);
    }
};

QTEST_MAIN(TestWindowAidsTest)
#include "test_window_aids_test.moc"
