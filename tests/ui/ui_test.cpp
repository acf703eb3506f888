#include "board_grid.h"
#include "board_view.h"
#include "editor_fixture.h"
#include "form1.h"
#include "form2.h"
#include "listing.h"
#include "qt_host.h"
#include "twips.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolTip>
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
    bool clipboardBroken = false;
    int endCalls = 0;

    void showMessage(const std::string& text, int style, const std::string& title) override {
        messages.push_back({text, style, title});
    }
    bool setClipboardText(const std::string& text) override {
        return !clipboardBroken && QtHost::setClipboardText(text);
    }
    void endProgram() override {
        ++endCalls;
        leavePause();
    }
};

Board boardOf(const Form2& f) {
    Board b;
    for (int i = 0; i < Board::kCells; ++i)
        b.set(i, f.Picture1(i)->tile());
    return b;
}

// Runs `action` every few milliseconds while a turn pauses.
class DuringTurn {
  public:
    explicit DuringTurn(std::function<void()> action) : action_(std::move(action)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { action_(); });
        timer_.start(5);
    }

  private:
    std::function<void()> action_;
    QTimer timer_;
};

} // namespace

class UiTest : public QObject {
    Q_OBJECT

    RecordingHost* host = nullptr;
    EditorFixture editor;

    void paint(int option, std::initializer_list<int> cells) {
        QTest::mouseClick(editor->option(option), Qt::LeftButton);
        for (int i : cells)
            QTest::mouseClick(editor->Picture1(i), Qt::LeftButton);
    }
    Form2& openTest() {
        QTest::mouseClick(editor->Command4(), Qt::LeftButton);
        Form2* f = editor.testWindow();
        Q_ASSERT(f);
        return *f;
    }
    void setMoveLimit(const QString& text) { editor->Text2()->setText(text); }

  private slots:
    void init() {
        host = editor.start<RecordingHost>();
        QVERIFY(editor.exposed());
    }
    void cleanup() { editor.reset(); }

