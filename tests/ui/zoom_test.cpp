// Zoom: every position and size in both windows times the factor, the bounds of the range,
// and the factor kept over a restart.
#include "editor_fixture.h"
#include "fake_host.h"
#include "form1.h"
#include "form2.h"
#include "screen_fit.h"
#include "twips.h"
#include "zoom.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QtTest>

using namespace quorvix;
using quorvix::testing::FakeHost;

class ZoomTest : public QObject {
    Q_OBJECT

    EditorFixture editor;

    Zoom& zoom() const { return editor.workspace().zoom(); }
    Form2& openTest() {
        editor.workspace().showTestWindow();
        return *editor.testWindow();
    }

  private slots:
    void init() {
        editor.start<FakeHost>();
        QVERIFY(editor.exposed());
    }
    void cleanup() { editor.reset(); }

    void controlsScaleWithTheZoom_data() {
        QTest::addColumn<int>("factor");
        QTest::addColumn<bool>("testWindowFirst"); // made before the zoom, or after it
        for (int factor : {1, 2, 3, 4})
            for (bool first : {false, true})
                QTest::addRow("%dx, test window made %s", factor, first ? "before" : "after")
                    << factor << first;
    }
    void controlsScaleWithTheZoom() {
        QFETCH(int, factor);
        QFETCH(bool, testWindowFirst);
        if (testWindowFirst)
            openTest();
        zoom().setFactor(3); // from another zoom, not only from 1
        zoom().setFactor(factor);
        Form2& f = openTest();
        auto scaled = [factor](int left, int top, int width, int height) {
            const QRect r = twipRect(left, top, width, height);
            return QRect(r.topLeft() * factor, r.size() * factor);
        };
        struct Row {
            QWidget* window;
            const char* name;
            int left, top, width, height;
        };
        const Row rows[] = {
            {editor->innerArea(), "Text1", 3120, 240, 1215, 285},
            {editor->innerArea(), "Command3", 3120, 1920, 1215, 255},
            {editor->innerArea(), "Picture8", 4440, 240, 1560, 720},
            {editor->innerArea(), "Option6", 2400, 120 + 5 * 345, 255, 345},
            {editor->innerArea(), "Line1", 2340, 0, 15, 2295},
            {&f, "Command1", 2640, 720, 615, 495},
            {&f, "Command6", 2580, 1920, 2175, 255},
            {&f, "Line1", 2400, 0, 15, 2415},
        };
        for (const Row& r : rows) {
            QWidget* w = r.window->findChild<QWidget*>(QLatin1String(r.name));
            QVERIFY(w);
            QCOMPARE(QRect(w->mapTo(r.window, QPoint(0, 0)), w->size()),
                     scaled(r.left, r.top, r.width, r.height));
        }
        // The cells: 16 pixels a picture and one of frame each side, edge to edge, times the zoom.
        for (int i : {0, 9, 63}) {
            QCOMPARE(editor->Picture1(i)->mapTo(editor->innerArea(), QPoint(0, 0)),
                     QPoint(3 + 18 * (i % 8), 3 + 18 * (i / 8)) * factor);
            QCOMPARE(f.Picture1(i)->mapTo(&f, QPoint(0, 0)),
                     QPoint(8 + 18 * (i % 8), 8 + 18 * (i / 8)) * factor);
            QCOMPARE(f.Picture1(i)->size(), QSize(18, 18) * factor);
            QCOMPARE(f.Picture1(i)->pictureRect(), QRect(factor, factor, 16 * factor, 16 * factor));
        }
        // The windows are fixed in size at every zoom; the editor's bar sits above its area.
        QCOMPARE(editor->innerArea()->size(), QSize(411, 151) * factor);
        QCOMPARE(editor->minimumSize(), editor->maximumSize());
        QCOMPARE(editor->height(), editor->menuBar()->height() + 151 * factor);
        QCOMPARE(editor->innerArea()->y(), editor->menuBar()->height());
        QCOMPARE(f.size(), QSize(326, 161) * factor);
        QCOMPARE(f.minimumSize(), f.maximumSize());
        // The logo's picture and the fonts grow too.
        auto* logo = editor->innerArea()->findChild<QLabel*>(QStringLiteral("Picture8"));
        QCOMPARE(logo->pixmap().deviceIndependentSize().toSize(), QSize(104, 48) * factor);
        QCOMPARE(editor->font().pixelSize(), 10 * factor);
        QCOMPARE(f.font().pixelSize(), 10 * factor);
        // The moves label is still centred by its rule.
        QCOMPARE(f.Label1()->x(), f.centredLabelLeft());
    }

