/*
 * Drives the level editor through its windows, fields and commands, and compares the resulting
 * captions, messages, pack text and files on disk with exact expected values. Most tests begin
 * with openPack, which writes a listing to disk and opens it; after that, edits are made through
 * the editor's fields, the pack window or the document itself, and undo is expected to bring the
 * pack text back byte for byte. Checks of the levels finish later than the call that starts them,
 * so tests wait for their texts before reading them. Boxes and questions are not shown to anyone:
 * they are recorded by the host and the scripted questions, which the tests read afterwards.
 */
#include "announcer.h"
#include "curve_view.h"
#include "editor_fixture.h"
#include "fake_host.h"
#include "form1.h"
#include "listing.h"
#include "pack_checker.h"
#include "pack_commands.h"
#include "pack_document.h"
#include "pack_list_model.h"
#include "pack_session.h"
#include "pack_suite.h"
#include "pack_table.h"
#include "pack_window.h"
#include "recovery_file.h"
#include "scripted_questions.h"
#include "solver.h"
#include "traps.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <deque>
#include <memory>

#include <unistd.h>

using namespace quorvix;
using quorvix::testing::FakeHost;
using quorvix::testing::readAll;
using quorvix::testing::run;
using quorvix::testing::ScriptedQuestions;
using quorvix::testing::writeFile;

namespace {

using Answer = PackQuestions::Answer;

// The picture is one run of 64 characters, eight rows of eight, joined by the compiler from
// adjacent literals; cell n is row n / 8, column n % 8. The limit is text, as the editor's field
// holds it. The default password raises no problem in the list, whereas "GKOW" on the second level
// is there to raise one.
Level makeLevel(const char* caption, const char* picture, const char* limit,
                const char* password = "BCDF") {
    return {caption, Board::fromPicture(picture), limit, password};
}

// Three levels, LF line breaks, comments: the second clears in one move, the third never.
const Level kLevels[3] = {makeLevel("One",
                                    "A......."
                                    "........"
                                    "........"
                                    "........"
                                    "........"
                                    "........"
                                    "........"
                                    ".......A",
                                    "4"),
                          makeLevel("Two",
                                    "AA......"
                                    "........"
                                    "........"
                                    "........"
                                    "........"
                                    "........"
                                    "........"
                                    "........",
                                    "3", "GKOW"),
                          makeLevel("One",
                                    "A#A....."
                                    "###....."
                                    "........"
                                    "........"
                                    "........"
                                    "........"
                                    "........"
                                    "........",
                                    "5")};

// Listings are formatted with CR LF, while the test pack uses LF. A listing has eleven lines
// (label, eight rows, limit, password) and no break after the last, so callers add their own.
QByteArray lf(const std::string& listing) {
    QByteArray out = QByteArray::fromStdString(listing);
    out.replace("\r\n", "\n");
    return out;
}

QByteArray packText() {
    return "; test pack\n\n" + lf(formatListing(kLevels[0])) + "\n\n; the easy one\n" +
           lf(formatListing(kLevels[1])) + "\n\n" + lf(formatListing(kLevels[2])) + "\n";
}

// A level whose proof needs some 470 MB: past the list's share, within the live check's budget.
const QByteArray kHard = "Hard1:\n"
                         ".db $01,$14,$44,$21\n"
                         ".db $13,$34,$10,$04\n"
                         ".db $01,$30,$34,$20\n"
                         ".db $14,$15,$10,$00\n"
                         ".db $42,$13,$41,$50\n"
                         ".db $00,$10,$11,$03\n"
                         ".db $01,$10,$01,$41\n"
                         ".db $21,$01,$40,$11\n"
                         ".db 99\n"
                         ".db \"GKMW\"\n";

// Five levels as quorvix-generate writes them: a comment line above each, CR LF.
std::string fiveLevels() {
    // The number in each comment line is plain text, n + 1, and no measured move count; tests use
    // it to see that a comment travels with its level.
    std::string text;
    for (int n = 0; n < 5; ++n) {
        Level level = kLevels[1];
        level.caption = "Gen_" + std::to_string(n);
        // Walls go into cells 63, 62, 61, 60 and 59, so that no two boards are equal. The paste
        // test relies on this when it rebuilds "Gen_2" with a wall in cell 61.
        level.board.set(63 - n, Wall);
        text +=
            "; " + std::to_string(n + 1) + " moves, unique\r\n" + formatListing(level) + "\r\n\r\n";
    }
    return text;
}

// The phrase expected in the Traps column. The singular is used for exactly 1: (1, 2) gives "1
// trap, 2 forced steps" and (0, 0) gives "0 traps, 0 forced steps".
QString trapsWords(int traps, int forced) {
    return QStringLiteral("%1 %2, %3 %4")
        .arg(traps)
        .arg(traps == 1 ? "trap" : "traps")
        .arg(forced)
        .arg(forced == 1 ? "forced step" : "forced steps");
}

} // namespace

// QObject has to be the first base for moc. Helpers stand above "private slots" because Qt Test
// runs the slots there as tests, except initTestCase, init, cleanup and those ending in _data.
class PackUiTest : public QObject, quorvix::testing::PackSuite {
    Q_OBJECT

