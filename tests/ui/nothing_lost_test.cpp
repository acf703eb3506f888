// Nothing the author made is lost: a saved pack opens again, a field changes only what was typed
// into it, recovery keeps and names the work it holds, and odd files neither hang nor abort.
#include "editor_fixture.h"
#include "fake_host.h"
#include "form1.h"
#include "listing.h"
#include "pack_document.h"
#include "pack_list_model.h"
#include "pack_session.h"
#include "pack_suite.h"
#include "pack_window.h"
#include "recovery_file.h"
#include "scripted_questions.h"
#include "workspace.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvix;
using quorvix::testing::FakeHost;
using quorvix::testing::readAll;
using quorvix::testing::run;
using quorvix::testing::ScriptedQuestions;
using quorvix::testing::writeFile;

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

} // namespace

class NothingLostTest : public QObject, quorvix::testing::PackSuite {
    Q_OBJECT

    void openPack(const QByteArray& text = packText()) {
        QVERIFY(writeFile(file, text));
        QVERIFY(editor->packs()->openFile(file));
    }
    PackDocument& doc() const { return *editor->document(); }
    void paint(int option, int cell) {
        editor->option(option)->setChecked(true);
        editor->cellClick(cell);
    }
    // Ends this run as a crash would, its recovery file written, and starts another.
    void crashAndRestart() {
        editor->packs()->writeRecovery();
        editor.reset();
        start();
    }
    // A file as an ended run of the given name left it.
    static QString leave(const QString& base, const QByteArray& text, const QString& packPath) {
        const QString stem = RecoveryFile::folder() + QLatin1Char('/') + base;
        QDir().mkpath(RecoveryFile::folder());
        writeFile(stem + ".asm", text);
        writeFile(stem + ".path", packPath.toUtf8());
        return stem + ".asm";
    }
    QString lastMessage() const {
        return host->messages.empty() ? QString()
                                      : QString::fromStdString(host->messages.back().text);
    }

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { startInNewFolder(true); }
    void cleanup() { stop(); }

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

    // The .path file names the pack absolutely: started from another folder, Save writes the
    // pack, not a file of the same name there.
    void recoveryNamesThePackByItsFullPath() {
        const QString home = QDir::currentPath();
        auto back = qScopeGuard([&] { QDir::setCurrent(home); });
        QVERIFY(QDir::setCurrent(dir->path()));
        QVERIFY(writeFile(file, packText()));
        QVERIFY(editor->packs()->openFile("levels.asm"));
        QCOMPARE(doc().path(), file);
        paint(2, 5);
        const QByteArray unsaved = doc().text();
        editor->packs()->writeRecovery();
        QCOMPARE(readAll(editor->packs()->recoveryFile().chopped(4) + ".path"), file.toUtf8());
        crashAndRestart();
        QTemporaryDir elsewhere;
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        QVERIFY(writeFile("levels.asm", "unrelated"));
        QVERIFY(editor->packs()->offerRecovery());
        QCOMPARE(questions->asked, QStringList({"recover " + file}));
        QCOMPARE(doc().path(), file);
        QVERIFY(editor->packs()->savePack());
        QCOMPARE(readAll(file), unsaved);
        QCOMPARE(readAll("levels.asm"), QByteArray("unrelated"));
    }

    // After recovery the pack's file is compared with what the ended run read, as for any open
    // pack: lines another program added are never written over unasked.
    void saveAfterRecoveryAsksAboutChangesOnDisk() {
        openPack();
        paint(2, 5);
        QVERIFY(writeFile(file, packText() + "; added elsewhere\r\n"));
        crashAndRestart();
        QVERIFY(editor->packs()->offerRecovery());
        QVERIFY(editor->packs()->changedOnDisk());
        QVERIFY(!editor->packs()->savePack());
        QCOMPARE(questions->asked.last(), QStringLiteral("overwrite levels.asm"));
        QCOMPARE(readAll(file), packText() + "; added elsewhere\r\n");
        questions->overwrite = true;
        QVERIFY(editor->packs()->savePack());
        QCOMPARE(readAll(file), doc().text());
    }

