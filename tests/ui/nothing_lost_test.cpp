// Nothing the author made is lost: a saved pack opens again, a field changes only what was typed
// into it, recovery keeps and names the work it holds, and odd files neither hang nor abort.
#include "editor_fixture.h"
#include "fake_host.h"
#include "form1.h"
#include "listing.h"
#include "pack_document.h"
#include "pack_session.h"
#include "pack_window.h"
#include "recovery_file.h"
#include "scripted_questions.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using namespace quorvix;
using quorvix::testing::FakeHost;
using quorvix::testing::ScriptedQuestions;

namespace {

const Level kFirst{"First",
                   Board::fromPicture("A......."
                                      "........"
                                      "........"
                                      "........"
                                      "........"
                                      "........"
                                      "........"
                                      ".......A"),
                   "4", "BCDF"};
const Level kSecond{"Second",
                    Board::fromPicture("AA......"
                                       "........"
                                       "........"
                                       "........"
                                       "........"
                                       "........"
                                       "........"
                                       "........"),
                    "3", "GKMW"};

QByteArray bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

// Two levels, CR LF, a comment on top.
QByteArray packText() {
    return "; two levels\r\n\r\n" + bytes(formatListing(kFirst)) + "\r\n\r\n" +
           bytes(formatListing(kSecond)) + "\r\n";
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

class NothingLostTest : public QObject {
    Q_OBJECT

    FakeHost* host = nullptr;
    EditorFixture editor;
    ScriptedQuestions* questions = nullptr;
    std::unique_ptr<QTemporaryDir> dir;
    QString file;

    void start() {
        host = editor.start<FakeHost>();
        auto scripted = std::make_unique<ScriptedQuestions>();
        questions = scripted.get();
        editor->packs()->setQuestions(std::move(scripted));
    }
    void openPack(const QByteArray& text = packText()) {
        QVERIFY(writeFile(file, text));
        QVERIFY(editor->packs()->openFile(file));
    }
    PackDocument& doc() const { return *editor->document(); }
    QString lastMessage() const {
        return host->messages.empty() ? QString()
                                      : QString::fromStdString(host->messages.back().text);
    }

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        file = QDir(dir->path()).canonicalPath() + QStringLiteral("/levels.asm");
        start();
    }
    void cleanup() {
        editor.reset();
        QDir(RecoveryFile::folder()).removeRecursively();
    }

    // A caption typed to read as a comment is refused at Save, the file untouched, the level
    // shown with the reason in the live check's place.
    void saveRefusesALevelThatWouldNotReadBack() {
        openPack();
        doc().select(1);
        editor->Text1()->selectAll();
        QTest::keyClicks(editor->Text1(), QStringLiteral(";oops"));
        QCOMPARE(doc().level(1).caption, std::string(";oops"));
        doc().select(0);
        QVERIFY(!editor->packs()->savePack());
        QCOMPARE(readAll(file), packText());
        QCOMPARE(lastMessage(), QStringLiteral("levels.asm was not saved; the file is as it "
                                               "was:\r\nlevel 2 \u201c;oops\u201d: caption reads "
                                               "as a comment"));
        QCOMPARE(doc().current(), 1);
        const auto* warning = editor->findChild<QLabel*>("CaptionWarning");
        QVERIFY(warning && !warning->isHidden());
        QCOMPARE(warning->text(), QStringLiteral("caption reads as a comment"));
        QVERIFY(doc().isModified());
        // Mended, it saves and opens again.
        editor->Text1()->selectAll();
        QTest::keyClicks(editor->Text1(), QStringLiteral("oops"));
        QVERIFY(editor->packs()->savePack());
        QVERIFY(editor->packs()->openFile(file));
        QCOMPARE(doc().level(1).caption, std::string("oops"));
    }

    // No way into a field brings a line break: the paste keys and the field's own paste take
    // the clipboard's first line.
    void aFieldTakesTheFirstLineOfAPaste_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("keys");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("after");
        QTest::newRow("caption, Ctrl+V") << 1 << true << "ab\ncd"
                                         << "Firstab";
        QTest::newRow("caption, CR LF") << 1 << true << "ab\r\ncd\r\n"
                                        << "Firstab";
        QTest::newRow("caption, menu paste") << 1 << false << "ab\ncd"
                                             << "Firstab";
        QTest::newRow("caption, a lone CR") << 1 << false << "x\ry"
                                            << "Firstx";
        QTest::newRow("max, Ctrl+V") << 2 << true << "\n7"
                                     << "";
        QTest::newRow("max, menu paste") << 2 << false << "7\n8"
                                         << "7";
        QTest::newRow("pass, Ctrl+V") << 3 << true << "BC\nDF"
                                      << "BC";
        QTest::newRow("pass, menu paste") << 3 << false << "BC\r\nDF"
                                          << "BC";
    }
    void aFieldTakesTheFirstLineOfAPaste() {
        QFETCH(int, field);
        QFETCH(bool, keys);
        QFETCH(QString, clip);
        QFETCH(QString, after);
        openPack();
        QLineEdit* edit = field == 1   ? editor->Text1()
                          : field == 2 ? editor->Text2()
                                       : editor->Text3();
        if (field != 1)
            edit->clear();
        edit->end(false);
        QGuiApplication::clipboard()->setText(clip);
        if (keys)
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        else
            edit->paste();
        QCOMPARE(edit->text(), after);
        auto text = [&] {
            const Level& level = doc().currentLevel();
            return QString::fromStdString(field == 1   ? level.caption
                                          : field == 2 ? level.moveLimit
                                                       : level.password);
        };
        QCOMPARE(text(), after);
        if (keys) // an edit of the field: its own undo history stays
            QVERIFY(edit->isUndoAvailable());
        QVERIFY(editor->packs()->savePack());
        QVERIFY(editor->packs()->openFile(file));
        QCOMPARE(text(), after);
    }