    void openPack(const QByteArray& text = packText()) {
        // The file must be written before it is opened, and the pack window must exist afterwards
        // because the helpers below use it without asking. QVERIFY returns from this helper alone,
        // so the calling test runs on after a failure here.
        QVERIFY(writeFile(file, text));
        QVERIFY(editor->packs()->openFile(file));
        QVERIFY(editor.packWindow());
    }
    // Asked of the editor at each call and not kept, because some tests call start() midway and
    // then need the document of the editor running at that moment.
    PackDocument& doc() const { return *editor->document(); }
    // Captions in the pack's own order, whatever column the table is sorted by.
    QStringList captions() const {
        QStringList out;
        for (int i = 0; i < doc().count(); ++i)
            out << QString::fromStdString(doc().level(i).caption);
        return out;
    }
    // A row as a screen reader hears its first cell: its place, caption, check and problems.
    QString row(int i) const {
        // Reads the pack window's model and not the table's, so i is the place in the pack, from
        // 0, even when the view is sorted. The text counts from 1: row(2) starts with "3 of 3".
        return editor.packWindow()
            ->model()
            ->index(i, PackListModel::Number)
            .data(Qt::AccessibleTextRole)
            .toString();
    }
    // Every row checked and its traps counted.
    bool allChecked() const {
        // A cell that ends in an ellipsis is still being worked on. Both columns are looked at
        // because a row may have its moves before its traps. An empty Traps cell, as an unsolvable
        // level has, counts as done.
        PackListModel* model = editor.packWindow()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int column : {PackListModel::Moves, PackListModel::Traps})
                if (model->index(r, column).data().toString().endsWith(QChar(0x2026)))
                    return false;
        return true;
    }
    // Chooses a piece and then clicks a cell from 0 to 63; the choice must come first because the
    // click uses it. In these tests option 1 clears a cell, 2 puts a wall and 4 puts an A.
    void paint(int option, int cell) {
        editor->option(option)->setChecked(true);
        editor->cellClick(cell);
    }

  private slots:
    // Runs once, before the first test: Qt's standard locations then point at folders meant for
    // tests, away from the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test calls init before, and cleanup after, each test function and again for each of its
    // data rows, so that rows do not build on one another.
    void init() { startInNewFolder(false); }
    void cleanup() { stop(); }

    // Opening must fill the editor from the first level without marking the document as modified;
    // filling the fields is no edit.
    void editsGoToTheChosenLevelAndSaveKeepsTheRestOfTheFile() {
        QCOMPARE(editor->windowTitle(), QStringLiteral("Quorvix Level Editor"));
        openPack();
        QCOMPARE(captions(), QStringList({"One", "Two", "One"}));
        QCOMPARE(editor->Text1()->text(), QStringLiteral("One"));
        QVERIFY(!doc().isModified());

        // Choosing the second row shows it in the editor; a paint and a typed caption change it.
        PackTable* list = editor.packWindow()->list();
        // The index has to come from the table's own model. The table is unsorted here, so its row
        // 1 is also level 1 of the pack.
        list->setCurrentIndex(list->model()->index(1, 0));
        QCOMPARE(editor->Text1()->text(), QStringLiteral("Two"));
        QCOMPARE(editor->board(), kLevels[1].board);
        paint(2, 63);
        editor->Text1()->setText(QStringLiteral("Two_b"));
        QCOMPARE(doc().level(1).caption, std::string("Two_b"));
        QCOMPARE(doc().level(1).board.at(63), Wall);
        // Compares the start alone: what follows the caption depends on how far the check has
        // come.
        QVERIFY(row(1).startsWith(QStringLiteral("2 of 3: Two_b, ")));
        QVERIFY(doc().isModified());
        QVERIFY(editor->isWindowModified());
        // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it unreplaced;
        // whether the mark shows is told by isWindowModified().
        QVERIFY(editor->windowTitle().startsWith(QStringLiteral("levels.asm[*]")));

        // Undo from another level goes back to the level it changed.
        list->setCurrentIndex(list->model()->index(2, 0));
        // One undo takes the wall away although the caption was typed after it, and makes level 1
        // current again. The redo below puts the wall back, so that the save is tested with both
        // changes.
        editor->undoStack()->undo();
        QCOMPARE(doc().current(), 1);
        QCOMPARE(editor->board(), kLevels[1].board);
        editor->undoStack()->redo();

        QVERIFY(editor->packs()->savePack());
        QVERIFY(!doc().isModified());
        Level changed = kLevels[1];
        changed.caption = "Two_b";
        changed.board.set(63, Wall);
        // Only the second listing may differ: both comments, the blank lines and the LF breaks
        // must come through the save as they were.
        QCOMPARE(readAll(file), "; test pack\n\n" + lf(formatListing(kLevels[0])) +
                                    "\n\n; the easy one\n" + lf(formatListing(changed)) + "\n\n" +
                                    lf(formatListing(kLevels[2])) + "\n");
        QVERIFY(host->messages.empty());
    }

    // The first level has its As in opposite corners: one tilt lines them up along an edge and a
    // second brings them together, hence 2. In the third, the A in cell 0 is shut in by walls at
    // cells 1 and 8 and can reach nothing.
    void theLiveCheckFollowsTheChosenLevel() {
        openPack();
        // The search runs beside the event loop, so the label is waited for. The first results get
        // 20 seconds in place of Qt's usual 5.
        QTRY_COMPARE_WITH_TIMEOUT(editor->label(6)->text(), QStringLiteral("Clears in 2 of 4"),
                                  20000);
        doc().select(2);
        // The editor says 99 here although this level's limit is 5; the list says "Unsolvable in
        // 5" for the same level. The two texts differ by design of the expected values, so do not
        // copy one to the other.
        QTRY_COMPARE_WITH_TIMEOUT(editor->label(6)->text(), QStringLiteral("Unsolvable in 99"),
                                  20000);
        // An undo made from another level checks the level it changed, shown again.
        paint(1, 1); // the wall between the two As goes: one tilt brings them together
        QTRY_COMPARE(editor->label(6)->text(), QStringLiteral("Clears in 1 of 5"));
        doc().select(0);
        QTRY_COMPARE(editor->label(6)->text(), QStringLiteral("Clears in 2 of 4"));
        editor->undoStack()->undo();
        QCOMPARE(doc().current(), 2);
        QTRY_COMPARE(editor->label(6)->text(), QStringLiteral("Unsolvable in 99"));
    }

    void aFileThatDoesNotReadOpensNothing() {
        QByteArray text = packText();
        text.replace("; the easy one\nTwo:", "; the easy one\nTwo");
        QVERIFY(writeFile(file, text));
        QVERIFY(!editor->packs()->openFile(file));
        QCOMPARE(host->messages.size(), std::size_t(1));
        QCOMPARE(host->messages[0].title, std::string("Stop!"));
        QCOMPARE(host->messages[0].style, 64);
        QCOMPARE(QString::fromStdString(host->messages[0].text),
                 QStringLiteral("levels.asm was not opened:\r\nline 16: expected a label line "
                                "ending in ':'"));
        QVERIFY(!doc().isPack());
        QVERIFY(!editor.packWindow());
        QCOMPARE(editor->Text1()->text(), QStringLiteral("Level1_0"));
    }

    // Adding, painting, duplicating, moving, deleting and dragging are mixed on purpose, since the
    // end of the test unwinds them all from one undo stack.
    void levelsAreAddedRemovedAndMovedAsOneHistory() {
        openPack();
        QUndoStack* undo = editor->undoStack();
        doc().newLevel(); // after One: an empty level with the next free caption
        QCOMPARE(captions(), QStringList({"One", "One1", "Two", "One"}));
        QCOMPARE(doc().current(), 1);
        QCOMPARE(editor->board(), Board{});
        paint(4, 0);
        // The copy goes in after the level it was made from and becomes current. "One1" counts on
        // to "One2", and the painted A comes along.
        doc().duplicateLevel();
        QCOMPARE(captions(), QStringList({"One", "One1", "One2", "Two", "One"}));
        QCOMPARE(editor->board().at(0), BlockA);
        // Ctrl+Down in the pack window moves the current level; Delete takes the current one.
        editor.packWindow()->activateWindow();
        // Keys reach the list as they would for a user only when its window is active, so the test
        // waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(editor.packWindow()));
        // "One2" at index 2 changes places with "Two" and stays current at index 3, which is why
        // the Delete button then removes "One2".
        QTest::keyClick(editor.packWindow()->list(), Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(captions(), QStringList({"One", "One1", "Two", "One2", "One"}));
        QCOMPARE(doc().current(), 3);
        QTest::mouseClick(editor.packWindow()->button(QStringLiteral("Delete Level")),
                          Qt::LeftButton);
        QCOMPARE(captions(), QStringList({"One", "One1", "Two", "One"}));
        // A drop before the first row moves the dragged row there.
        PackListModel* model = editor.packWindow()->model();
        std::unique_ptr<QMimeData> drag(model->mimeData({model->index(2, 0)}));
        // The result is false although the move is made. After a move drop that returns true, a Qt
        // view removes the dragged rows itself, which would delete the level just moved; the row
        // count of 4 below confirms that none is lost.
        QVERIFY(!model->dropMimeData(drag.get(), Qt::MoveAction, 0, 0, {}));
        QCOMPARE(captions(), QStringList({"Two", "One", "One1", "One"}));
        QCOMPARE(model->rowCount(), 4);
        // The first level can go no higher; the keys and the button say so.
        doc().select(0);
        QVERIFY(!editor.packWindow()->button("Move Up")->isEnabled());
        QTest::keyClick(editor.packWindow()->list(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(captions(), QStringList({"Two", "One", "One1", "One"}));
        QVERIFY(editor.packWindow()->button("Move Down")->isEnabled());
        // Unwinding everything must give the original bytes, comments included, and also the
        // unmodified state, so that exit would have nothing to ask about.
        while (undo->canUndo())
            undo->undo();
        QCOMPARE(doc().text(), packText());
        QVERIFY(!doc().isModified());
    }

    // Qt Test runs the test of the same name once for each row here. The column names must match
    // those given to QFETCH, and the answer travels as an int that is cast back to the enum.
    void unsavedChangesAreAskedAboutAtExit_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Save") << int(Answer::Save) << true << true;
        QTest::newRow("Discard") << int(Answer::Discard) << true << false;
        QTest::newRow("Cancel") << int(Answer::Cancel) << false << false;
    }
    void unsavedChangesAreAskedAboutAtExit() {
        QFETCH(int, answer);
        QFETCH(bool, ends);
        QFETCH(bool, saved);
        // Without a pack, or with nothing changed, Exit ends at once.
        editor->Command3()->click();
        QCOMPARE(host->ended, 1);
        // The next Exit is again expected to count 1 and not 2, because start() begins with a
        // fresh host; the questions asked start from empty as well.
        start();
        openPack();
        editor->Command3()->click();
        QCOMPARE(host->ended, 1);
        QVERIFY(questions->asked.isEmpty());

        start();
        openPack();
        paint(2, 5);
        // Answers must be in place before the exit, because the question is asked and answered
        // inside that call.
        questions->answers = {Answer(answer)};
        editor->exitProgram();
        QCOMPARE(questions->asked, QStringList({"Save changes to levels.asm?"}));
        QCOMPARE(host->ended, ends ? 1 : 0);
        // The painted wall makes the pack's text differ from the file, so the file changes on disk
        // in the "Save" row and must stay the same in the other two.
        QCOMPARE(readAll(file) != packText(), saved);
        // Closing the window asks the same.
        if (!ends) {
            questions->answers = {Answer::Cancel};
            // A close event starts out accepted, so finding it not accepted shows that the editor
            // turned it down. The question count of 2 shows that it asked again and did not reuse
            // the earlier answer.
            QCloseEvent close;
            QApplication::sendEvent(editor.get(), &close);
            QVERIFY(!close.isAccepted());
            QCOMPARE(questions->asked.size(), 2);
        }
    }

    // The "why" texts are fragments looked for inside the message. The last two are the system's
    // English wording for a full device and a missing path.
    void aFailedSaveLeavesTheFileWholeAndSaysWhy_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("read-only folder") << "readonly"
                                          << "is not writable";
        QTest::newRow("full file system") << "full"
                                          << "No space left on device";
        QTest::newRow("folder gone") << "gone"
                                     << "No such file or directory";
    }
    void aFailedSaveLeavesTheFileWholeAndSaysWhy() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        const QString mountPoint = dir->filePath(QStringLiteral("mnt"));
        QVERIFY(QDir().mkpath(mountPoint));
        const bool mounted = kind != QStringLiteral("gone");
        // A small file system of its own can be filled or made read-only without touching the real
        // disk. Mounting needs root, and permission bits would not stop root from writing, so the
        // read-only case is made by the mount. The "gone" row mounts nothing and so runs without
        // root.
        if (mounted &&
            !run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mountPoint}))
            QSKIP("no tmpfs can be mounted here (needs root)");
        // Made straight after the mount, because a failing QVERIFY or QCOMPARE returns at once;
        // the guard unmounts on that path too, so the temporary folder can be removed.
        auto unmount = qScopeGuard([&] {
            if (mounted)
                run(QStringLiteral("umount"), {mountPoint});
        });
        // Must be set before openPack, which writes to and opens whatever path this holds.
        file = mountPoint + QStringLiteral("/levels.asm");
        openPack();
        for (int i = 0; i < 40; ++i) // a longer text than the file holds now
            doc().duplicateLevel();
        if (kind == QStringLiteral("readonly")) {
            QVERIFY(run(QStringLiteral("mount"), {"-o", "remount,ro", mountPoint}));
        } else if (kind == QStringLiteral("full")) {
            QFile filler(mountPoint + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            // The flush belongs to the condition: QFile buffers, so a write alone can report
            // success with no room left. The loop ends when either fails, and the free space of 0
            // is checked before the save is tried.
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            QCOMPARE(QStorageInfo(mountPoint).bytesFree(), 0);
        } else {
            QVERIFY(QDir(mountPoint).removeRecursively());
        }
        // Taken before the save, to show at the end that a failed save leaves the document's text
        // alone as well as the file.
        const QByteArray text = doc().text();
        QVERIFY(!editor->packs()->savePack());
        QCOMPARE(host->messages.size(), std::size_t(1));
        QCOMPARE(host->messages[0].title, std::string("Stop!"));
        const QString message = QString::fromStdString(host->messages[0].text);
        QVERIFY2(
            message.startsWith(QStringLiteral("levels.asm was not saved; the file is as it was:")),
            qPrintable(message));
        QVERIFY2(message.contains(why), qPrintable(message));
        // For the removed folder there is nothing to read, so an empty text is expected; in the
        // other cases the file still holds the three original levels and none of the 40 copies.
        QCOMPARE(readAll(file), kind == QStringLiteral("gone") ? QByteArray() : packText());
        // Hidden files are listed too, since a temporary file may be one. The filter leaves out
        // "filler", which the full case puts in the same folder.
        if (mounted) // no half-written file left beside it
            QCOMPARE(QDir(mountPoint)
                         .entryList(QDir::Files | QDir::Hidden)
                         .filter(QStringLiteral("levels")),
                     QStringList({"levels.asm"}));
        // Still modified, so the edits remain unsaved in the editor's eyes and can be saved again.
        QVERIFY(doc().isModified());
        QCOMPARE(doc().text(), text);
    }

    void aFileChangedOnDiskIsNeverOverwrittenUnasked() {
        openPack();
        paint(2, 5);
        QByteArray theirs = packText();
        // Only a comment changes and the levels stay equal, so the notice has to come from the
        // file itself and not from a comparison of levels.
        theirs.replace("; test pack", "; edited elsewhere");
        QVERIFY(writeFile(file, theirs));
        QTRY_VERIFY(editor->packs()->changedOnDisk());
        QVERIFY(!editor.packWindow()->diskNotice()->isHidden());
        // Save asks first; refused, the other program's text stays.
        QVERIFY(!editor->packs()->savePack());
        // No answer was set, and the scripted questions then refuse the overwrite but allow the
        // reload below. The recorded words tell the two questions apart.
        QCOMPARE(questions->asked, QStringList({"overwrite levels.asm"}));
        QCOMPARE(readAll(file), theirs);
        // Reload takes their text, after asking about the changes made here.
        QVERIFY(editor->packs()->reload());
        QCOMPARE(questions->asked.last(), QStringLiteral("reload levels.asm"));
        QCOMPARE(doc().text(), theirs);
        QVERIFY(!doc().isModified());
        QVERIFY(editor.packWindow()->diskNotice()->isHidden());
        // Our own save is no change by another program.
        paint(2, 6);
        QVERIFY(editor->packs()->savePack());
        // That something does not happen cannot be waited for with QTRY_VERIFY, so a late notice
        // of our own write is given 200 ms to arrive before the check.
        QTest::qWait(200);
        QVERIFY(!editor->packs()->changedOnDisk());
    }

    void unsavedChangesOutliveACrash_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("opened") << true;
        QTest::newRow("declined") << false;
    }
    void unsavedChangesOutliveACrash() {
        QFETCH(bool, accept);
        openPack();
        paint(2, 5);
        doc().newLevel();
        const QByteArray unsaved = doc().text();
        // Called directly, which spares the test the delay after which an edit is written by
        // itself.
        editor->packs()->writeRecovery();
        const QString mine = editor->packs()->recoveryFile();
        QCOMPARE(readAll(mine), unsaved);
        // As if this run had been killed: its files carry the number of a process now gone.
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForFinished());
        const QString dead = QString::number(gone.processId());
        const QString base = RecoveryFile::folder() + QLatin1Char('/') + dead;
        QVERIFY(QFile::rename(mine, base + QStringLiteral(".asm")));
        // One recovery is three files with a common base name. chopped(4) cuts ".asm" off the
        // first name to reach the other two, and all three must be renamed together.
        for (const char* suffix : {".path", ".disk"})
            QVERIFY(QFile::rename(mine.chopped(4) + QLatin1String(suffix),
                                  base + QLatin1String(suffix)));

        start();
        // Set after start(), which brings new scripted questions; the list of one question below
        // counts from there.
        questions->recovery =
            accept ? PackQuestions::Recovery::Open : PackQuestions::Recovery::Discard;
        QCOMPARE(editor->packs()->offerRecovery(), accept);
        QCOMPARE(questions->asked, QStringList({"recover " + file}));
        // Whether opened or declined, the old recovery file must be gone, or the next start would
        // offer it again.
        QVERIFY(!QFile::exists(base + QStringLiteral(".asm")));
        QCOMPARE(doc().isPack(), accept);
        if (accept) {
            QCOMPARE(doc().text(), unsaved);
            // The recovered text belongs to the original path and counts as modified, so a plain
            // save writes it there. Until then it is kept under this run's name, and the save
            // removes that copy.
            QCOMPARE(doc().path(), file);
            QVERIFY(doc().isModified());
            QCOMPARE(readAll(editor->packs()->recoveryFile()), unsaved); // kept under this run
            QVERIFY(editor->packs()->savePack());
            QCOMPARE(readAll(file), unsaved);
            QVERIFY(!QFile::exists(editor->packs()->recoveryFile()));
        }
        // Nothing is offered twice.
        start();
        QVERIFY(!editor->packs()->offerRecovery());
    }

    // Steady work is kept: a second edit while the first waits to be written must not drop it.
    void editsInQuickSuccessionAreKeptForRecovery() {
        openPack();
        // Both edits fall within one delay. When the file appears it must hold the second as well
        // as the first.
        paint(2, 5);
        paint(2, 6);
        const QString mine = editor->packs()->recoveryFile();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mine), PackSession::kRecoveryDelayMs + 5000);
        QCOMPARE(readAll(mine), doc().text());
        paint(2, 7);
        paint(3, 7);
        // The file exists by now, so this round waits for its content to catch up instead of for
        // its existence.
        QTRY_COMPARE_WITH_TIMEOUT(readAll(mine), doc().text(),
                                  PackSession::kRecoveryDelayMs + 5000);
    }

    // For a screen reader: the row commands leave the focus on the list's new current row, so
    // that a second Space deletes nothing; a row's first cell reads the whole row; the
    // progress bar says what it counts; Save says it saved.
    void theRowCommandsLeaveTheFocusOnTheListsCurrentRow() {
        openPack();
        PackWindow* window = editor.packWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        PackTable* list = window->list();
        // From "One, Two, One", New Level puts in "One1", Duplicate adds "One2", Delete removes
        // that copy and leaves "Two" current, and Move Up takes "Two" above "One1". The commands
        // must run in this order to give the captions checked below.
        for (const char* command : {"New Level", "Duplicate Level", "Delete Level", "Move Up"}) {
            QPushButton* button = window->button(QLatin1String(command));
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
            QVERIFY2(list->hasFocus(), command);
            QCOMPARE(list->currentLevel(), doc().current());
        }
        QCOMPARE(captions(), QStringList({"One", "Two", "One1", "One"}));
        // The focus is on the list now, so this Space must not press Delete again: four levels
        // remain.
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(doc().count(), 4);

        // The hidden bar means that the checks are over. Before that the row's name could still
        // lack its result, and the values set on the bar below could be overwritten.
        QTRY_VERIFY_WITH_TIMEOUT(window->progress()->isHidden(), 20000);
        QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list);
        QVERIFY(rows && rows->tableInterface());
        QAccessibleInterface* third = rows->tableInterface()->cellAt(2, PackListModel::Number);
        QVERIFY(third);
        // "One1" is the empty level from New Level. No blocks means that it clears in 0 moves, and
        // that is reported as a problem too.
        QCOMPARE(third->text(QAccessible::Name),
                 QStringLiteral("3 of 4: One1, Clears in 0 of 4; no blocks at all"));
        // Value 2 in a range of 0 to 5 is read out as 40 percent.
        window->progress()->setRange(0, 5);
        window->progress()->setValue(2);
        QCOMPARE(QAccessible::queryAccessibleInterface(window->progress())->text(QAccessible::Name),
                 QStringLiteral("Checking levels, 40 percent"));

        // The spy is connected before the save so that no announcement can be missed. The words
        // come after savePack returns, which is why they are waited for.
        QSignalSpy spoken(Announcer::of(window), &Announcer::spoken);
        QVERIFY(editor->packs()->savePack());
        QVERIFY(spoken.wait(5000));
        QVERIFY(spoken.last().first().toString().startsWith(
            QStringLiteral("Saved levels.asm. 3 levels have problems: ")));
    }

    void everyRowShowsItsCheckPasswordAndDuplicateCaption() {
        openPack();
        // The problems in quorvix-check's words; a repeated caption names the level before.
        QTRY_COMPARE_WITH_TIMEOUT(row(0), QStringLiteral("1 of 3: One, Clears in 2 of 4"), 20000);
        // Characters count from 1: the third of "GKOW" is O, which is not in the alphabet. The
        // same words are expected in the row text, tooltip, description and Problems cell, so they
        // are kept in one place.
        const QString refused = QStringLiteral("password \"GKOW\" would be refused by Save: "
                                               "character 3 is not one of "
                                               "BCDFGHJKLMNPQRSTVWXZ1234567");
        QTRY_COMPARE(row(1), QStringLiteral("2 of 3: Two, Clears in 1 of 3; ") + refused);
        // Only the later of two equal captions is marked, and it names the earlier by its place
        // from 1; row 0 above has no problem in its text.
        QTRY_COMPARE(row(2),
                     QStringLiteral("3 of 3: One, Unsolvable in 5; caption also used by level 1"));
        QTRY_VERIFY(editor.packWindow()->progress()->isHidden());
        // A row with a problem: the whole text in its tooltip and accessible description, an
        // icon, and a background apart from the others' in grey too.
        PackListModel* model = editor.packWindow()->model();
        auto cell = [&](int r, int column, int role) { return model->index(r, column).data(role); };
        for (int column = 0; column < PackListModel::kColumns; ++column) {
            QCOMPARE(cell(1, column, Qt::ToolTipRole).toString(),
                     QStringLiteral("Two: ") + refused);
            QCOMPARE(cell(1, column, Qt::AccessibleDescriptionRole).toString(), refused);
            QVERIFY(!cell(0, column, Qt::BackgroundRole).isValid());
            const QColor tint = cell(1, column, Qt::BackgroundRole).value<QColor>();
            // Rows without a problem set no background at all. A grey value below 235 keeps the
            // tint apart from white for someone who cannot tell its colour.
            QVERIFY(qGray(tint.rgb()) < 235);
        }
        QCOMPARE(cell(1, PackListModel::Problems, Qt::DisplayRole).toString(), refused);
        QVERIFY(!cell(1, PackListModel::Problems, Qt::DecorationRole).value<QPixmap>().isNull());
        QVERIFY(cell(0, PackListModel::Problems, Qt::DecorationRole).isNull());
        QCOMPARE(cell(0, PackListModel::Moves, Qt::DisplayRole).toInt(), 2);
        // The traps along the first shortest solution, as countTraps counts them.
        SolveOptions options;
        // The same limit as the first level's own "4". The expected traps and solutions are worked
        // out with the solver here and not written as numbers, so they follow a change in how it
        // counts.
        options.moveLimit = 4;
        const SolveResult solved = solve(kLevels[0].board, options);
        const TrapsResult traps = countTraps(kLevels[0].board, solved.moves, options);
        QVERIFY(traps.complete);
        QTRY_COMPARE(cell(0, PackListModel::Traps, Qt::DisplayRole).toString(),
                     trapsWords(traps.traps, int(traps.forcedSteps.size())));
        QCOMPARE(cell(0, PackListModel::Solutions, Qt::DisplayRole).toString(),
                 solved.shortestSolutions == 1 ? QStringLiteral("unique")
                                               : QString::number(solved.shortestSolutions));
        // Without a solution there is no path along which to count traps, so the cell stays empty
        // and shows no zero.
        QCOMPARE(cell(2, PackListModel::Traps, Qt::DisplayRole).toString(), QString());
        QCOMPARE(cell(2, PackListModel::Moves, Qt::DisplayRole).toString(),
                 QStringLiteral("Unsolvable"));
        // At zoom 1 the window opens with twelve rows on screen, each as high as its picture.
        PackTable* table = editor.packWindow()->list();
        // The heights compared next hold only once the window has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(editor.packWindow()));
        QVERIFY(table->rowHeight(0) >= model->thumbnailSize());
        QVERIFY(table->viewport()->height() >= PackTable::kRowsShown * table->rowHeight(0));
        // At zoom 2 the pictures, the rows and the curve are twice as large.
        const int curveHeight = editor.packWindow()->curve()->height();
        editor.packWindow()->setZoom(2);
        // The picture is two pixels short of twice the constant and the row adds those two pixels
        // back, so a row at zoom 2 is exactly 2 * kThumbnailSize high.
        QCOMPARE(model->thumbnailSize(), 2 * PackListModel::kThumbnailSize - 2);
        QCOMPARE(table->rowHeight(0), model->thumbnailSize() + 2);
        QCOMPARE(cell(0, PackListModel::Picture, Qt::DecorationRole).value<QPixmap>().width(),
                 model->thumbnailSize());
        QCOMPARE(editor.packWindow()->curve()->height(), 2 * curveHeight);
        editor.packWindow()->setZoom(1);
        // Renamed, the first is no longer a duplicate; its check stays.
        doc().select(0);
        editor->Text1()->setText(QStringLiteral("Three"));
        // Compared at once and without waiting: a rename must neither start the check of this row
        // again nor leave the old duplicate note on row 2.
        QCOMPARE(row(0), QStringLiteral("1 of 3: Three, Clears in 2 of 4"));
        QCOMPARE(row(2), QStringLiteral("3 of 3: One, Unsolvable in 5"));
    }

    // Save writes the pack as it is, then says in the pack window which levels have problems,
    // in quorvix-check's words; no box stops the author.
    void saveSaysWhichLevelsHaveProblems() {
        openPack();
        doc().newLevel(); // an empty board after the first
        // Problems do not make a save fail: the result is true, the file holds the text as it
        // stands, and the list of problems follows in pack order.
        QVERIFY(editor->packs()->savePack());
        QCOMPARE(readAll(file), doc().text());
        QCOMPARE(editor.packWindow()->message()->text(),
                 QStringLiteral("Saved. 3 levels have problems: One1 no blocks at all; Two "
                                "password \"GKOW\" would be refused by Save: character 3 is not "
                                "one of BCDFGHJKLMNPQRSTVWXZ1234567; One caption also used by "
                                "level 1."));
        QVERIFY(editor.packWindow()->message()->isVisible());
        QVERIFY(host->messages.empty());
        // Put right, the next save says only that it saved.
        doc().deleteLevel();
        doc().select(1);
        editor->Text3()->setText(QStringLiteral("GKMW"));
        doc().select(2);
        editor->Text1()->setText(QStringLiteral("Three"));
        QVERIFY(editor->packs()->savePack());
        QCOMPARE(editor.packWindow()->message()->text(), QStringLiteral("Saved."));
        // Many: the first five by name, then how many more.
        std::vector<Level> levels(7, kLevels[1]);
        for (std::size_t i = 0; i < levels.size(); ++i)
            levels[i].caption = "L" + std::to_string(i);
        const QString many = PackWindow::savedText(levels);
        QVERIFY2(many.startsWith(QStringLiteral("Saved. 7 levels have problems: L0 password")),
                 qPrintable(many));
        QVERIFY2(many.endsWith(QStringLiteral("; L4 password \"GKOW\" would be refused by Save: "
                                              "character 3 is not one of "
                                              "BCDFGHJKLMNPQRSTVWXZ1234567; and 2 more.")),
                 qPrintable(many));
    }

    // Ctrl+V in the pack window and Insert Levels from File bring in every listing after the
    // current level, each with the comment above it, as one undo step.
    void pastedLevelsComeInWithTheirCommentsAsOneStep_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+V") << "paste";
        QTest::newRow("from a file") << "file";
        QTest::newRow("Paste Level in the editor") << "editor";
    }
    void pastedLevelsComeInWithTheirCommentsAsOneStep() {
        QFETCH(QString, how);
        openPack();
        const QByteArray before = doc().text();
        const std::string five = fiveLevels();
        PackWindow* window = editor.packWindow();
        const QString source = dir->filePath(QStringLiteral("generated.asm"));
        if (how == "file") {
            QVERIFY(writeFile(source, QByteArray::fromStdString(five)));
            QVERIFY(window->commands()->insertFile(source));
        } else {
            QGuiApplication::clipboard()->setText(QString::fromStdString(five));
            // The window made active and the widget that gets the key differ: in the pack window
            // the key goes to the list, in the editor to the editor itself. The casts give both
            // sides of the conditional one type.
            QWidget* target = how == "paste" ? static_cast<QWidget*>(window) : editor.get();
            target->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(target));
            QTest::keyClick(how == "paste" ? static_cast<QWidget*>(window->list()) : editor.get(),
                            Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(captions(),
                 QStringList({"One", "Gen_0", "Gen_1", "Gen_2", "Gen_3", "Gen_4", "Two", "One"}));
        // The first of the inserted levels becomes current, and the five stand between the old
        // level 0 and "Two".
        QCOMPARE(doc().current(), 1);
        QCOMPARE(window->message()->text(),
                 how == "file" ? QStringLiteral("Inserted 5 levels from generated.asm")
                               : QStringLiteral("Pasted 5 levels"));
        // Each comment stands directly above its level, in the pack's line breaks.
        Level third = kLevels[1];
        third.caption = "Gen_2";
        // Cell 61 is 63 - 2, the wall that fiveLevels gives "Gen_2", whose comment says 3 moves.
        // The clipboard's CR LF must have become the pack's LF for this text to be found.
        third.board.set(61, Wall);
        QVERIFY(doc().text().contains("\n\n; 3 moves, unique\n" + lf(formatListing(third)) +
                                      "\n\n; 4 moves"));
        QVERIFY(!doc().text().contains('\r'));
        QVERIFY(host->messages.empty());
        // A single undo has to take out all five levels together with their comments.
        editor->undoStack()->undo();
        QCOMPARE(doc().text(), before);
        QVERIFY(!doc().isModified());
    }

    // A text with a line that is no listing brings nothing in and says where.
    void aPasteThatDoesNotReadChangesNothing() {
        openPack();
        const QByteArray before = doc().text();
        std::string text = fiveLevels();
        text.replace(text.find("Gen_3:"), 6, "Gen_3");
        QVERIFY(!editor.packWindow()->commands()->pasteLevels(QString::fromStdString(text)));
        QCOMPARE(doc().text(), before);
        QCOMPARE(editor.packWindow()->message()->text(),
                 QStringLiteral("Nothing was pasted: the clipboard's line 41: expected a label "
                                "line ending in ':'"));
        // A refused paste must not leave even an empty step in the history.
        QVERIFY(!editor->undoStack()->canUndo());
    }

    // Without a pack, Paste Level takes the first and says how to insert them all.
    void pasteLevelWithoutAPackTakesTheFirstAndSaysSo() {
        // Five levels are handed over with no pack open: "Gen_0" goes into the editor, no pack is
        // made of the rest, and the message counts the other 4.
        editor->pasteListing(fiveLevels());
        QCOMPARE(editor->Text1()->text(), QStringLiteral("Gen_0"));
        QVERIFY(!doc().isPack());
        QCOMPARE(host->messages.size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(host->messages[0].text)
                     .startsWith(QStringLiteral("Pasted the first of 5 levels; the clipboard "
                                                "holds 4 more.\r\nTo insert them all, open a "
                                                "pack")),
                 host->messages[0].text.c_str());
    }

    // New Level and Duplicate Level count the caption's number on, keeping its zero padding.
    void newCaptionsKeepTheirPadding_data() {
        // "caption" is what the current level is renamed to, "made" what New Level then gives, and
        // "next" what Duplicate Level gives after that. Only the digits at the end count:
        // "Level1_9" keeps its first 1. "Rise_09" carries within two digits, "Rise_99" grows to
        // three, and a caption without a number gets 1.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("next");
        QTest::newRow("padded") << "Rise_01"
                                << "Rise_02"
                                << "Rise_03";
        QTest::newRow("carry") << "Rise_09"
                               << "Rise_10"
                               << "Rise_11";
        QTest::newRow("past the width") << "Rise_99"
                                        << "Rise_100"
                                        << "Rise_101";
        QTest::newRow("unpadded") << "Level1_9"
                                  << "Level1_10"
                                  << "Level1_11";
        QTest::newRow("no number") << "Rise"
                                   << "Rise1"
                                   << "Rise2";
        QTest::newRow("taken") << "One"
                               << "One1"
                               << "One2";
    }
    void newCaptionsKeepTheirPadding() {
        QFETCH(QString, caption);
        QFETCH(QString, made);
        QFETCH(QString, next);
        openPack();
        doc().select(1);
        editor->Text1()->setText(caption);
        // The new level becomes current, so the duplicate below counts on from its caption and not
        // from the one typed above.
        doc().newLevel();
        QCOMPARE(editor->Text1()->text(), made);
        doc().duplicateLevel();
        QCOMPARE(editor->Text1()->text(), next);
    }

    // Renumber Captions: the prefix and each level's place, padded to the pack's width, as one
    // undo step; a prefix that would make no label changes nothing.
    void renumberCaptionsIsOneStep() {
        openPack();
        const QByteArray before = doc().text();
        PackCommands* commands = editor.packWindow()->commands();
        QVERIFY(commands->renumber(QStringLiteral("Rise_")));
        QCOMPARE(captions(), QStringList({"Rise_1", "Rise_2", "Rise_3"}));
        QCOMPARE(editor.packWindow()->message()->text(),
                 QStringLiteral("Renumbered 3 captions: Rise_1 to Rise_3"));
        QCOMPARE(editor->Text1()->text(), QStringLiteral("Rise_1"));
        editor->undoStack()->undo();
        QCOMPARE(doc().text(), before);
        QCOMPARE(editor->Text1()->text(), QStringLiteral("One"));

        // A leading semicolon would turn the label line into a comment. The message checked below
        // belongs to the second call, with the empty prefix, since each refusal replaces the last
        // message.
        QVERIFY(!commands->renumber(QStringLiteral("; x")));
        QVERIFY(!commands->renumber(QString()));
        QCOMPARE(doc().text(), before);
        QCOMPARE(editor.packWindow()->message()->text(),
                 QStringLiteral("The captions were not renumbered: the prefix is empty."));

        // The width comes from the number of levels: 12 needs two digits and 100 needs three, so
        // the ninth of a hundred is "L009".
        const std::vector<std::string> twelve = PackCommands::renumbered("L", 12);
        QCOMPARE(twelve.front(), std::string("L01"));
        QCOMPARE(twelve.back(), std::string("L12"));
        QCOMPARE(PackCommands::renumbered("L", 100).at(8), std::string("L009"));
    }

    // Sort Pack by Moves reorders the pack itself, comments with their levels, as one step; a
    // header click sorts only the view.
    void sortPackIsOneStepAndTheHeaderSortsTheViewOnly() {
        openPack();
        const QByteArray before = doc().text();
        PackWindow* window = editor.packWindow();
        // Called before the event loop has had a turn, so none of the three checks has reported.
        // Sorting on unfinished results is refused, with the number still open.
        QVERIFY(!window->commands()->sortPack(PackCommands::SortKey::Moves));
        QCOMPARE(window->message()->text(),
                 QStringLiteral("The pack was not sorted: 3 levels are still being checked."));
        QTRY_VERIFY_WITH_TIMEOUT(allChecked(), 20000);

        PackTable* table = window->list();
        // Sorting the view puts "Two" with its 1 move on top while the pack's text stays the same.
        // currentLevel() must still give the place in the pack and not the row on screen.
        table->sortByColumn(PackListModel::Moves, Qt::AscendingOrder);
        QCOMPARE(table->model()->index(0, PackListModel::Caption).data().toString(),
                 QStringLiteral("Two"));
        QCOMPARE(doc().text(), before);
        doc().select(2);
        QCOMPARE(table->currentLevel(), 2);
        QCOMPARE(table->currentIndex().row(), 2); // unsolvable last on screen too
        // Back to the pack's order on screen before the pack itself is sorted.
        table->sortByColumn(PackListModel::Number, Qt::AscendingOrder);

        doc().select(0);
        QVERIFY(window->commands()->sortPack(PackCommands::SortKey::Moves));
        QCOMPARE(captions(), QStringList({"Two", "One", "One"}));
        // Two levels are called "One", so the captions alone cannot show which is which; whole
        // levels are compared. The order is 1 move, 2 moves, then the unsolvable one.
        QCOMPARE(doc().level(0), kLevels[1]);
        QCOMPARE(doc().level(2), kLevels[2]);
        QCOMPARE(doc().current(), 1); // the level that was current stays current
        QCOMPARE(window->message()->text(), QStringLiteral("Sorted 3 levels by moves"));
        // "; the easy one" travels with its level, while "; test pack" stays at the head of the
        // file because it belongs to no level.
        QCOMPARE(doc().text(), "; test pack\n\n; the easy one\n" + lf(formatListing(kLevels[1])) +
                                   "\n\n" + lf(formatListing(kLevels[0])) + "\n\n" +
                                   lf(formatListing(kLevels[2])) + "\n");
        editor->undoStack()->undo();
        QCOMPARE(doc().text(), before);
        QVERIFY(!editor->undoStack()->canUndo());

        // By traps; the unsolvable level, which has none to count, goes last.
        QVERIFY(window->commands()->sortPack(PackCommands::SortKey::Traps));
        // Only the last place is compared, as the order of the other two hangs on their trap
        // counts.
        QCOMPARE(doc().level(2), kLevels[2]);
        editor->undoStack()->undo();
        QCOMPARE(doc().text(), before);
    }

    // Go to Level by number or part of a caption, Move to a place: the table follows, the
    // current row in view.
    void goToAndMoveToReachAnyLevel() {
        QByteArray text;
        for (int n = 1; n <= 200; ++n) {
            Level level = kLevels[0];
            // Three digits with leading zeros, "Rise_001" to "Rise_200", so that a search for part
            // of a caption has a known first match.
            level.caption = QStringLiteral("Rise_%1").arg(n, 3, 10, QLatin1Char('0')).toStdString();
            text += lf(formatListing(level)) + "\n\n";
        }
        openPack(text);
        PackWindow* window = editor.packWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        PackCommands* commands = window->commands();
        PackTable* table = window->list();
        QCOMPARE(commands->action(QStringLiteral("Go to Level\u2026"))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_L));
        // visualRect is in the viewport's coordinates, so the whole current cell has to lie inside
        // it; a row cut off at the edge does not count as in view.
        auto inView = [&] {
            return table->viewport()->rect().contains(table->visualRect(table->currentIndex()));
        };
        // Spaces around the number are ignored, and levels count from 1: 180 is index 179.
        QVERIFY(commands->goTo(QStringLiteral(" 180 ")));
        QCOMPARE(doc().current(), 179);
        QCOMPARE(table->currentLevel(), 179);
        QVERIFY(inView());
        // Upper or lower case makes no difference. Nothing after level 180 contains "se_01", so
        // the search goes round to the start and finds "Rise_010"; repeated, it goes on to
        // "Rise_011" at index 10.
        QVERIFY(commands->goTo(QStringLiteral("SE_01"))); // the next after the current, round
        QCOMPARE(editor->Text1()->text(), QStringLiteral("Rise_010"));
        QVERIFY(commands->goTo(QStringLiteral("se_01")));
        QCOMPARE(editor->Text1()->text(), QStringLiteral("Rise_011"));
        QVERIFY(!commands->goTo(QStringLiteral("201")));
        QCOMPARE(window->message()->text(),
                 QStringLiteral("There is no level 201: the pack has 200."));
        QVERIFY(!commands->goTo(QStringLiteral("Fall")));
        // Both failed searches leave the current level where the last good one put it.
        QCOMPARE(doc().current(), 10);

        QVERIFY(commands->goTo(QStringLiteral("180")));
        // The place counts from 1 as well: level 180 lands at index 2, and "Rise_003" moves down
        // to index 3.
        QVERIFY(commands->moveTo(3));
        QCOMPARE(doc().current(), 2);
        QCOMPARE(doc().level(2).caption, std::string("Rise_180"));
        QCOMPARE(doc().level(3).caption, std::string("Rise_003"));
        QVERIFY(inView());
        QVERIFY(!commands->moveTo(201));
        // The refused move to 201 adds no step, so this one undo takes back the move to 3 and
        // returns to index 179.
        editor->undoStack()->undo();
        QCOMPARE(doc().text(), text);
        QCOMPARE(doc().current(), 179);
        QVERIFY(inView());
    }

    // The curve: each level's shortest moves and Max; a click on a column chooses its level;
    // Copy Curve puts the picture on the clipboard.
    void theCurveShowsEveryLevelAndChoosesOne() {
        openPack();
        CurveView* curve = editor.packWindow()->curve();
        // Writes each column as shortest/max, with "-" for no solution and "?" while the check is
        // pending, so the wait below ends only when all three are settled.
        auto drawn = [&] {
            QStringList out;
            for (const CurveLevel& level : curve->levels())
                out << QStringLiteral("%1/%2%3")
                           .arg(level.shortest ? QString::number(*level.shortest) : "-")
                           .arg(level.max)
                           .arg(level.pending ? "?" : "");
            return out.join(' ');
        };
        QTRY_COMPARE_WITH_TIMEOUT(drawn(), QStringLiteral("2/4 1/3 -/5"), 20000);
        // Level 1 needs 1 move after a level that needs 2, so the curve falls there.
        QVERIFY(curveDrops(curve->levels(), 1));
        // The columns have their places on screen only after the layout, and the click is aimed at
        // the middle of one.
        QVERIFY(QTest::qWaitForWindowExposed(editor.packWindow()));
        QTest::mouseClick(curve, Qt::LeftButton, {}, curve->columnOf(2).center());
        QCOMPARE(doc().current(), 2);
        QCOMPARE(editor.packWindow()->list()->currentLevel(), 2);
        QTest::keyClick(curve, Qt::Key_Left);
        QCOMPARE(doc().current(), 1);

        QTRY_COMPARE(curve->picture(), curvePicture(curve->levels()));
        editor.packWindow()->commands()->action("Copy Curve")->trigger();
        QImage copied;
        // The picture goes through the host as PNG bytes and is decoded again. It is brought to
        // RGB32 before comparing, since a decoded PNG may have another pixel format and images of
        // different formats do not compare equal.
        QVERIFY(copied.loadFromData(QByteArray::fromStdString(host->clipboardPng), "PNG"));
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), curve->picture());
        QCOMPARE(editor.packWindow()->message()->text(),
                 QStringLiteral("The curve of 3 levels is on the clipboard."));
        QVERIFY(host->messages.empty());
    }

    // The list's search gives up at its 192 MB; made again with the editor's budget it says
    // what the editor says, and never "Unproven" on the way.
    void theListAndTheEditorGiveOneVerdict() {
        QCOMPARE(editor.packWindow(), nullptr);
        openPack(kHard);
        // Equal budgets are what let the list reach the same verdict as the editor.
        QCOMPARE(editor.packWindow()->checker()->retryBudget(), LiveCheck::kDefaultMemoryBudget);
        // Its bar is pending while it is checked.
        QVERIFY(editor.packWindow()->curve()->levels().at(0).pending);
        QElapsedTimer clock;
        clock.start();
        // Looped by hand because every text on the way must be looked at, not only the last:
        // QTRY_COMPARE would let "Unproven" pass unseen. qWait keeps the event loop running
        // between looks, and 90 seconds bound the whole.
        while (row(0) != QStringLiteral("1 of 1: Hard1, Unsolvable in 99") &&
               clock.elapsed() < 90000) {
            QVERIFY2(!row(0).contains(QStringLiteral("Unproven")), qPrintable(row(0)));
            QTest::qWait(20);
        }
        // Repeated after the loop so that running out of time fails here and shows the text the
        // row had reached.
        QCOMPARE(row(0), QStringLiteral("1 of 1: Hard1, Unsolvable in 99"));
        QTRY_COMPARE_WITH_TIMEOUT(editor->label(6)->text(), QStringLiteral("Unsolvable in 99"),
                                  60000);
    }
};

QTEST_MAIN(PackUiTest)
#include "pack_ui_test.moc"
