// Open Recent: the packs opened last, newest first, from Open Pack, the command line and the
// list itself; a file gone since is said so and dropped; the list survives a restart.
#include "editor_fixture.h"
#include "editor_menus.h"
#include "fake_host.h"
#include "form1.h"
#include "listing.h"
#include "pack_document.h"
#include "pack_session.h"
#include "recent_files.h"
#include "scripted_questions.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quorvix;
using quorvix::testing::FakeHost;

// Each test writes small packs into its own temporary directory, opens them through the pack
// session or the Open Recent menu, and reads the result two ways: recent() gives the stored paths,
// menuTexts() what the menu shows. Newest comes first in both.
class RecentFilesTest : public QObject {
    Q_OBJECT

    FakeHost* host = nullptr;
    // The pack session owns this object once start() has handed it over, and start() puts a new
    // one here, so set `open` after a restart, not before it.
    testing::ScriptedQuestions* chooser = nullptr; // chooses `open` in the file dialog
    EditorFixture editor;
    std::unique_ptr<QTemporaryDir> dir;

    // With keepSettings the fixture restarts the editor instead of starting it afresh, which is
    // what lets the recent list carry over. Both ways replace `host` and `chooser`.
    void start(bool keepSettings = false) {
        host = keepSettings ? editor.restart<FakeHost>() : editor.start<FakeHost>();
        auto made = std::make_unique<testing::ScriptedQuestions>();
        made->recovery = PackQuestions::Recovery::Keep;
        // Taken before the move below, which leaves `made` null.
        chooser = made.get();
        editor->packs()->setQuestions(std::move(made));
    }
    // A pack file of one level captioned `name`, its path.
    QString pack(const QString& name) {
        const QString path = dir->filePath(name + QStringLiteral(".asm"));
        QFile file(path);
        // The path is returned even when the file can't be opened, so such a failure shows only in
        // the test that opens the pack. The QFile closes on return, which puts the text on disk
        // before a caller reads it.
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::fromStdString(
                formatListing({name.toStdString(), Board{}, "4", "GKMW"})));
        return path;
    }
    QStringList recent() const { return editor.workspace().recentFiles().paths(); }
    // Emits aboutToShow itself because the menu is never popped up here. Some tests call this only
    // for that effect, before they look for an entry with menuEntry().
    QStringList menuTexts() const {
        QMenu* menu = editor.workspace().menus().recentMenu();
        emit menu->aboutToShow();
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    // Looks at the menu as it stands, without aboutToShow, and compares the whole text; null if no
    // entry has it.
    QAction* menuEntry(const QString& text) const {
        for (QAction* a : editor.workspace().menus().recentMenu()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // Tells which pack is open, since pack() gives the level the same name as its file.
    std::string caption() const { return editor->document()->currentLevel().caption; }

  private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        start();
    }
    void cleanup() {
        editor.reset();
        // The first test makes the temporary directory current. Leaving it keeps that from
        // reaching the next test and lets the directory be removed, which some systems refuse for
        // a current one.
        QDir::setCurrent(QDir::tempPath());
    }

    void openPackAddsNewestFirstAbsoluteAtMostEight() {
        QDir::setCurrent(dir->path()); // chosen by a relative name, kept by its absolute one
        QStringList opened;
        for (int i = 1; i <= 10; ++i) {
            pack(QStringLiteral("P%1").arg(i));
            chooser->open = QStringLiteral("P%1.asm").arg(i);
            QVERIFY(editor->packs()->openPack());
            opened.prepend(dir->filePath(chooser->open));
        }
        // Ten packs were opened, so P10 down to P3 stay and P2 and P1 have fallen off the end.
        QCOMPARE(recent(), opened.mid(0, 8));
        // Opened again, an older one moves to the top, once.
        chooser->open = dir->filePath(QStringLiteral("P5.asm"));
        // P5 was at index 5 of P10 to P3; it moves to index 0 and the list still holds eight.
        QVERIFY(editor->packs()->openPack());
        QCOMPARE(recent().size(), 8);
        QCOMPARE(recent().front(), chooser->open);
        QCOMPARE(recent().count(chooser->open), 1);
        QCOMPARE(menuTexts().mid(0, 2), recent().mid(0, 2));
        // The paths take indexes 0 to 7, so the separator is at 8 and Clear List at 9.
        QCOMPARE(menuTexts().mid(8), QStringList({"-", "Clear List"}));
    }

    void theCommandLineAddsAndTheListOpens() {
        const QString one = pack(QStringLiteral("One")), two = pack(QStringLiteral("Two"));
        // As in argv, the first string is the program's name and the pack follows it.
        editor.workspace().start({QStringLiteral("quorvix-editor"), one});
        QCOMPARE(recent(), QStringList{one});
        chooser->open = two;
        QVERIFY(editor->packs()->openPack());
        QCOMPARE(caption(), "Two");
        menuTexts();
        QAction* entry = menuEntry(QDir::toNativeSeparators(one));
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(caption(), "One");
        // `one` was second after `two` was opened; opening it from the list puts it first again.
        QCOMPARE(recent(), QStringList({one, two}));
        QVERIFY(host->messages.empty());
    }

    void aFileGoneIsSaidSoAndDropped() {
        const QString kept = pack(QStringLiteral("Kept")), gone = pack(QStringLiteral("Gone"));
        for (const QString& path : {kept, gone}) {
            chooser->open = path;
            QVERIFY(editor->packs()->openPack());
        }
        QVERIFY(QFile::remove(gone));
        // The file is already gone when the menu is filled, yet its entry is expected to be there:
        // the loss is found on choosing it.
        menuTexts();
        menuEntry(QDir::toNativeSeparators(gone))->trigger();
        QCOMPARE(host->messages.size(), std::size_t(1));
        QVERIFY(QString::fromStdString(host->messages[0].text)
                    .contains(QDir::toNativeSeparators(gone)));
        QVERIFY(QString::fromStdString(host->messages[0].text)
                    .contains(QLatin1String("no longer exists")));
        QCOMPARE(recent(), QStringList{kept});
        QCOMPARE(caption(), "Gone"); // what was open stays open
        QVERIFY(!menuTexts().contains(QDir::toNativeSeparators(gone)));
    }

    void clearListEmptiesIt() {
        chooser->open = pack(QStringLiteral("One"));
        QVERIFY(editor->packs()->openPack());
        menuTexts();
        menuEntry(QStringLiteral("Clear List"))->trigger();
        QVERIFY(recent().isEmpty());
        // With no paths left the separator goes too, and the one entry that remains is disabled.
        QCOMPARE(menuTexts(), QStringList{"Clear List"});
        QVERIFY(!menuEntry(QStringLiteral("Clear List"))->isEnabled());
    }

    void theListSurvivesARestart() {
        QStringList opened;
        for (const char* name : {"A", "B", "C"}) {
            chooser->open = pack(QLatin1String(name));
            QVERIFY(editor->packs()->openPack());
            opened.prepend(chooser->open);
        }
        start(true);
        QCOMPARE(recent(), opened);
        QCOMPARE(menuTexts().mid(0, 3), opened);
        // A name with "&" shows as itself, not as a mnemonic.
        chooser->open = pack(QStringLiteral("R&D"));
        QVERIFY(editor->packs()->openPack());
        // Qt reads a single "&" in an action's text as a mnemonic mark, so the name's own is
        // doubled.
        QVERIFY(menuTexts().front().endsWith(QLatin1String("R&&D.asm")));
    }
};

QTEST_MAIN(RecentFilesTest)
#include "recent_files_test.moc"
