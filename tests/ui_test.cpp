/*
 * Runs the editor and its test window with real Qt mouse and key events, and checks layout,
 * painting, saving, tilting and input that arrives in the middle of a turn. The editor is built on
 * a RecordingHost, which keeps the real clipboard and pauses but records messages and program ends
 * instead of carrying them out. A turn waits inside the click that started it while events are
 * still handled, so a test that must look or act during the wait sets up a DuringTurn first and
 * then clicks. Host and editor are made anew for each test, host first, and torn down in reverse.
 */
#include "form1.h"
#include "form2.h"
#include "listing.h"
#include "qt_host.h"
#include "twips.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using namespace quorvix;

namespace {

// The real host (clipboard, clock, event loop) with the two calls a test can't let through:
// a modal box would block, and ending the program would end the test run.
class RecordingHost : public QtHost {
  public:
    struct Message {
        std::string text;
        int style;
        std::string title;
    };
    std::vector<Message> messages;
    // When set, the copy fails before it reaches QtHost, so the clipboard keeps its old text and
    // the editor sees a failed save.
    bool clipboardBroken = false;
    int endCalls = 0;

    void showMessage(const std::string& text, int style, const std::string& title) override {
        messages.push_back({text, style, title});
    }
    bool setClipboardText(const std::string& text) override {
        return !clipboardBroken && QtHost::setClipboardText(text);
    }
    // Counts the call and ends a pause that is under way, so a turn interrupted by Exit returns
    // soon instead of waiting out its time.
    void endProgram() override {
        ++endCalls;
        leavePause();
    }
};

// Reads the tiles from the cells on display, not from f.board(), so a comparison shows what the
// user would see at that moment.
Board boardOf(const Form2& f) {
    Board b;
    for (int i = 0; i < Board::kCells; ++i)
        b.set(i, f.Picture1(i)->tile());
    return b;
}

// Runs `action` every few milliseconds while a turn pauses.
class DuringTurn {
  public:
    // The timer fires only while events are handled, which during a test's click means inside the
    // turn's pauses. A pause of 0.1 s leaves room for about twenty calls, so an action that must
    // happen once needs its own flag.
    explicit DuringTurn(std::function<void()> action) : action_(std::move(action)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { action_(); });
        timer_.start(5);
    }

  private:
    std::function<void()> action_;
    // Declared after action_ and therefore destroyed before it, so the timer cannot call a
    // function that is already gone.
    QTimer timer_;
};

} // namespace

class UiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingHost> host;
    // Holds a reference to the host, so it must be destroyed first. The member order sees to that,
    // and cleanup() does the same explicitly.
    std::unique_ptr<Form1> editor;

    // Option k paints tile k - 1: 1 is blank, 2 wall, 3 stone, and 4 to 6 are blocks A to C. The
    // option stays selected afterwards.
    void paint(int option, std::initializer_list<int> cells) {
        QTest::mouseClick(editor->option(option), Qt::LeftButton);
        for (int i : cells)
            QTest::mouseClick(editor->Picture1(i), Qt::LeftButton);
    }
    // The window must exist by the time the click returns. Opening it also copies the editor's
    // board and move limit, so both have to be set before this call.
    Form2& openTest() {
        QTest::mouseClick(editor->Command4(), Qt::LeftButton);
        Form2* f = editor->testWindow();
        Q_ASSERT(f);
        return *f;
    }
    // Sets the text directly instead of typing it, which lets a test put in things such as "ab" or
    // "-3". The texts used here have at most two characters, the field's limit.
    void setMoveLimit(const QString& text) { editor->Text2()->setText(text); }

  private slots:
    void init() {
        host = std::make_unique<RecordingHost>();
        editor = std::make_unique<Form1>(*host);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    }
    void cleanup() {
        editor.reset();
        host.reset();
    }

    void windowsHaveTheirFixedInnerAreaAndTitle() {
        QCOMPARE(editor->windowTitle(), QStringLiteral("Quorvix Level Editor"));
        // geometry() leaves out the window frame, so this is the inner area in screen coordinates.
        QCOMPARE(editor->geometry(), QRect(179, 136, 411, 151));
        QCOMPARE(editor->minimumSize(), editor->maximumSize());
        QVERIFY(!(editor->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(editor->windowFlags() & Qt::WindowMaximizeButtonHint));
        Form2& f = openTest();
        QCOMPARE(f.windowTitle(), QStringLiteral("Test Level"));
        QCOMPARE(f.geometry(), QRect(212, 312, 326, 161));
        QCOMPARE(f.minimumSize(), f.maximumSize());
    }

    void gridAndPaletteAreLaidOutByLoad() {
        for (Form1* w : {editor.get()}) {
            for (int i = 0; i < Board::kCells; ++i) {
                TileCell* c = w->Picture1(i);
                QCOMPARE(c->objectName(), QStringLiteral("Picture1(%1)").arg(i));
                // Cells are numbered row by row, eight to a row: cell 9 is column 1, row 1, and
                // sits at (21, 21).
                QCOMPARE(c->pos(), QPoint(3 + 18 * (i % 8), 3 + 18 * (i / 8)));
                QVERIFY(c->geometry().right() < px(2340)); // left of the line
            }
        }
        // Three numberings run side by side here: option 4 has its picture in Picture5, and that
        // picture shows tile 3.
        for (int k = 1; k <= 6; ++k) {
            QRadioButton* o = editor->option(k);
            QCOMPARE(o->geometry(), QRect(160, 8 + 23 * (k - 1), 17, 23));
            auto* pic = editor->findChild<TileCell*>(QStringLiteral("Picture%1").arg(k + 1));
            QVERIFY(pic);
            QCOMPARE(pic->geometry(), QRect(177, o->y() + 3, 16, 16));
            QCOMPARE(int(pic->tile()), k - 1);
        }
        Form2& f = openTest();
        // The same 18-pixel step as in the editor, but from a margin of 8 instead of 3.
        for (int i = 0; i < Board::kCells; ++i)
            QCOMPARE(f.Picture1(i)->pos(), QPoint(8 + 18 * (i % 8), 8 + 18 * (i / 8)));
    }

    void everyCaptionFitsItsControl() {
        Form2& f = openTest();
        // The casts give both windows one type, without which the braced list would not compile.
        for (QWidget* w : {static_cast<QWidget*>(editor.get()), static_cast<QWidget*>(&f)}) {
            for (QLabel* l : w->findChildren<QLabel*>()) {
                if (l->text().isEmpty())
                    continue;
                // A caption is measured in the label's own font against the room inside its frame,
                // so a font that comes out wider on some system fails here instead of being cut
                // off.
                QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(),
                         qPrintable(l->objectName()));
                QVERIFY2(l->fontMetrics().height() <= l->contentsRect().height(),
                         qPrintable(l->objectName()));
            }
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 4 <= b->width(),
                         qPrintable(b->objectName()));
                QVERIFY2(b->fontMetrics().height() <= b->height(), qPrintable(b->objectName()));
            }
        }
        for (QLineEdit* e : {editor->Text1(), editor->Text2(), editor->Text3()})
            QVERIFY2(e->fontMetrics().height() + 4 <= e->height(), qPrintable(e->objectName()));
        // The field takes two digits, so the width is checked with a two-digit text and 6 pixels
        // to spare.
        QVERIFY(editor->Text2()->fontMetrics().horizontalAdvance(QStringLiteral("88")) + 6 <=
                editor->Text2()->width());
    }

    void paintingFollowsTheSelectedOptionAndClearEmpties() {
        paint(2, {0, 9});
        QCOMPARE(editor->board().at(0), Wall);
        QCOMPARE(editor->Picture1(0)->tile(), Wall);
        paint(1, {0});
        QCOMPARE(editor->board().at(0), Blank);
        paint(6, {63});
        // A click on a palette picture selects nothing.
        QTest::mouseClick(editor->findChild<TileCell*>(QStringLiteral("Picture3")), Qt::LeftButton);
        // Picture3 belongs to option 2, so a picture that did select its tile would have moved the
        // choice away from 6.
        QVERIFY(editor->option(6)->isChecked());
        QCOMPARE(editor->board().at(63), BlockC);
        QCOMPARE(editor->board().at(9), Wall);
        QTest::mouseClick(editor->Command2(), Qt::LeftButton);
        QCOMPARE(editor->board(), Board{});
        for (int i = 0; i < Board::kCells; ++i)
            QCOMPARE(editor->Picture1(i)->tile(), Blank);
        // Clearing empties the board but must leave the title alone.
        QCOMPARE(editor->Text1()->text(), QStringLiteral("Level1_0"));
    }

    void tabOrderFollowsTheDesign() {
        const QStringList expected = {QStringLiteral("Text1"),    QStringLiteral("Text2"),
                                      QStringLiteral("Text3"),    QStringLiteral("Command1"),
                                      QStringLiteral("Command2"), QStringLiteral("Command4"),
                                      QStringLiteral("Command3"), QStringLiteral("Option1")};
        QWidget* w = editor->Text1();
        // The focus chain also holds widgets that Tab skips, so the inner loop steps on until it
        // meets one that takes Tab focus. It moves at least one step each time, or it would stay
        // on the widget just checked.
        for (const QString& name : expected) {
            QCOMPARE(w->objectName(), name);
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus));
        }
        Form2& f = openTest();
        QWidget* b = f.command(1);
        for (const char* name :
             {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6"}) {
            QCOMPARE(b->objectName(), QLatin1String(name));
            do
                b = b->nextInFocusChain();
            while (!(b->focusPolicy() & Qt::TabFocus));
        }
    }

    void fieldsRefuseCharactersPastTheirLimit() {
        editor->Text2()->clear();
        // The keys go through the field's input handling, which is where the third digit has to be
        // refused.
        QTest::keyClicks(editor->Text2(), QStringLiteral("123"));
        QCOMPARE(editor->Text2()->text(), QStringLiteral("12"));
        editor->Text3()->clear();
        QTest::keyClicks(editor->Text3(), QStringLiteral("BCDFG"));
        QCOMPARE(editor->Text3()->text(), QStringLiteral("BCDF"));
        editor->Text1()->clear();
        QTest::keyClicks(editor->Text1(), QStringLiteral("A rather long caption"));
        // All 21 characters stay: the title has no such short limit.
        QCOMPARE(editor->Text1()->text(), QStringLiteral("A rather long caption"));
    }

    void saveHasThreeOutcomes() {
        paint(4, {0, 1});
        paint(3, {63});
        // A known text, so that a save that copies nothing shows up as "before" still being there.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(editor->Command1(), Qt::LeftButton);
        Board expectedBoard;
        expectedBoard.set(0, BlockA);
        expectedBoard.set(1, BlockA);
        expectedBoard.set(63, Stone);
        // "4" and "GKMW" are what the untouched limit and password fields hold in a new editor.
        const std::string expected = formatListing("Level1_0", expectedBoard, "4", "GKMW");
        QCOMPARE(QGuiApplication::clipboard()->text().toStdString(), expected);
        // Two cells share a byte, one hex digit each. BlockA is tile 3, so cells 0 and 1 give $33
        // and the six blanks after them give three times $00.
        QVERIFY(expected.find(".db $33,$00,$00,$00\r\n") != std::string::npos);
        QCOMPARE(host->messages.size(), std::size_t(1));
        QCOMPARE(host->messages[0].text, std::string("Saved to Clipboard."));
        QCOMPARE(host->messages[0].title, std::string("Done."));

        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        editor->Text3()->setText(QStringLiteral("GKMO"));
        QTest::mouseClick(editor->Command1(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(host->messages.size(), std::size_t(2));
        QCOMPARE(host->messages[1].style, 64);
        QCOMPARE(host->messages[1].title, std::string("Stop!"));

        // Puts the accepted password back, so the broken clipboard is the one reason left for the
        // save to fail.
        editor->Text3()->setText(QStringLiteral("GKMW"));
        host->clipboardBroken = true;
        QTest::mouseClick(editor->Command1(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(host->messages.size(), std::size_t(3));
        // The wording of the failure is left open; it just must not claim success.
        QVERIFY(host->messages[2].text != "Saved to Clipboard.");
        QCOMPARE(host->messages[2].style, 64);
    }

    // The two ways of loading convert differently: activation drops the fraction while Reload
    // rounds, so ".6" gives 0 and then 1. A half goes to 0 both times, and text that is no number
    // counts as 0.
    void activationAndReloadConvertTheMoveLimit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("onActivate");
        QTest::addColumn<int>("onReload");
        QTest::newRow("whole") << QStringLiteral("4") << 4 << 4;
        QTest::newRow("leading zero") << QStringLiteral("07") << 7 << 7;
        QTest::newRow("half") << QStringLiteral(".5") << 0 << 0;
        QTest::newRow("six tenths") << QStringLiteral(".6") << 0 << 1;
        QTest::newRow("negative") << QStringLiteral("-3") << -3 << -3;
        QTest::newRow("not a number") << QStringLiteral("ab") << 0 << 0;
        QTest::newRow("empty") << QString() << 0 << 0;
    }
    void activationAndReloadConvertTheMoveLimit() {
        QFETCH(QString, text);
        QFETCH(int, onActivate);
        QFETCH(int, onReload);
        setMoveLimit(text);
        paint(3, {5});
        Form2& f = openTest();
        QCOMPARE(int(f.maxt()), onActivate);
        QCOMPARE(int(f.last()), 0);
        // The label repeats the text as typed, not the number made from it: ".6" reads "Max: .6"
        // although the count is 0.
        QCOMPARE(f.Label1()->text(), QStringLiteral("Max: ") + text);
        QCOMPARE(f.board(), editor->board());
        QCOMPARE(f.Picture1(5)->tile(), Stone);
        QTest::mouseClick(f.command(5), Qt::LeftButton);
        QCOMPARE(int(f.maxt()), onReload);
        QCOMPARE(f.Label1()->text(), QStringLiteral("Max: ") + text);
        // A count of zero or below must refuse a tilt without counting further down, so -3 stays
        // -3.
        if (onReload <= 0) { // every tilt refused, nothing breaks
            QTest::mouseClick(f.command(1), Qt::LeftButton);
            QCOMPARE(f.board(), editor->board());
            QCOMPARE(int(f.maxt()), onReload);
        }
    }

    void labelShowsTheCountAndIsCentred() {
        setMoveLimit(QStringLiteral("07"));
        Form2& f = openTest();
        // Centres the label in the space right of x = 160, using the width with the window frame.
        // With a frame 326 wide and a label of 40 that gives (326 - 40 - 160) / 2 + 160 = 223.
        auto centred = [&f] {
            return (f.frameGeometry().width() - f.Label1()->width() - 160) / 2 + 160;
        };
        QCOMPARE(f.Label1()->text(), QStringLiteral("Max: 07"));
        QCOMPARE(f.Label1()->x(), centred());
        QCOMPARE(f.Label1()->y(), 8);
        // The board is empty, yet the tilt costs a move. From then on the label shows the count
        // itself, so "07" turns into "6" without the zero.
        QTest::mouseClick(f.command(3), Qt::LeftButton);
        QCOMPARE(f.Label1()->text(), QStringLiteral("Max: 6"));
        QCOMPARE(f.Label1()->x(), centred());
        // The label has to shrink with its text, or the centring would work with an outdated
        // width.
        QCOMPARE(f.Label1()->width(), f.Label1()->sizeHint().width());
    }

    void tiltRefusalsAndReload() {
        paint(4, {0});
        setMoveLimit(QStringLiteral("2"));
        Form2& f = openTest();
        QTest::mouseClick(f.command(3), Qt::LeftButton); // right
        QCOMPARE(f.board().at(7), BlockA);
        // A tilt in the direction of the last one is refused and must not cost a move.
        QTest::mouseClick(f.command(3), Qt::LeftButton); // same direction: refused
        QCOMPARE(int(f.maxt()), 1);
        QTest::mouseClick(f.command(4), Qt::LeftButton); // down
        QCOMPARE(f.board().at(63), BlockA);
        QCOMPARE(int(f.maxt()), 0);
        // A left tilt would carry the block from 63 to 56, so finding it still at 63 shows the
        // refusal.
        QTest::mouseClick(f.command(1), Qt::LeftButton); // out of moves
        QCOMPARE(f.board().at(63), BlockA);
        QCOMPARE(f.Label1()->text(), QStringLiteral("Max: 0"));
        QCOMPARE(editor->board().at(0), BlockA); // the editor's board is untouched
        QTest::mouseClick(f.command(5), Qt::LeftButton);
        QCOMPARE(f.board(), editor->board());
        QCOMPARE(int(f.maxt()), 2);
        // Reload also forgets the last direction, so the first tilt after it may go any way.
        QCOMPARE(int(f.last()), 0);
        QTest::mouseClick(f.command(6), Qt::LeftButton);
        QVERIFY(!f.isVisible());
    }

    void arrowKeysTiltOncePerPressOnWindowAndButtons_data() {
        QTest::addColumn<int>("focus"); // 0: the window itself, else CommandN
        QTest::addColumn<int>("modifiers");
        QTest::newRow("window") << 0 << int(Qt::NoModifier);
        QTest::newRow("Left button, shift") << 1 << int(Qt::ShiftModifier);
        QTest::newRow("Reload button, ctrl") << 5 << int(Qt::ControlModifier);
        QTest::newRow("Close button, alt") << 6 << int(Qt::AltModifier);
    }
    void arrowKeysTiltOncePerPressOnWindowAndButtons() {
        QFETCH(int, focus);
        QFETCH(int, modifiers);
        paint(4, {27});
        setMoveLimit(QStringLiteral("9"));
        Form2& f = openTest();
        // Activation copies the board and the count from the editor, so it has to be over before
        // the first tilt, or it could undo that tilt.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QWidget* target = focus == 0 ? static_cast<QWidget*>(&f) : f.command(focus);
        target->setFocus();
        const auto mods = Qt::KeyboardModifiers(modifiers);
        // The block starts at 27, row 3 and column 3, and goes to 24, 0, 7 and 63. Four tilts
        // count and the repeated one does not, so 9 moves become 5.
        QTest::keyClick(target, Qt::Key_Left, mods);
        QCOMPARE(int(f.maxt()), 8);
        QCOMPARE(f.board().at(24), BlockA);
        QTest::keyClick(target, Qt::Key_Left, mods); // repeat after the turn: refused
        QCOMPARE(int(f.maxt()), 8);
        QTest::keyClick(target, Qt::Key_Up, mods);
        QCOMPARE(f.board().at(0), BlockA);
        QTest::keyClick(target, Qt::Key_Right, mods);
        QCOMPARE(f.board().at(7), BlockA);
        QTest::keyClick(target, Qt::Key_Down, mods);
        QCOMPARE(f.board().at(63), BlockA);
        QCOMPARE(int(f.maxt()), 5);
        // A key that is no arrow changes nothing, and none of the keys may press the focused
        // button: on Close that would have hidden the window.
        QTest::keyClick(target, Qt::Key_A, mods);
        QCOMPARE(int(f.maxt()), 5);
        QVERIFY(f.isVisible());
    }

    void chainRemovalShowsEachSettledBoardDuringItsPause() {
        // Column 0 from the top: A . B B . A . C; tilted down the Bs meet, then the As.
        paint(4, {0, 40});
        paint(5, {16, 24});
        paint(6, {56});
        Form2& f = openTest();
        std::vector<Board> seen;
        std::vector<QImage> pictures;
        DuringTurn watch([&] {
            Board now = boardOf(f);
            // Keeps a board only when it differs from the last one seen, since the timer looks
            // many times in a pause. The check for a running turn leaves out the boards before and
            // after it.
            if (f.turnRunning() && (seen.empty() || seen.back() != now)) {
                seen.push_back(now);
                pictures.push_back(f.grab().toImage());
            }
        });
        QElapsedTimer clock;
        clock.start();
        // The click returns after the whole turn, so seen is complete and the clock covers all the
        // pauses.
        QTest::mouseClick(f.command(4), Qt::LeftButton);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 300, "three pauses of 0.1 s");
        QCOMPARE(seen.size(), std::size_t(3));
        auto column = [](const Board& b) {
            std::string s;
            for (int r = 0; r < 8; ++r)
                s += tileSymbol(b.at(0, r));
            return s;
        };
        // The Bs touch from the start but go only after the tilt has settled. Their gap lets the
        // upper A fall onto the lower one, and that pair goes in the next step.
        QCOMPARE(column(seen[0]), std::string("...ABBAC"));
        QCOMPARE(column(seen[1]), std::string(".....AAC"));
        QCOMPARE(column(seen[2]), std::string(".......C"));
        // The window really painted the first settled board: cell (0, 4) shows block B.
        const QImage cell = pictures[0].copy(8 + 1, 8 + 18 * 4 + 1, 16, 16);
        // Compares dark and light, not exact colours, pixel by pixel with the tile's picture. The
        // extra 1 in the copy's corner skips the cell's frame.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QCOMPARE(qGray(cell.pixel(x, y)) < 128, tilePixelBlack(BlockB, x, y));
        // A chain costs one move however many steps it takes: the starting 4 becomes 3.
        QCOMPARE(int(f.maxt()), 3);
    }

    void inputDuringATurnIsRefusedOrHeld() {
        paint(4, {0, 2});
        setMoveLimit(QStringLiteral("5"));
        Form2& f = openTest();
        bool sent = false;
        DuringTurn during([&] {
            // The timer fires again during the same pause and inside these nested clicks, so the
            // flag is set before the input is sent and keeps it from being sent twice.
            if (f.turnRunning() && !sent) {
                sent = true;
                QTest::mouseClick(f.command(4), Qt::LeftButton); // another tilt: refused
                QTest::keyClick(f.command(1), Qt::Key_Up);       // also refused
                QTest::mouseClick(f.command(5), Qt::LeftButton); // Reload Level: held
                QTest::mouseClick(f.command(6), Qt::LeftButton); // Close: held
                // Close must wait for the turn, so the window is still there. On failure QVERIFY
                // leaves just this function, but the test is still marked as failed.
                QVERIFY(f.isVisible());
            }
        });
        QTest::mouseClick(f.command(1), Qt::LeftButton);
        // Without this check the test could pass although no input had arrived during the turn.
        QVERIFY(sent);
        // The held reload ran after the turn: full moves, fresh board, then Close hid it.
        QCOMPARE(int(f.maxt()), 5);
        QCOMPARE(int(f.last()), 0);
        // The tilt brings the two As together and clears them, so a board equal to the editor's
        // shows that the reload ran afterwards and not before.
        QCOMPARE(f.board(), editor->board());
        QVERIFY(!f.isVisible());
    }

    void activationFromTheEditorCopiesAfresh() {
        setMoveLimit(QStringLiteral("3"));
        Form2& f = openTest();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Spends a move, so that a count back at 3 later proves a new copy was made.
        QTest::mouseClick(f.command(3), Qt::LeftButton);
        QCOMPARE(int(f.maxt()), 2);
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        paint(2, {10});
        QTest::qWait(600); // past the moment in which Test's own copy counts
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(int(f.maxt()), 3);
        QCOMPARE(int(f.last()), 0);
        QCOMPARE(f.board().at(10), Wall);
        QCOMPARE(f.Picture1(10)->tile(), Wall);
    }

    void exitDuringATurnEndsAtOnce() {
        paint(4, {0, 2});
        paint(5, {4, 6});
        Form2& f = openTest();
        bool pressed = false;
        DuringTurn during([&] {
            if (f.turnRunning() && !pressed) {
                pressed = true;
                // Exit is pressed in the other window while the turn is waiting; it reaches
                // endProgram(), which breaks off the pause.
                QTest::mouseClick(editor->Command3(), Qt::LeftButton);
            }
        });
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(f.command(1), Qt::LeftButton);
        QVERIFY(pressed);
        QCOMPARE(host->endCalls, 1);
        // Two full pauses would take at least 200 ms, so a time under 150 shows that the wait was
        // cut short.
        QVERIFY2(clock.elapsed() < 150,
                 "the turn (two pauses) stops waiting once the program ends");
        QCOMPARE(int(f.maxt()), 4); // the abandoned turn spent nothing
    }

    void closingTheEditorEndsTheProgram() {
        openTest();
        editor->close();
        // Exactly one call, even though the test window was open when the editor closed.
        QCOMPARE(host->endCalls, 1);
    }
};

// Supplies main() with a QApplication. The .moc file is included below because a class with
// Q_OBJECT that is defined in a .cpp file needs its generated code in the same place.
QTEST_MAIN(UiTest)
#include "ui_test.moc"