    // Texts the fields cannot hold exactly stay byte for byte through edits of anything else,
    // and their fields show them read-only with the reason.
    void anEditChangesOnlyWhatWasEdited_data() {
        QTest::addColumn<QByteArray>("caption");
        QTest::addColumn<QByteArray>("limit");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("edit"); // 1 caption typed and taken back, 2 Max typed, 0 a paint
        QTest::addColumn<QString>("readOnly");
        QTest::newRow(".db 100") << QByteArray("Big") << QByteArray("100") << QByteArray("GKMW")
                                 << 1 << "Max";
        QTest::newRow("7-char password")
            << QByteArray("Big") << QByteArray("4") << QByteArray("GKMWXYZ") << 1 << "Pass";
        QTest::newRow("bytes of no UTF-8") << QByteArray("\xff\xfe\xc0\x80") << QByteArray("4")
                                           << QByteArray("GKMW") << 2 << "Caption";
        QTest::newRow("40,000 characters")
            << QByteArray(40000, 'c') << QByteArray("4") << QByteArray("GKMW") << 2 << "Caption";
        QTest::newRow("a paint beside all three")
            << QByteArray(40000, 'c') << QByteArray("100") << QByteArray("GKMWXYZ") << 0
            << "Caption Max Pass";
    }
    void anEditChangesOnlyWhatWasEdited() {
        QFETCH(QByteArray, caption);
        QFETCH(QByteArray, limit);
        QFETCH(QByteArray, password);
        QFETCH(int, edit);
        QFETCH(QString, readOnly);
        Level odd = kSecond;
        odd.caption = caption.toStdString();
        odd.moveLimit = limit.toStdString();
        odd.password = password.toStdString();
        const QByteArray before = "; odd\r\n" + bytes(formatListing(kFirst)) + "\r\n\r\n";
        openPack(before + bytes(formatListing(odd)) + "\r\n");
        doc().select(1);
        for (QLineEdit* field : {editor->Text1(), editor->Text2(), editor->Text3()}) {
            const bool shut = readOnly.split(' ').contains(field->accessibleName());
            QCOMPARE(field->isReadOnly(), shut);
            QCOMPARE(field->toolTip().isEmpty(), !shut);
        }
        QVERIFY(editor->Text1()->toolTip().isEmpty() ||
                editor->Text1()->toolTip().startsWith("The caption "));
        Level expected = odd;
        if (edit == 1) {
            editor->Text1()->end(false);
            QTest::keyClick(editor->Text1(), Qt::Key_X);
            QTest::keyClick(editor->Text1(), Qt::Key_Backspace);
        } else if (edit == 2) {
            editor->Text2()->selectAll();
            QTest::keyClicks(editor->Text2(), "7");
            expected.moveLimit.assign(1, '7');
        } else {
            editor->option(2)->setChecked(true);
            editor->cellClick(20);
            expected.board.set(20, Wall);
        }
        QVERIFY(doc().isModified());
        QCOMPARE(doc().level(1), expected);
        // Read-only, typing there changes nothing.
        for (QLineEdit* field : {editor->Text1(), editor->Text2(), editor->Text3()})
            if (field->isReadOnly()) {
                field->end(false);
                QTest::keyClick(field, Qt::Key_Backspace);
            }
        QCOMPARE(doc().level(1), expected);
        QVERIFY(editor->packs()->savePack());
        QCOMPARE(readAll(file), before + bytes(formatListing(expected)) + "\r\n");
        // Another level shows in open fields again.
        doc().select(0);
        for (QLineEdit* field : {editor->Text1(), editor->Text2(), editor->Text3()})
            QVERIFY(!field->isReadOnly());
    }
};

QTEST_MAIN(NothingLostTest)
#include "nothing_lost_test.moc"