    // A start with a file named still offers what an ended run left, saying what it would
    // replace; kept, it is offered again.
    void recoveryIsOfferedAlsoWhenStartedWithAFile_data() {
        QTest::addColumn<bool>("same");
        QTest::addColumn<int>("answer");
        using R = PackQuestions::Recovery;
        QTest::newRow("that pack, opened") << true << int(R::Open);
        QTest::newRow("that pack, kept") << true << int(R::Keep);
        QTest::newRow("another pack, opened") << false << int(R::Open);
        QTest::newRow("another pack, kept") << false << int(R::Keep);
        QTest::newRow("another pack, discarded") << false << int(R::Discard);
    }
    void recoveryIsOfferedAlsoWhenStartedWithAFile() {
        QFETCH(bool, same);
        QFETCH(int, answer);
        const auto recovery = PackQuestions::Recovery(answer);
        openPack();
        paint(2, 5);
        const QByteArray unsaved = doc().text();
        crashAndRestart();
        const QString named = same ? file : dir->filePath("rise.asm");
        QVERIFY(writeFile(named, packText()));
        questions->recovery = recovery;
        editor.workspace().start({"quorvix-editor", named});
        QCOMPARE(questions->asked, QStringList({"recover " + file + " instead of " + named}));
        QVERIFY(doc().isPack());
        const bool opened = recovery == PackQuestions::Recovery::Open;
        QCOMPARE(doc().path(), opened ? file : named);
        QCOMPARE(doc().text(), opened ? unsaved : packText());
        QCOMPARE(doc().isModified(), opened);
        QCOMPARE(RecoveryFile::newestLeft(editor->packs()->recoveryFile()).has_value(),
                 recovery == PackQuestions::Recovery::Keep);
    }