    void zoomKeysStopAtTheEndsOfTheRange() {
        QCOMPARE(zoom().factor(), 1);
        QVERIFY(!zoom().zoomOut()->isEnabled());
        QVERIFY(!zoom().actualSize()->isEnabled());
        for (int i = 0; i < 5; ++i)
            zoom().zoomIn()->trigger();
        QCOMPARE(zoom().factor(), 4);
        QVERIFY(!zoom().zoomIn()->isEnabled());
        zoom().zoomOut()->trigger();
        QCOMPARE(zoom().factor(), 3);
        zoom().actualSize()->trigger();
        QCOMPARE(zoom().factor(), 1);
        QCOMPARE(editor->innerArea()->size(), QSize(411, 151));
    }

    // A screen too small for the zoom asked for: the largest that fits, and the one asked for
    // again on a screen that has room, which the settings kept.
    void aScreenTooSmallLimitsTheZoom() {
        zoom().setFactor(4);
        zoom().setLargest(2);
        QCOMPARE(zoom().factor(), 2);
        QCOMPARE(editor->innerArea()->size(), QSize(411, 151) * 2);
        QVERIFY(!zoom().zoomIn()->isEnabled());
        QCOMPARE(ProgramSettings().value(QStringLiteral("view/zoom")).toInt(), 4);
        zoom().setLargest(4);
        QCOMPARE(zoom().factor(), 4);
    }

    void fitIntoMovesTheLeastAndShrinksOnlyWhenAllowed_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<bool>("mayShrink");
        QTest::addColumn<QRect>("fit");
        QTest::newRow("inside stays")
            << QRect(100, 100, 300, 200) << true << QRect(100, 100, 300, 200);
        QTest::newRow("past the right")
            << QRect(600, 100, 300, 200) << false << QRect(500, 100, 300, 200);
        QTest::newRow("above the top")
            << QRect(10, -30, 300, 200) << false << QRect(10, 0, 300, 200);
        QTest::newRow("too tall, shortened")
            << QRect(597, 136, 360, 700) << true << QRect(440, 0, 360, 600);
        QTest::newRow("too tall, kept")
            << QRect(50, 136, 360, 700) << false << QRect(50, 0, 360, 700);
        QTest::newRow("too wide and tall")
            << QRect(-5, -5, 900, 900) << true << QRect(0, 0, 800, 600);
    }
    void fitIntoMovesTheLeastAndShrinksOnlyWhenAllowed() {
        QFETCH(QRect, frame);
        QFETCH(bool, mayShrink);
        QFETCH(QRect, fit);
        QCOMPARE(fitInto(frame, QRect(0, 0, 800, 600), mayShrink), fit);
    }

    void zoomSurvivesARestart() {
        zoom().setFactor(3);
        editor.restart<FakeHost>();
        QCOMPARE(zoom().factor(), 3);
        QVERIFY(editor.exposed());
        QCOMPARE(editor->innerArea()->size(), QSize(411, 151) * 3);
        // A value edited by hand to something out of range counts as the nearest one.
        ProgramSettings().setValue(QStringLiteral("view/zoom"), 9);
        editor.restart<FakeHost>();
        QCOMPARE(zoom().factor(), 4);
        ProgramSettings().setValue(QStringLiteral("view/zoom"), QStringLiteral("big"));
        editor.restart<FakeHost>();
        QCOMPARE(zoom().factor(), 1);
    }
};

QTEST_MAIN(ZoomTest)
#include "zoom_test.moc"
