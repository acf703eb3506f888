// The editor against what an author types or pastes by mistake: a caption whose label line
// reads as a comment, and pasted values far longer than their fields.
#include "editor_fixture.h"
#include "fake_host.h"
#include "form1.h"
#include "listing.h"
#include "paste.h"
#include "qt_host.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

#include <memory>
#include <string>

using namespace quorvix;
using quorvix::testing::FakeHost;

class HostileEditorTest : public QObject {
    Q_OBJECT

    FakeHost* host = nullptr;
    EditorFixture editor;

    QLabel* warning() const { return editor->findChild<QLabel*>(QStringLiteral("CaptionWarning")); }
    // The live check's two lines.
    QLabel* outcome() const { return editor->label(6); }
    QLabel* moves() const { return editor->label(7); }

  private slots:
    void init() {
        host = editor.start<FakeHost>();
        QVERIFY(editor.exposed());
    }
    void cleanup() { editor.reset(); }

    void aCaptionThatWouldNotPasteBackIsShownBeforeSave_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("problem");
        QTest::newRow("semicolon first")
            << QStringLiteral(";x") << QStringLiteral("caption reads as a comment");
        QTest::newRow("after blanks")
            << QStringLiteral("  ;x") << QStringLiteral("caption reads as a comment");
        // A line break never enters the field: the paste brings the first line.
        QTest::newRow("line break") << QStringLiteral("two\nlines") << QString();
        QTest::newRow("semicolon later") << QStringLiteral("x;") << QString();
        QTest::newRow("blanks only") << QStringLiteral("  ") << QString();
    }
    void aCaptionThatWouldNotPasteBackIsShownBeforeSave() {
        QFETCH(QString, caption);
        QFETCH(QString, problem);
        const bool comment = !problem.isEmpty();
        QLabel* line = warning();
        QVERIFY(line);
        const QString answer = outcome()->text();
        QVERIFY(line->isHidden());
        // Pasted into the field, as a line break can only come.
        QGuiApplication::clipboard()->setText(caption);
        editor->Text1()->setFocus();
        editor->Text1()->selectAll();
        QTest::keyClick(editor->Text1(), Qt::Key_V, Qt::ControlModifier);
        caption = caption.section(QLatin1Char('\n'), 0, 0);
        QCOMPARE(editor->Text1()->text(), caption);
        QCOMPARE(line->isVisible(), comment);
        QCOMPARE(outcome()->isVisible(), !comment);
        QCOMPARE(moves()->isVisible(), !comment);
        QCOMPARE(line->text(), problem);
        // It takes the place of both lines, and every text it shows fits there.
        QCOMPARE(line->geometry(), outcome()->geometry().united(moves()->geometry()));
        for (const char* text : {"caption reads as a comment", "caption holds a line break",
                                 "caption does not paste back"}) {
            QLabel sample(QLatin1String(text), editor.get());
            sample.setFont(line->font());
            sample.setWordWrap(true);
            QVERIFY2(sample.heightForWidth(line->width()) <= line->height(), text);
        }

        // Save writes the caption as typed all the same.
        editor->saveLevel();
        QCOMPARE(host->clipboard, formatListing(caption.toStdString(), Board{}, "4", "GKMW"));
        QCOMPARE(host->messages.back().text, std::string("Saved to Clipboard."));

        // Mended, the live check's lines come back with its answer.
        editor->Text1()->setText(QStringLiteral("Level1_0"));
        QVERIFY(line->isHidden());
        QVERIFY(outcome()->isVisible());
        QCOMPARE(outcome()->text(), answer);
    }

    void theCaptionFieldHoldsWhatPasteAccepts() {
        QCOMPARE(editor->Text1()->maxLength(), kCaptionField);
        QCOMPARE(editor->Text2()->maxLength(), kMoveLimitField);
        QCOMPARE(editor->Text3()->maxLength(), kPasswordField);
    }

    void aPastedValueBeyondItsFieldIsRefusedAtOnceWithAShortMessage_data() {
        QTest::addColumn<int>("captionLength");
        QTest::addColumn<int>("limitLength");
        QTest::addColumn<QString>("start");
        QTest::newRow("1 MB move limit")
            << 8 << (1 << 20) << QStringLiteral("Clipboard, line 10: the move limit \"9999");
        QTest::newRow("caption past the field")
            << (kCaptionField + 100) << 1
            << QStringLiteral("Clipboard, line 1: the caption \"cccc");
    }
    void aPastedValueBeyondItsFieldIsRefusedAtOnceWithAShortMessage() {
        QFETCH(int, captionLength);
        QFETCH(int, limitLength);
        QFETCH(QString, start);
        const std::string listing = formatListing(std::string(captionLength, 'c'), Board{},
                                                  std::string(limitLength, '9'), "BCDF");
        QGuiApplication::clipboard()->setText(QString::fromStdString(listing));
        editor->setFocus();
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(editor.get(), Qt::Key_V, Qt::ControlModifier);
        // A generous bound, for a loaded machine and the sanitizers too: the message once held
        // the whole value and took seconds to show (4.5 s for this one).
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(host->messages.size(), std::size_t(1));
        const QString message = QString::fromStdString(host->messages[0].text);
        QVERIFY2(message.startsWith(start), qPrintable(message));
        QVERIFY2(message.size() < 160, qPrintable(message));
        QCOMPARE(host->messages[0].title, std::string("Stop!"));
        QCOMPARE(editor->Text1()->text(), QStringLiteral("Level1_0"));
        QCOMPARE(editor->Text2()->text(), QStringLiteral("4"));
        QCOMPARE(editor->undoStack()->count(), 0);
    }

    // A refused paste quotes the pasted value; markup in it shows as the characters typed.
    void aMessageShowsQuotedMarkupAsText() {
        QtHost qtHost;
        const std::string text = "line 11: the password \"<h1>big</h1>\" does not fit";
        Qt::TextFormat format = Qt::AutoText;
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                format = box->textFormat();
                shown = box->text();
                box->accept();
            }
        });
        qtHost.showMessage(text, 64, "Stop!");
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shown, QString::fromStdString(text));
    }
};

QTEST_MAIN(HostileEditorTest)
#include "hostile_editor_test.moc"