    // A recovery that cannot be opened is kept where it is, and the message says where; odd
    // files there neither hang nor abort the start.
    void aRecoveryThatCannotBeOpenedIsKept_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("no listing") << "garbage"
                                    << "line 2: ";
        QTest::newRow("a FIFO") << "fifo"
                                << "not a regular file";
        QTest::newRow("a link to /dev/zero") << "zero"
                                             << "not a regular file";
    }
    void aRecoveryThatCannotBeOpenedIsKept() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        const QString left = leave("77-1-0", "garbage:\n.db 1\n", file);
        if (kind != "garbage") {
            QVERIFY(QFile::remove(left));
            if (kind == "fifo")
                QCOMPARE(::mkfifo(QFile::encodeName(left).constData(), 0600), 0);
            else
                QVERIFY(QFile::link("/dev/zero", left));
        }
        QVERIFY(!editor->packs()->offerRecovery());
        QCOMPARE(questions->asked, QStringList({"recover " + file}));
        QVERIFY2(
            lastMessage().startsWith("The unsaved changes to " + file + " were not opened:\r\n"),
            qPrintable(lastMessage()));
        QVERIFY2(lastMessage().contains(why), qPrintable(lastMessage()));
        QVERIFY(lastMessage().endsWith("They are kept in " + left + "."));
        QVERIFY(QFileInfo(left).exists() || QFileInfo(left).isSymLink());
        QVERIFY(!doc().isPack());
    }

    // A .path that is a FIFO or a device is no name: the changes open as a pack never saved.
    void anOddNameFileIsNoName() {
        const QString left = leave("78-1-0", packText(), QString());
        QFile::remove(left.chopped(4) + ".path");
        QCOMPARE(::mkfifo(QFile::encodeName(left.chopped(4) + ".path").constData(), 0600), 0);
        QVERIFY(editor->packs()->offerRecovery());
        QCOMPARE(questions->asked, QStringList({"recover Untitled"}));
        QVERIFY(doc().path().isEmpty());
        QCOMPARE(doc().text(), packText());
    }

    // While the document is modified there is a recovery file: a Discard answered before an
    // Open Pack that is then cancelled keeps it; the program ending after Discard lets it go.
    void aModifiedDocumentAlwaysHasItsRecoveryFile() {
        openPack();
        paint(2, 5);
        editor->packs()->writeRecovery();
        const QString mine = editor->packs()->recoveryFile();
        QVERIFY(QFile::exists(mine));
        questions->answers = {PackQuestions::Answer::Discard};
        questions->open.clear();
        QVERIFY(!editor->packs()->openPack());
        QVERIFY(doc().isModified());
        QVERIFY(QFile::exists(mine));
        questions->answers = {PackQuestions::Answer::Discard};
        editor->exitProgram();
        QCOMPARE(host->ended, 1);
        QVERIFY(!QFile::exists(mine));
    }

    // What marks a run's files as left is a free lock, not a process id that may come again.
    void aRecoveryIsOfferedByItsLockNotItsProcessId() {
        const QString pid = QString::number(QCoreApplication::applicationPid());
        // An earlier boot's run with this very process id.
        leave(pid + "-1-0", packText(), file);
        // A run that is alive holds its lock.
        RecoveryFile living;
        QString error;
        QVERIFY(living.write("; alive\n", file, {}, &error));
        QVERIFY(editor->packs()->offerRecovery());
        QCOMPARE(doc().text(), packText());
        // The living run's file is neither offered nor touched.
        QVERIFY(QFile::exists(living.path()));
        QVERIFY(!RecoveryFile::newestLeft(editor->packs()->recoveryFile()));
    }

    // The recovery copy of a pack is the author's alone.
    void recoveryFilesArePrivate() {
        openPack();
        paint(2, 5);
        QDir().mkpath(RecoveryFile::folder());
        QFile::setPermissions(RecoveryFile::folder(), QFileDevice::Permissions(0x7755));
        editor->packs()->writeRecovery();
        auto mode = [](const QString& path) {
            struct stat info {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777
                                                                           : 0u;
        };
        QCOMPARE(mode(RecoveryFile::folder()), 0700u);
        const QString mine = editor->packs()->recoveryFile();
        for (const char* suffix : {".asm", ".path", ".disk"})
            QCOMPARE(mode(mine.chopped(4) + suffix), 0600u);
    }

    // A recovery file that cannot be written is said once in the pack window, not per try.
    void aFailedRecoveryWriteIsSaidOnce() {
        openPack();
        paint(2, 5);
        QVERIFY(QDir(RecoveryFile::folder()).removeRecursively());
        QVERIFY(writeFile(RecoveryFile::folder(), "in the way"));
        auto* notice = editor.packWindow()->findChild<QLabel*>("RecoveryNotice");
        QVERIFY(notice && notice->isHidden());
        editor->packs()->writeRecovery();
        QVERIFY(!editor->packs()->recoveryProblem().isEmpty());
        QVERIFY(!notice->isHidden());
        QVERIFY2(notice->text().startsWith("Unsaved changes could not be kept for recovery: "),
                 qPrintable(notice->text()));
        paint(2, 6);
        editor->packs()->writeRecovery();
        QVERIFY(host->messages.empty());
        QVERIFY(QFile::remove(RecoveryFile::folder()));
        editor->packs()->writeRecovery();
        QVERIFY(notice->isHidden());
        QCOMPARE(readAll(editor->packs()->recoveryFile()), doc().text());
    }

    // Open Pack over the editor's changed level, which is in no pack, asks what becomes of it.
    void openPackAsksAboutTheLevelInNoPack_data() {
        QTest::addColumn<int>("answer");
        using L = PackQuestions::LoneLevel;
        QTest::newRow("added") << int(L::Add);
        QTest::newRow("discarded") << int(L::Discard);
        QTest::newRow("cancelled") << int(L::Cancel);
    }
    void openPackAsksAboutTheLevelInNoPack() {
        QFETCH(int, answer);
        const auto loneLevel = PackQuestions::LoneLevel(answer);
        QVERIFY(writeFile(file, packText()));
        // Unchanged, it goes unasked.
        questions->open = file;
        QVERIFY(editor->packs()->openPack());
        QVERIFY(questions->asked.isEmpty());
        start();
        questions->open = file;
        paint(3, 9);
        editor->Text1()->setText("Mine");
        const Level mine = doc().currentLevel();
        questions->loneLevel = loneLevel;
        QCOMPARE(editor->packs()->openPack(), loneLevel != PackQuestions::LoneLevel::Cancel);
        QCOMPARE(questions->asked, QStringList({"keep the level opening levels.asm"}));
        if (loneLevel == PackQuestions::LoneLevel::Cancel) {
            QVERIFY(!doc().isPack());
            QCOMPARE(doc().currentLevel(), mine);
            return;
        }
        const bool added = loneLevel == PackQuestions::LoneLevel::Add;
        QCOMPARE(doc().count(), added ? 3 : 2);
        QCOMPARE(doc().currentLevel(), added ? mine : kFirst);
        QCOMPARE(doc().isModified(), added);
        if (added) { // one step: undone, the pack is as read
            editor->undoStack()->undo();
            QCOMPARE(doc().text(), packText());
            QVERIFY(!doc().isModified());
        }
    }

    // New Pack is the level shown alone, whatever pack it was in.
    void newPackIsTheCurrentLevelAlone() {
        openPack();
        doc().select(1);
        paint(2, 30);
        Level shown = doc().currentLevel();
        questions->answers = {PackQuestions::Answer::Discard};
        QVERIFY(editor->packs()->newPack());
        QCOMPARE(doc().count(), 1);
        QCOMPARE(doc().currentLevel(), shown);
        QVERIFY(doc().path().isEmpty());
        QVERIFY(!editor->undoStack()->canUndo());
        QCOMPARE(doc().text(), "\r\n" + bytes(formatListing(shown)) + "\r\n");
    }

    // Only regular files open, at most 64 MiB, and none of the others hangs or aborts: named on
    // the command line, chosen in Open Pack, or put in the open pack's place.
    void onlyRegularFilesOpen_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("a FIFO") << "fifo"
                                << "it is not a regular file";
        QTest::newRow("a link to /dev/zero") << "zero"
                                             << "it is not a regular file";
        QTest::newRow("a folder") << "folder"
                                  << "it is not a regular file";
        QTest::newRow("65 MiB") << "big"
                                << "the file is larger than 64 MiB";
    }
    void onlyRegularFilesOpen() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        const QString odd = dir->filePath("odd.asm");
        auto make = [&] {
            QFile::remove(odd);
            if (kind == "fifo")
                return ::mkfifo(QFile::encodeName(odd).constData(), 0600) == 0;
            if (kind == "zero")
                return QFile::link("/dev/zero", odd);
            if (kind == "folder")
                return QDir().mkdir(odd);
            QFile big(odd); // sparse: no disk is spent
            return big.open(QIODevice::WriteOnly) && big.resize(qint64(65) << 20);
        };
        QVERIFY(make());
        editor.workspace().start({"quorvix-editor", odd});
        QVERIFY(!doc().isPack());
        QCOMPARE(lastMessage(), "odd.asm was not opened:\r\n" + why);
        questions->open = odd;
        QVERIFY(!editor->packs()->openPack());
        QCOMPARE(host->messages.size(), std::size_t(2));
        // Put in the place of the open pack, it is a change on disk that Save asks about.
        openPack();
        QDir(dir->path()).rename("levels.asm", "levels.old");
        QDir(dir->path()).rename("odd.asm", "levels.asm");
        QTRY_VERIFY(editor->packs()->changedOnDisk());
        paint(2, 5);
        QVERIFY(!editor->packs()->savePack());
        QCOMPARE(questions->asked.last(), QStringLiteral("overwrite levels.asm"));
    }

    // Files touched beside the open pack are no reason to read it; its own change is.
    void otherFilesOfTheFolderAreNoReasonToReadThePack() {
        openPack();
        QTest::qWait(100);
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        auto close = qScopeGuard([&] { ::close(watch); });
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(file).constData(), IN_OPEN) >= 0);
        auto opens = [&] {
            int count = 0;
            alignas(inotify_event) char buffer[4096];
            for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
                for (char* at = buffer; at < buffer + n;
                     at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
                    ++count;
            return count;
        };
        for (int i = 0; i < 20; ++i)
            QVERIFY(writeFile(dir->filePath(QStringLiteral("other%1.txt").arg(i)), "x"));
        QTest::qWait(300);
        QCOMPARE(opens(), 0);
        QVERIFY(!editor->packs()->changedOnDisk());
        QVERIFY(writeFile(file, packText() + "; theirs\r\n"));
        QCOMPARE(opens(), 1); // the write here
        QTRY_VERIFY(editor->packs()->changedOnDisk());
        QVERIFY(opens() > 0); // the read that found the change
    }

    // Save keeps what the file is beside its bytes: its other names, its owner and group and
    // mode, and it saves into a folder it may not write to.
    void saveKeepsTheFileItWritesTo_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a second hard link") << "link";
        QTest::newRow("another owner and group, mode 664") << "owner";
        QTest::newRow("a folder not writable") << "folder";
    }
    void saveKeepsTheFileItWritesTo() {
        QFETCH(QString, kind);
        const bool root = ::geteuid() == 0;
        if (kind == "folder" && root)
            QSKIP("root writes into any folder");
        if (kind == "owner" && !root)
            QSKIP("only root can give the file another owner");
        openPack();
        const QByteArray path = QFile::encodeName(file);
        const QString other = dir->filePath("other-name.asm");
        if (kind == "link")
            QCOMPARE(::link(path.constData(), QFile::encodeName(other).constData()), 0);
        if (kind == "owner") {
            QCOMPARE(::chown(path.constData(), 1700, 1600), 0);
            QCOMPARE(::chmod(path.constData(), 0664), 0);
        }
        if (kind == "folder")
            QCOMPARE(::chmod(QFile::encodeName(dir->path()).constData(), 0555), 0);
        auto writable =
            qScopeGuard([&] { ::chmod(QFile::encodeName(dir->path()).constData(), 0700); });
        struct stat before {};
        QCOMPARE(::stat(path.constData(), &before), 0);
        paint(2, 5);
        QVERIFY2(editor->packs()->savePack(), qPrintable(lastMessage()));
        QCOMPARE(readAll(file), doc().text());
        struct stat after {};
        QCOMPARE(::stat(path.constData(), &after), 0);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
        if (kind != "owner") // written in place
            QCOMPARE(after.st_ino, before.st_ino);
        if (kind == "link")
            QCOMPARE(readAll(other), doc().text());
        // No copy is left behind once the write is done.
        QCOMPARE(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/backup")
                     .entryList(QDir::Files)
                     .size(),
                 0);
    }

    // A caption of 10 MB is cut before the pack window lays it out, and shown read-only.
    void aHugeCaptionIsCutForThePackWindow() {
        Level huge = kSecond;
        huge.caption = std::string(10 << 20, 'h');
        openPack(bytes(formatListing(kFirst)) + "\r\n\r\n" + bytes(formatListing(huge)) + "\r\n");
        const QModelIndex row = editor.packWindow()->model()->index(1, PackListModel::Number);
        const QString shown = row.data(Qt::AccessibleTextRole).toString();
        QVERIFY(editor.packWindow()
                    ->model()
                    ->index(1, PackListModel::Caption)
                    .data()
                    .toString()
                    .size() < 300);
        QVERIFY(shown.startsWith("2 of 2: hhhh"));
        QVERIFY2(shown.size() < 300, qPrintable(QString::number(shown.size())));
        QVERIFY(shown.contains(QStringLiteral("\u2026, ")));
        QVERIFY(row.data(Qt::ToolTipRole).toString().size() < 1000);
        QVERIFY(row.data(Qt::AccessibleTextRole).toString().size() < 300);
        doc().select(1);
        QVERIFY(editor->Text1()->isReadOnly());
        QVERIFY(!editor.packWindow()->grab().isNull());
        // Its level is whole all the same.
        paint(2, 7);
        QVERIFY(editor->packs()->savePack());
        QCOMPARE(doc().level(1).caption.size(), std::size_t(10 << 20));
    }

    // Written in place (the file has a second name) on a file system that fills up midway: the
    // old bytes are put back, and the message says the file is as it was.
    void aFailedWriteInPlacePutsTheOldBytesBack() {
        const QString mountPoint = dir->filePath("mnt");
        QVERIFY(QDir().mkpath(mountPoint));
        if (!run("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mountPoint}))
            QSKIP("no tmpfs can be mounted here (needs root)");
        auto unmount = qScopeGuard([&] { run("umount", {mountPoint}); });
        file = mountPoint + "/levels.asm";
        openPack();
        QCOMPARE(::link(QFile::encodeName(file).constData(),
                        QFile::encodeName(mountPoint + "/second.asm").constData()),
                 0);
        for (int i = 0; i < 40; ++i) // a longer text than the file holds now
            doc().duplicateLevel();
        QFile filler(mountPoint + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        QVERIFY(!editor->packs()->savePack());
        QVERIFY2(lastMessage().startsWith("levels.asm was not saved; the file is as it was:"),
                 qPrintable(lastMessage()));
        QVERIFY2(lastMessage().contains("No space left on device"), qPrintable(lastMessage()));
        QCOMPARE(readAll(file), packText());
        QCOMPARE(readAll(mountPoint + "/second.asm"), packText());
        QVERIFY(doc().isModified());
    }
};

QTEST_MAIN(NothingLostTest)
#include "nothing_lost_test.moc"