    void windowsHaveTheirFixedInnerAreaAndTitle() {
        QCOMPARE(editor->windowTitle(), QStringLiteral("Quorvix Level Editor"));
        // The inner area is the design's; the menu bar above it makes the window taller.
        const int bar = editor->menuBar()->height();
        QVERIFY(bar > 0);
        QCOMPARE(editor->geometry(), QRect(179, 136, 411, 151 + bar));
        QCOMPARE(editor->innerArea()->geometry(), QRect(0, bar, 411, 151));
        QCOMPARE(editor->menuBar()->geometry(), QRect(0, 0, 411, bar));
        QCOMPARE(editor->minimumSize(), editor->maximumSize());
        QVERIFY(!(editor->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(editor->windowFlags() & Qt::WindowMaximizeButtonHint));
        Form2& f = openTest();
        QCOMPARE(f.windowTitle(), QStringLiteral("Test Level"));
        QCOMPARE(f.geometry(), QRect(212, 312 + bar, 326, 161)); // still just below the editor
        QCOMPARE(f.minimumSize(), f.maximumSize());
    }

    void gridAndPaletteAreLaidOutByLoad() {
        for (Form1* w : {editor.get()}) {
            for (int i = 0; i < Board::kCells; ++i) {
                TileCell* c = w->Picture1(i);
                QCOMPARE(c->objectName(), QStringLiteral("Picture1(%1)").arg(i));
                QCOMPARE(c->pos(), QPoint(3 + 18 * (i % 8), 3 + 18 * (i / 8)));
                QVERIFY(c->geometry().right() < px(2340)); // left of the line
            }
        }
        for (int k = 1; k <= 6; ++k) {
            QRadioButton* o = editor->option(k);
            QCOMPARE(o->geometry(), QRect(160, 8 + 23 * (k - 1), 17, 23));
            auto* pic = editor->findChild<TileCell*>(QStringLiteral("Picture%1").arg(k + 1));
            QVERIFY(pic);
            QCOMPARE(pic->geometry(), QRect(177, o->y() + 3, 16, 16));
            QCOMPARE(int(pic->tile()), k - 1);
        }
        Form2& f = openTest();
        for (int i = 0; i < Board::kCells; ++i)
            QCOMPARE(f.Picture1(i)->pos(), QPoint(8 + 18 * (i % 8), 8 + 18 * (i / 8)));
    }

    // A newcomer can't tell the pictures apart: a button and its picture show the kind's name
    // when the pointer rests on them, and the button still has no caption.
    void paletteShowsEachKindsNameOnHover_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("name");
        const char* names[] = {"Blank", "Wall", "Stone", "Block A", "Block B", "Block C"};
        for (int k = 1; k <= 6; ++k)
            QTest::newRow(names[k - 1]) << k << QString::fromLatin1(names[k - 1]);
    }
    void paletteShowsEachKindsNameOnHover() {
        QFETCH(int, option);
        QFETCH(QString, name);
        QRadioButton* button = editor->option(option);
        auto* picture = editor->findChild<TileCell*>(QStringLiteral("Picture%1").arg(option + 1));
        QVERIFY(picture);
        QCOMPARE(int(picture->tile()), option - 1);
        QCOMPARE(button->text(), QString());
        for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(picture)}) {
            QToolTip::hideText();
            const QPoint at = w->rect().center();
            QHelpEvent hover(QEvent::ToolTip, at, w->mapToGlobal(at));
            QApplication::sendEvent(w, &hover);
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), name);
        }
        QToolTip::hideText();
    }

    void everyCaptionFitsItsControl() {
        Form2& f = openTest();
        for (QWidget* w : {static_cast<QWidget*>(editor.get()), static_cast<QWidget*>(&f)}) {
            for (QLabel* l : w->findChildren<QLabel*>()) {
                if (l->text().isEmpty())
                    continue;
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
        QVERIFY(editor->option(6)->isChecked());
        QCOMPARE(editor->board().at(63), BlockC);
        QCOMPARE(editor->board().at(9), Wall);
        QTest::mouseClick(editor->Command2(), Qt::LeftButton);
        QCOMPARE(editor->board(), Board{});
        for (int i = 0; i < Board::kCells; ++i)
            QCOMPARE(editor->Picture1(i)->tile(), Blank);
        QCOMPARE(editor->Text1()->text(), QStringLiteral("Level1_0"));
    }

    // The board (the cells' one tab stop) comes first and has the focus when a window opens, so
    // that Space right after Test tilts nothing and arrow keys in the editor change no option.
    void focusStartsOnTheBoardAndFollowsTheTabOrder() {
        auto walk = [](QWidget* from, std::initializer_list<const char*> expected) {
            QWidget* w = from;
            for (const char* name : expected) {
                QCOMPARE(w->objectName(), QLatin1String(name));
                do
                    w = w->nextInFocusChain();
                while (!(w->focusPolicy() & Qt::TabFocus));
            }
        };
        QCOMPARE(editor->focusWidget(), editor->grid()); // right after show()
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        QCOMPARE(QApplication::focusWidget(), editor->grid());
        // As the window reads: the board, the palette (its selected tile the one stop), the
        // fields, the buttons.
        walk(editor->grid(), {"Grid", "Option1", "Text1", "Text2", "Text3", "Command1", "Command2",
                              "Command4", "Command3", "Grid"});
        editor->option(4)->click();
        walk(editor->grid(), {"Grid", "Option4", "Text1"});
        editor->option(1)->click();
        QTest::keyClick(editor->grid(), Qt::Key_Down);
        QVERIFY(editor->option(1)->isChecked());

        Form2& f = openTest();
        QCOMPARE(f.focusWidget(), static_cast<QWidget*>(f.grid()));
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.grid()));
        walk(f.grid(), {"Grid", "Command1", "Command2", "Command3", "Command4", "Command5",
                        "Command6", "Grid"});
        QTest::keyClick(f.grid(), Qt::Key_Space);
        QCOMPARE(int(f.maxt()), 4);
        // A reopened window starts on the board again.
        f.command(6)->setFocus();
        QTest::keyClick(f.command(6), Qt::Key_Space); // Close
        QVERIFY(!f.isVisible());
        openTest();
        QCOMPARE(f.focusWidget(), static_cast<QWidget*>(f.grid()));
    }

    // Every control where the design puts it, in pixels at 15 twips each; a width of 0 marks a
    // control that sizes itself, whose left is its own rule.
    void everyControlSitsWhereTheDesignPutsIt_data() {
        QTest::addColumn<bool>("inTestWindow");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        struct Row {
            bool test;
            const char* name;
            int left, top, width, height;
        };
        const Row rows[] = {
            {false, "Picture1(0)", 50, 50, 270, 270}, // sized to the framed picture
            {false, "Option1", 2400, 120, 255, 350},    {false, "Label3", 3120, 0, 1215, 255},
            {false, "Text1", 3120, 240, 1215, 285},     {false, "Label4", 3120, 600, 375, 255},
            {false, "Text2", 3120, 840, 375, 285},      {false, "Label5", 3600, 600, 735, 255},
            {false, "Text3", 3600, 840, 735, 285},      {false, "Command1", 3120, 1200, 1215, 255},
            {false, "Command2", 3120, 1440, 1215, 255}, {false, "Command4", 3120, 1680, 1215, 255},
            {false, "Command3", 3120, 1920, 1215, 255}, {false, "Picture8", 4440, 240, 1560, 720},
            {false, "Label1", 4440, 1080, 1560, 255},   {false, "Label2", 4440, 1320, 1560, 255},
            {false, "Label6", 4440, 1560, 1560, 255},   {false, "Label7", 4440, 1800, 1560, 255},
            {false, "Line1", 2340, 0, 15, 2295},        {true, "Picture1(0)", 120, 120, 270, 270},
            {true, "Label1", 3480, 120, 0, 195},        {true, "Command1", 2640, 720, 615, 495},
            {true, "Command2", 3240, 720, 855, 255},    {true, "Command4", 3240, 960, 855, 255},
            {true, "Command3", 4080, 720, 615, 495},    {true, "Command5", 2580, 1680, 2175, 255},
            {true, "Command6", 2580, 1920, 2175, 255},  {true, "Line1", 2400, 0, 15, 2415},
        };
        for (const Row& r : rows)
            QTest::addRow("%s %s", r.test ? "test" : "editor", r.name)
                << r.test << QString::fromLatin1(r.name) << QRect(r.left, r.top, r.width, r.height);
    }
    void everyControlSitsWhereTheDesignPutsIt() {
        QFETCH(bool, inTestWindow);
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QWidget* window = inTestWindow ? static_cast<QWidget*>(&openTest()) : editor.get();
        QList<QWidget*> found = window->findChildren<QWidget*>(name);
        QCOMPARE(found.size(), 1);
        QWidget* w = found[0];
        const QPoint at =
            w->mapTo(inTestWindow ? window : editor->innerArea(), QPoint(0, 0)); // under the menus
        if (twips.width() == 0) {
            QCOMPARE(at.y(), px(twips.top()));
            QCOMPARE(w->size(), w->sizeHint());
            return;
        }
        QCOMPARE(QRect(at, w->size()),
                 twipRect(twips.left(), twips.top(), twips.width(), twips.height()));
    }

    void fieldsRefuseCharactersPastTheirLimit() {
        editor->Text2()->clear();
        QTest::keyClicks(editor->Text2(), QStringLiteral("123"));
        QCOMPARE(editor->Text2()->text(), QStringLiteral("12"));
        editor->Text3()->clear();
        QTest::keyClicks(editor->Text3(), QStringLiteral("BCDFG"));
        QCOMPARE(editor->Text3()->text(), QStringLiteral("BCDF"));
        editor->Text1()->clear();
        QTest::keyClicks(editor->Text1(), QStringLiteral("A rather long caption"));
        QCOMPARE(editor->Text1()->text(), QStringLiteral("A rather long caption"));
    }

    void saveHasThreeOutcomes() {
        paint(4, {0, 1});
        paint(3, {63});
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(editor->Command1(), Qt::LeftButton);
        Board expectedBoard;
        expectedBoard.set(0, BlockA);
        expectedBoard.set(1, BlockA);
        expectedBoard.set(63, Stone);
        const std::string expected = formatListing("Level1_0", expectedBoard, "4", "GKMW");
        QCOMPARE(QGuiApplication::clipboard()->text().toStdString(), expected);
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

        editor->Text3()->setText(QStringLiteral("GKMW"));
        host->clipboardBroken = true;
        QTest::mouseClick(editor->Command1(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(host->messages.size(), std::size_t(3));
        QVERIFY(host->messages[2].text != "Saved to Clipboard.");
        QCOMPARE(host->messages[2].style, 64);
    }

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
        QCOMPARE(f.Label1()->text(), QStringLiteral("Max: ") + text);
        QCOMPARE(f.board(), editor->board());
        QCOMPARE(f.Picture1(5)->tile(), Stone);
        QTest::mouseClick(f.command(5), Qt::LeftButton);
        QCOMPARE(int(f.maxt()), onReload);
        QCOMPARE(f.Label1()->text(), QStringLiteral("Max: ") + text);
        if (onReload <= 0) { // every tilt refused, nothing breaks
            QTest::mouseClick(f.command(1), Qt::LeftButton);
            QCOMPARE(f.board(), editor->board());
            QCOMPARE(int(f.maxt()), onReload);
        }
    }

    void labelShowsTheCountAndIsCentred() {
        setMoveLimit(QStringLiteral("07"));
        Form2& f = openTest();
        auto centred = [&f] {
            return (f.frameGeometry().width() - f.Label1()->width() - 160) / 2 + 160;
        };
        QCOMPARE(f.Label1()->text(), QStringLiteral("Max: 07"));
        QCOMPARE(f.Label1()->x(), centred());
        QCOMPARE(f.Label1()->y(), 8);
        QTest::mouseClick(f.command(3), Qt::LeftButton);
        QCOMPARE(f.Label1()->text(), QStringLiteral("Max: 6"));
        QCOMPARE(f.Label1()->x(), centred());
        QCOMPARE(f.Label1()->width(), f.Label1()->sizeHint().width());
    }

    void tiltRefusalsAndReload() {
        paint(4, {0});
        setMoveLimit(QStringLiteral("2"));
        Form2& f = openTest();
        QTest::mouseClick(f.command(3), Qt::LeftButton); // right
        QCOMPARE(f.board().at(7), BlockA);
        QTest::mouseClick(f.command(3), Qt::LeftButton); // same direction: refused
        QCOMPARE(int(f.maxt()), 1);
        QTest::mouseClick(f.command(4), Qt::LeftButton); // down
        QCOMPARE(f.board().at(63), BlockA);
        QCOMPARE(int(f.maxt()), 0);
        QTest::mouseClick(f.command(1), Qt::LeftButton); // out of moves
        QCOMPARE(f.board().at(63), BlockA);
        QCOMPARE(f.Label1()->text(), QStringLiteral("Max: 0"));
        QCOMPARE(editor->board().at(0), BlockA); // the editor's board is untouched
        QTest::mouseClick(f.command(5), Qt::LeftButton);
        QCOMPARE(f.board(), editor->board());
        QCOMPARE(int(f.maxt()), 2);
        QCOMPARE(int(f.last()), 0);
        QTest::mouseClick(f.command(6), Qt::LeftButton);
        QVERIFY(!f.isVisible());
    }

    void arrowKeysTiltOncePerPressOnWindowAndButtons_data() {
        QTest::addColumn<int>("focus"); // 0: the board, else CommandN
        QTest::addColumn<int>("modifiers");
        QTest::newRow("board") << 0 << int(Qt::NoModifier);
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
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QWidget* target = focus == 0 ? static_cast<QWidget*>(f.grid()) : f.command(focus);
        target->setFocus();
        const auto mods = Qt::KeyboardModifiers(modifiers);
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
            if (f.turnRunning() && (seen.empty() || seen.back() != now)) {
                seen.push_back(now);
                pictures.push_back(f.grab().toImage());
            }
        });
        QElapsedTimer clock;
        clock.start();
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
        QCOMPARE(column(seen[0]), std::string("...ABBAC"));
        QCOMPARE(column(seen[1]), std::string(".....AAC"));
        QCOMPARE(column(seen[2]), std::string(".......C"));
        // The window really painted the first settled board: cell (0, 4) shows block B.
        const QImage cell = pictures[0].copy(8 + 1, 8 + 18 * 4 + 1, 16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QCOMPARE(qGray(cell.pixel(x, y)) < 128, tilePixelBlack(BlockB, x, y));
        QCOMPARE(int(f.maxt()), 3);
    }

    void inputDuringATurnIsRefusedOrHeld() {
        paint(4, {0, 2});
        setMoveLimit(QStringLiteral("5"));
        Form2& f = openTest();
        bool sent = false;
        DuringTurn during([&] {
            if (f.turnRunning() && !sent) {
                sent = true;
                QTest::mouseClick(f.command(4), Qt::LeftButton); // another tilt: refused
                QTest::keyClick(f.command(1), Qt::Key_Up);       // also refused
                QTest::mouseClick(f.command(5), Qt::LeftButton); // Reload Level: held
                QTest::mouseClick(f.command(6), Qt::LeftButton); // Close: held
                QVERIFY(f.isVisible());
            }
        });
        QTest::mouseClick(f.command(1), Qt::LeftButton);
        QVERIFY(sent);
        // The held reload ran after the turn: full moves, fresh board, then Close hid it.
        QCOMPARE(int(f.maxt()), 5);
        QCOMPARE(int(f.last()), 0);
        QCOMPARE(f.board(), editor->board());
        QVERIFY(!f.isVisible());
    }

    void activationFromTheEditorCopiesAfresh() {
        setMoveLimit(QStringLiteral("3"));
        Form2& f = openTest();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::mouseClick(f.command(3), Qt::LeftButton);
        QCOMPARE(int(f.maxt()), 2);
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        paint(2, {10});
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(int(f.maxt()), 3);
        QCOMPARE(int(f.last()), 0);
        QCOMPARE(f.board().at(10), Wall);
        QCOMPARE(f.Picture1(10)->tile(), Wall);
    }

    // Test copies once, whenever the window system's activation follows, during a turn
    // included; and whether or not it follows, a later move into the window from the editor
    // copies the editor's level afresh.
    void testCopiesOnceAndLaterActivationsCopyAfresh() {
        paint(4, {0});
        setMoveLimit(QStringLiteral("5"));
        Form2& f = openTest();
        QTest::mouseClick(f.command(3), Qt::LeftButton); // before the activation is handled
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(int(f.maxt()), 4);
        QCOMPARE(f.board().at(7), BlockA);

        // Back and forth through the editor, with nothing changed there: a fresh copy.
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(int(f.maxt()), 5);
        QCOMPARE(f.board(), editor->board());

        // Test while the window is still the active one: no activation follows this time, and
        // the next entry from the editor still copies what the editor has then.
        QTest::mouseClick(f.command(1), Qt::LeftButton);
        editor->testLevel();
        QCOMPARE(int(f.maxt()), 5);
        QTest::mouseClick(f.command(2), Qt::LeftButton);
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        paint(2, {20});
        setMoveLimit(QStringLiteral("7"));
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.board().at(20), Wall);
        QCOMPARE(int(f.maxt()), 7);
    }

    // A window manager that does not activate the window Test shows: the user's first click
    // into it is Test's activation, and keeps a tilt made before it, unless the user went on in
    // the editor first.
    void withoutActivationAtTestTheFirstEntryCounts_data() {
        QTest::addColumn<bool>("pressInEditor");
        QTest::newRow("straight into the test window") << false;
        QTest::newRow("a click in the editor first") << true;
    }
    void withoutActivationAtTestTheFirstEntryCounts() {
        QFETCH(bool, pressInEditor);
        paint(4, {0});
        setMoveLimit(QStringLiteral("5"));
        Form2& f = openTest();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        f.windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus);
        QTest::mouseClick(editor->Command4(), Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(editor->isActiveWindow());
        QTest::mouseClick(f.command(3), Qt::LeftButton);
        QCOMPARE(int(f.maxt()), 4);
        if (pressInEditor)
            QTest::mouseClick(editor->label(1), Qt::LeftButton);
        f.windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(int(f.maxt()), pressInEditor ? 5 : 4);
        QCOMPARE(f.board().at(pressInEditor ? 0 : 7), BlockA);
    }

    // The window system's close unloads the test window: the next Test loads a new one at the
    // first place. Close only hides it, and Test shows the same window where it was.
    void titleBarCloseUnloadsAndCloseHides() {
        Form2* f = &openTest();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->move(40, 30);
        QTest::mouseClick(f->command(6), Qt::LeftButton);
        QVERIFY(!f->isVisible());
        QCOMPARE(&openTest(), f);
        QCOMPARE(f->pos(), QPoint(40, 30));

        QPointer<Form2> old = f;
        QTest::mouseClick(f->command(1), Qt::LeftButton);
        QCOMPARE(int(f->maxt()), 3);
        f->close(); // as the window system's close button does
        QVERIFY(!f->isVisible());
        QCOMPARE(editor.testWindow(), nullptr);
        QTRY_VERIFY(old.isNull());
        f = &openTest();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(f->geometry(), QRect(212, 312 + editor->menuBar()->height(), 326, 161));
        QCOMPARE(int(f->maxt()), 4);
        QCOMPARE(f->Picture1(63)->pos(), QPoint(8 + 18 * 7, 8 + 18 * 7));
    }

    // Requests held during a pause run in the order they came, Test among them.
    void heldRequestsKeepTheirOrder_data() {
        QTest::addColumn<QString>("requests"); // c: Close, x: title-bar close, t: Test, r: Reload
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("sameWindow");
        QTest::newRow("Close, Test") << QStringLiteral("ct") << true << true;
        QTest::newRow("Test, Close") << QStringLiteral("tc") << false << true;
        QTest::newRow("title-bar close, Test") << QStringLiteral("xt") << true << false;
        QTest::newRow("title-bar close, Reload") << QStringLiteral("xr") << false << false;
        QTest::newRow("Reload, Close, Test") << QStringLiteral("rct") << true << true;
    }
    void heldRequestsKeepTheirOrder() {
        QFETCH(QString, requests);
        QFETCH(bool, shown);
        QFETCH(bool, sameWindow);
        paint(4, {0, 2});
        setMoveLimit(QStringLiteral("5"));
        QPointer<Form2> f = &openTest();
        QVERIFY(QTest::qWaitForWindowActive(f));
        bool sent = false;
        DuringTurn during([&] {
            if (!f || !f->turnRunning() || sent)
                return;
            sent = true;
            for (QChar r : requests) {
                if (r == QLatin1Char('c'))
                    QTest::mouseClick(f->command(6), Qt::LeftButton);
                else if (r == QLatin1Char('x'))
                    f->close();
                else if (r == QLatin1Char('t'))
                    QTest::mouseClick(editor->Command4(), Qt::LeftButton);
                else
                    QTest::mouseClick(f->command(5), Qt::LeftButton);
            }
            QVERIFY(f->isVisible()); // nothing ran yet
        });
        QTest::mouseClick(f->command(1), Qt::LeftButton);
        QVERIFY(sent);
        Form2* now = editor.testWindow();
        QCOMPARE(now != nullptr && now == f.data(), sameWindow);
        QCOMPARE(now != nullptr && now->isVisible(), shown);
        if (shown) { // with a fresh copy
            QCOMPARE(int(now->maxt()), 5);
            QCOMPARE(int(now->last()), 0);
            QCOMPARE(now->board(), editor->board());
        }
        if (!sameWindow)
            QTRY_VERIFY(f.isNull());
    }

    // A request held during the pause of an arrow's turn runs after the whole press, the
    // focused button's share of it included: the fresh copy is left untouched.
    void heldRequestRunsAfterTheWholeArrowPress_data() {
        QTest::addColumn<int>("focus");        // 0: the board, else CommandN
        QTest::addColumn<bool>("editorsTest"); // else Reload Level
        QTest::newRow("Reload Level, its button focused") << 5 << false;
        QTest::newRow("the editor's Test, Left focused") << 1 << true;
        QTest::newRow("the editor's Test, the board focused") << 0 << true;
    }
    void heldRequestRunsAfterTheWholeArrowPress() {
        QFETCH(int, focus);
        QFETCH(bool, editorsTest);
        paint(4, {0, 3}); // A..A: Left makes the pair vanish, two pauses
        Form2& f = openTest();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QWidget* target = focus == 0 ? static_cast<QWidget*>(f.grid()) : f.command(focus);
        target->setFocus();
        bool sent = false;
        DuringTurn during([&] {
            if (!f.turnRunning() || sent)
                return;
            sent = true;
            QTest::mouseClick(editorsTest ? editor->Command4() : f.command(5), Qt::LeftButton);
        });
        QTest::keyClick(target, Qt::Key_Left);
        QVERIFY(sent);
        QCOMPARE(f.board(), editor->board());
        QCOMPARE(boardOf(f), editor->board());
        QCOMPARE(int(f.maxt()), 4);
        QCOMPARE(int(f.last()), 0);
        QCOMPARE(f.Label1()->text(), QStringLiteral("Max: 4"));
        QTest::keyClick(target, Qt::Key_Left); // the fresh copy's first tilt
        QCOMPARE(int(f.maxt()), 3);
        QCOMPARE(f.board(), Board{});
    }

    // What a screen reader hears: every cell by place and tile, following paints and tilts;
    // the options by tile, the fields by their labels, the rest by its text.
    void screenReaderNamesEveryControl() {
        auto name = [](QWidget* w) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            return a ? a->text(QAccessible::Name) : QStringLiteral("(none)");
        };
        paint(3, {10});
        QCOMPARE(name(editor->Picture1(0)), QStringLiteral("Row 1, column 1: Blank"));
        QCOMPARE(name(editor->Picture1(10)), QStringLiteral("Row 2, column 3: Stone"));
        paint(5, {63});
        QCOMPARE(name(editor->Picture1(63)), QStringLiteral("Row 8, column 8: BlockB"));
        const char* kindNames[] = {"Blank", "Wall", "Stone", "Block A", "Block B", "Block C"};
        for (int k = 1; k <= 6; ++k)
            QCOMPARE(name(editor->option(k)),
                     QStringLiteral("%1, %2 of 6").arg(QLatin1String(kindNames[k - 1])).arg(k));
        QCOMPARE(name(editor->Text1()), QStringLiteral("Caption"));
        QCOMPARE(name(editor->Text2()), QStringLiteral("Max"));
        QCOMPARE(name(editor->Text3()), QStringLiteral("Pass"));
        QCOMPARE(name(editor->findChild<QLabel*>(QStringLiteral("Picture8"))),
                 QStringLiteral("Quorvix logo"));
        QCOMPARE(name(editor->Command4()), QStringLiteral("Test"));
        QCOMPARE(name(editor->label(3)), QStringLiteral("Caption:"));

        Form2& f = openTest();
        QCOMPARE(name(f.Picture1(10)), QStringLiteral("Row 2, column 3: Stone"));
        QCOMPARE(name(f.Label1()), QStringLiteral("Max: 4"));
        QCOMPARE(name(f.command(5)), QStringLiteral("Reload Level"));
        QTest::mouseClick(f.command(4), Qt::LeftButton); // down
        QCOMPARE(name(f.Picture1(10)), QStringLiteral("Row 2, column 3: Blank"));
        QCOMPARE(name(f.Picture1(58)), QStringLiteral("Row 8, column 3: Stone"));
        QCOMPARE(name(f.Label1()), QStringLiteral("Max: 3"));

        // Nothing in either window is left without a name but the line between the areas.
        for (QWidget* window : {static_cast<QWidget*>(editor.get()), static_cast<QWidget*>(&f)})
            for (QWidget* w : window->findChildren<QWidget*>()) {
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
                if (!a || a->role() == QAccessible::Separator || !w->isVisibleTo(window) ||
                    w == editor->innerArea())
                    continue; // the line, or the area under the menus that holds the controls
                if (qobject_cast<QLabel*>(w) && qobject_cast<QLabel*>(w)->text().isEmpty() &&
                    qobject_cast<QLabel*>(w)->pixmap().isNull())
                    continue; // a live-check line with nothing to say yet
                QVERIFY2(!a->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
            }
    }

    void exitDuringATurnEndsAtOnce() {
        paint(4, {0, 2});
        paint(5, {4, 6});
        Form2& f = openTest();
        bool pressed = false;
        DuringTurn during([&] {
            if (f.turnRunning() && !pressed) {
                pressed = true;
                QTest::mouseClick(editor->Command3(), Qt::LeftButton);
            }
        });
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(f.command(1), Qt::LeftButton);
        QVERIFY(pressed);
        QCOMPARE(host->endCalls, 1);
        QVERIFY2(clock.elapsed() < 150,
                 "the turn (two pauses) stops waiting once the program ends");
        QCOMPARE(int(f.maxt()), 4); // the abandoned turn spent nothing
    }

    void closingTheEditorEndsTheProgram() {
        openTest();
        editor->close();
        QCOMPARE(host->endCalls, 1);
    }
};

QTEST_MAIN(UiTest)
#include "ui_test.moc"
