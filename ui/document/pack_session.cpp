/*
 * Moves a pack between its file and the document, and keeps unsaved changes through a crash.
 * Opening a file reads its bytes, hands them to the document, drops the recovery file and follows
 * the new path; saving checks the pack and the file on disk before it writes, then marks the
 * document saved. followFile records the stamp that onFileChanged compares with later, so it runs
 * once the document has its new path. The document's change signals start a timer that ends in
 * writeRecovery. Questions go through questions_ and refusals through host_.
 */
#include "pack_session.h"

#include "host_services.h"
#include "pack_document.h"
#include "pack_files.h"
#include "password.h"
#include "recovery_file.h"
#include "screen_fit.h"
#include "utf8.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

namespace quorvix {

namespace {

// While a question is open: it opens over the window that had the focus, and the focus goes
// back to the control that had it, in that window, once it is answered.
class FocusReturn {
  public:
    // window_ is worked out from focus_, which is declared, and so set, first. With no focus in
    // the program the box opens over `fallback`.
    explicit FocusReturn(QWidget* fallback)
        : focus_(QApplication::focusWidget()), window_(focus_ ? focus_->window() : fallback) {}
    ~FocusReturn() {
        // The control may be destroyed or hidden while the question is open; the QPointer is null
        // in the first case, and nothing is focused.
        if (!focus_ || !focus_->isVisible())
            return;
        // The window is activated before the control gets the focus, since a control in an
        // inactive window has no keyboard input yet.
        focus_->window()->raise();
        focus_->window()->activateWindow();
        focus_->setFocus(Qt::OtherFocusReason);
    }
    QWidget* window() const { return window_; }

  private:
    QPointer<QWidget> focus_;
    QPointer<QWidget> window_;
};

// Each question makes its FocusReturn before its box, so the box is gone when the focus is given
// back.
class DialogQuestions : public PackQuestions {
  public:
    explicit DialogQuestions(const QPointer<QWidget>& parent) : parent_(parent) {}

    Answer saveChanges(const QString& name) override {
        const FocusReturn back(parent_);
        const auto button = QMessageBox::question(
            back.window(), QCoreApplication::applicationName(),
            QStringLiteral("Save changes to %1?").arg(name),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        // Anything but the two named buttons counts as Cancel, so a box closed with Escape loses
        // nothing.
        return button == QMessageBox::Save      ? Answer::Save
               : button == QMessageBox::Discard ? Answer::Discard
                                                : Answer::Cancel;
    }
    bool overwriteChanged(const QString& name) override {
        const FocusReturn back(parent_);
        // Cancel is the default button: a hasty Enter leaves the other program's changes alone.
        return QMessageBox::warning(
                   back.window(), QCoreApplication::applicationName(),
                   QStringLiteral("%1 was changed by another program since it was opened or "
                                  "saved here. Save over those changes?")
                       .arg(name),
                   QMessageBox::Save | QMessageBox::Cancel,
                   QMessageBox::Cancel) == QMessageBox::Save;
    }
    bool reloadOverChanges(const QString& name) override {
        const FocusReturn back(parent_);
        return QMessageBox::question(back.window(), QCoreApplication::applicationName(),
                                     QStringLiteral("Reload %1 from the file and lose the "
                                                    "changes made here?")
                                         .arg(name),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
    Recovery recover(const QString& path, const QString& opening) override {
        const FocusReturn back(parent_);
        QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                        QStringLiteral("The editor ended without saving the changes to %1. Open "
                                       "them?")
                            .arg(path),
                        QMessageBox::NoButton, back.window());
        if (!opening.isEmpty())
            box.setInformativeText(
                QStringLiteral("%1 was named to be opened. Opened, the changes take its place; "
                               "kept, they are offered again at the next start.")
                    .arg(opening));
        QPushButton* open = box.addButton(QMessageBox::Open);
        QPushButton* keep =
            box.addButton(QStringLiteral("Keep for Later"), QMessageBox::RejectRole);
        box.addButton(QMessageBox::Discard);
        box.setDefaultButton(open);
        // Closing the box without a choice means Keep, so the recovered changes are deleted only
        // when Discard is pressed.
        box.setEscapeButton(keep);
        box.exec();
        return box.clickedButton() == open   ? Recovery::Open
               : box.clickedButton() == keep ? Recovery::Keep
                                             : Recovery::Discard;
    }
    LoneLevel keepLoneLevel(const QString& name) override {
        const FocusReturn back(parent_);
        QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                        QStringLiteral("The level in the editor was changed and is in no pack. "
                                       "Add it to %1?")
                            .arg(name),
                        QMessageBox::NoButton, back.window());
        QPushButton* add = box.addButton(QStringLiteral("Add to Pack"), QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(QMessageBox::Discard);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(add);
        box.exec();
        return box.clickedButton() == add       ? LoneLevel::Add
               : box.clickedButton() == discard ? LoneLevel::Discard
                                                : LoneLevel::Cancel;
    }
    QString openPath() override {
        return askPath(QFileDialog::AcceptOpen, QStringLiteral("Open Pack"), QString());
    }
    QString savePath(const QString& suggested) override {
        return askPath(QFileDialog::AcceptSave, QStringLiteral("Save Pack As"), suggested);
    }

  private:
    // The file dialog, wholly on the screen of the window it opens over, however large the
    // zoom or the screen's scale made its parent.
    QString askPath(QFileDialog::AcceptMode mode, const QString& title, const QString& start) {
        const FocusReturn back(parent_);
        QFileDialog dialog(back.window(), title, start, kFilter);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
        // parent_ is null before a window is set and after it was destroyed; the primary screen
        // serves then.
        QScreen* screen = parent_ ? screenOf(parent_) : QGuiApplication::primaryScreen();
        if (screen) {
            // resize() sets the size without the window frame, so the frame is taken off first. An
            // available area of 1366 by 728 with margins of 4, 30, 4 and 4 leaves 1358 by 694, and
            // a size hint of 1500 by 600 becomes 1358 by 600.
            const QSize room = screen->availableGeometry().size().shrunkBy(frameMargins(&dialog));
            dialog.resize(dialog.sizeHint().boundedTo(room));
            keepOnScreenOnceFramed(&dialog, screen, true);
        }
        // value(0) gives an empty string for an empty list, which callers take as cancelled.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }

    static inline const QString kFilter =
        QStringLiteral("Level packs (*.asm *.inc *.s);;All files (*)");
    // A reference to the session's own pointer, not a copy: a window given to setDialogParent
    // later is seen here. The session declares dialogParent_ before questions_, so it outlives
    // this object.
    const QPointer<QWidget>& parent_;
};

// Opening, the check before a save and the check after a disk change share this limit; a larger
// file counts as unreadable in all three.
bool readFile(const QString& path, QByteArray* bytes, QString* error) {
    return readRegularFile(path, kLargestPackFile, bytes, error);
}

// The name a file is followed by: absolute, links resolved, so that it means the same file
// from any folder.
QString fullName(const QString& path) {
    // canonicalFilePath() is empty for a file that does not exist, as with a new name in Save As;
    // the absolute path is used then, its links unresolved.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

PackSession::PackSession(PackDocument& document, HostServices& host, QObject* parent)
    : QObject(parent), document_(document), host_(host),
      questions_(std::make_unique<DialogQuestions>(dialogParent_)) {
    // One write for each start; documentChanged starts it again at the next edit.
    recoveryTimer_.setSingleShot(true);
    recoveryTimer_.setInterval(kRecoveryDelayMs);
    connect(&recoveryTimer_, &QTimer::timeout, this, &PackSession::writeRecovery);
    for (auto signal : {&PackDocument::stateChanged, &PackDocument::levelsReset})
        connect(&document_, signal, this, &PackSession::documentChanged);
    connect(&document_, &PackDocument::levelChanged, this, &PackSession::documentChanged);
}

// The recovery file stays: an end that did not ask about unsaved changes is an end they
// must survive.
PackSession::~PackSession() = default;

// The session owns the questions from here on, and the former ones are destroyed. They must not be
// null: they are used without a check.
void PackSession::setQuestions(std::unique_ptr<PackQuestions> questions) {
    questions_ = std::move(questions);
}

void PackSession::setDialogParent(QWidget* window) {
    dialogParent_ = window;
}

void PackSession::tellRefusal(const QString& what, const QString& why) {
    host_.showMessage((what + QStringLiteral("\r\n") + why).toStdString(), kStyleInformation,
                      kStopTitle);
}

// For the end of the program. Unlike askToDiscard it also deletes the recovery file when Discard
// left the document modified; after a successful Save, saveTo has deleted it already.
bool PackSession::mayDiscard() {
    const bool may = askToDiscard();
    // The program ends: changes let go of are not offered again.
    if (may && document_.isModified())
        removeRecovery();
    return may;
}

bool PackSession::askToDiscard() {
    if (!document_.isModified())
        return true;
    switch (questions_->saveChanges(document_.displayName())) {
    // A save that fails or is cancelled answers false, so the document stays.
    case PackQuestions::Answer::Save: return savePack();
    // The recovery file stays until the document is really replaced.
    case PackQuestions::Answer::Discard: return true;
    case PackQuestions::Answer::Cancel: break;
    }
    return false;
}

// Unsaved changes are asked about before the path. If the file dialog is then cancelled, the
// document and its recovery file are still there, even after Discard.
bool PackSession::openPack() {
    if (!askToDiscard())
        return false;
    const QString path = questions_->openPath();
    return !path.isEmpty() && openFile(path);
}

// Does not ask about unsaved changes to a pack: openPack and reload ask before they call it. The
// file is read before the lone level question, so an unreadable file raises no question in vain.
bool PackSession::openFile(const QString& given) {
    const QString path = fullName(given);
    const QString name = QFileInfo(given).fileName();
    QByteArray bytes;
    QString error;
    if (!readFile(path, &bytes, &error)) {
        tellRefusal(QStringLiteral("%1 was not opened:").arg(name), error);
        return false;
    }
    // The editor's level, in no pack and changed, is not replaced unasked.
    std::optional<Level> kept;
    if (document_.loneLevelChanged()) {
        switch (questions_->keepLoneLevel(name)) {
        // Copied now, because openText puts another pack in the document.
        case PackQuestions::LoneLevel::Add: kept = document_.currentLevel(); break;
        case PackQuestions::LoneLevel::Discard: break;
        case PackQuestions::LoneLevel::Cancel: return false;
        }
    }
    if (!document_.openText(bytes, path, &error)) {
        tellRefusal(QStringLiteral("%1 was not opened:").arg(name), error);
        return false;
    }
    // Only after openText succeeded, and before the kept level is added: adding it may start the
    // recovery timer, which removeRecovery would stop.
    removeRecovery();
    followFile();
    if (kept)
        document_.addLoneLevel(*kept);
    // Sent last, so listeners find the path, the watch and the added level in place.
    emit opened();
    return true;
}

bool PackSession::newPack() {
    if (!askToDiscard())
        return false;
    document_.makePack();
    followFile();
    emit opened();
    return true;
}

// False with no pack, which makes a Save answer in askToDiscard keep the document.
bool PackSession::savePack() {
    if (!document_.isPack())
        return false;
    if (document_.path().isEmpty())
        return savePackAs();
    return saveTo(document_.path());
}

bool PackSession::savePackAs() {
    if (!document_.isPack())
        return false;
    const QString suggested =
        document_.path().isEmpty() ? QStringLiteral("levels.asm") : document_.path();
    const QString path = questions_->savePath(suggested);
    return !path.isEmpty() && saveTo(path);
}

// Nothing is written until the pack would open again and the file on disk is known or given up.
// Each refusal returns before markSaved, so the document stays modified.
bool PackSession::saveTo(const QString& given) {
    // The pack's own name stays what it is, whatever its file was replaced by since.
    const QString path = given == document_.path() ? given : fullName(given);
    const QString name = QFileInfo(path).fileName();
    // What would not open again is not written: the level is shown, where the editor says why.
    if (const std::optional<PackWriteProblem> problem = packWriteProblem(document_.pack())) {
        // The index counts from 0 and the message from 1: index 2 is selected and told as level 3.
        // The caption and the reason are put in by one arg() call, so a caption holding %3 is
        // shown as it is.
        document_.select(static_cast<int>(problem->index));
        tellRefusal(QStringLiteral("%1 was not saved; the file is as it was:").arg(name),
                    QStringLiteral("level %1 \u201c%2\u201d: %3")
                        .arg(problem->index + 1)
                        .arg(QString::fromStdString(excerpt(problem->caption)),
                             QString::fromStdString(problem->reason)));
        return false;
    }
    // Another program's changes are never written over unasked.
    if (path == document_.path() && QFileInfo::exists(path)) {
        // The contents are compared, not the times, so a file only touched raises no question. One
        // that cannot be read counts as changed; one that was deleted has nothing to lose and is
        // not asked about.
        QByteArray onDisk;
        QString ignored;
        if ((!readFile(path, &onDisk, &ignored) || !document_.matchesDisk(onDisk)) &&
            !questions_->overwriteChanged(name))
            return false;
    }
    // Taken once, so markSaved gets exactly the bytes that were written.
    const QByteArray bytes = document_.text();
    bool inPlace = false;
    QString why;
    if (!saveKeepingFile(path, bytes,
                         QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                             QStringLiteral("/backup"),
                         &inPlace, &why)) {
        tellRefusal(QStringLiteral("%1 was not saved; the file is as it was:").arg(name), why);
        return false;
    }
    // First, since followFile reads the path from the document, and after Save As that must be the
    // new one.
    document_.markSaved(path, bytes);
    removeRecovery();
    followFile();
    emit saved();
    return true;
}

// Goes through openFile, so listeners get opened() as for any other file. If the read fails, the
// document and its changes stay.
bool PackSession::reload() {
    if (!document_.isPack() || document_.path().isEmpty())
        return false;
    if (document_.isModified() && !questions_->reloadOverChanges(document_.displayName()))
        return false;
    return openFile(document_.path());
}

// Call it right after the file was read or written: the stamp taken here stands for what the
// document knows. The signal is sent even when the flag was false before, as the path may be
// another.
void PackSession::followFile() {
    changedOnDisk_ = false;
    stamp_ = fileStamp(document_.path());
    watch();
    emit diskStateChanged();
}

void PackSession::watch() {
    // A new watcher drops the former file and folder together; deleting null does nothing.
    delete watcher_;
    watcher_ = nullptr;
    if (document_.path().isEmpty())
        return;
    watcher_ = new QFileSystemWatcher(this);
    // The folder too: a program that saves by renaming a new file over the old one replaces it.
    watcher_->addPath(document_.path());
    watcher_->addPath(QFileInfo(document_.path()).absolutePath());
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &PackSession::onFileChanged);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &PackSession::onFileChanged);
}

void PackSession::onFileChanged() {
    const QString path = document_.path();
    if (path.isEmpty() || !watcher_)
        return;
    // Other files of the folder come and go: the pack's own file is read only when stat says
    // it is another file or was written to.
    const FileStamp now = fileStamp(path);
    if (now == stamp_)
        return;
    // Stored before the read, so a second notice of the same change, from the file or its folder,
    // ends at the comparison above.
    stamp_ = now;
    // The watcher lets go of a file that was removed or renamed over; without this, later writes
    // into the new file would go unnoticed.
    if (!watcher_->files().contains(path) && now.exists)
        watcher_->addPath(path);
    QByteArray bytes;
    QString ignored;
    // A deleted or unreadable file counts as changed. The flag can also go back: when the former
    // contents return, it turns false and the signal is sent again.
    const bool changed = !readFile(path, &bytes, &ignored) || !document_.matchesDisk(bytes);
    if (changed != changedOnDisk_) {
        changedOnDisk_ = changed;
        emit diskStateChanged();
    }
}

QString PackSession::recoveryFile() const {
    return recovery_.path();
}

// With the 2000 ms delay, edits at 0, 1.5 and 1.9 seconds are written together at 2 seconds, and
// one at 2.1 starts the wait for 4.1.
void PackSession::documentChanged() {
    if (!document_.isPack())
        return; // the editor's lone level is never kept, as before packs
    // Not restarted by every edit: steady work is kept every few seconds, not only after it.
    if (!document_.isModified())
        removeRecovery();
    else if (!recoveryTimer_.isActive())
        recoveryTimer_.start();
}

void PackSession::writeRecovery() {
    // A direct call, as from offerRecovery, makes a pending shot needless.
    recoveryTimer_.stop();
    if (!document_.isModified()) {
        removeRecovery();
        return;
    }
    QString why;
    // The path and the digest go along so that a later start can tell which file, with which
    // contents, the changes were made to.
    const bool written =
        recovery_.write(document_.text(), document_.path(), document_.diskDigest(), &why);
    setRecoveryProblem(written ? QString() : why);
}

// Silent when nothing changed: a disk that stays full is told once, not at every write.
void PackSession::setRecoveryProblem(const QString& why) {
    if (why == recoveryProblem_)
        return;
    recoveryProblem_ = why;
    emit recoveryStateChanged();
}

void PackSession::removeRecovery() {
    // After Discard in mayDiscard the document is still modified, so a pending shot would write
    // the file again.
    recoveryTimer_.stop();
    recovery_.remove();
    setRecoveryProblem(QString());
}

bool PackSession::offerRecovery(const QString& opening) {
    // This run's own file is passed over.
    const std::optional<RecoveryFile::Left> left = RecoveryFile::newestLeft(recovery_.path());
    if (!left)
        return false;
    const QString name = packDisplayName(left->packPath);
    const QString full = left->packPath.isEmpty() ? name : left->packPath;
    switch (questions_->recover(full, opening.isEmpty() ? QString() : fullName(opening))) {
    case PackQuestions::Recovery::Keep: return false;
    case PackQuestions::Recovery::Discard: RecoveryFile::remove(*left); return false;
    case PackQuestions::Recovery::Open: break;
    }
    QByteArray bytes;
    QString error;
    // The document is touched only when the read succeeded; either failure leaves its reason in
    // `error`.
    if (!RecoveryFile::read(*left, &bytes, &error) ||
        !document_.openRecovered(bytes, left->packPath, left->diskDigest, &error)) {
        // Never deleted unopened: it may be all that is left of the work.
        tellRefusal(QStringLiteral("The unsaved changes to %1 were not opened:").arg(full),
                    error + QStringLiteral("\r\nThey are kept in %1.").arg(left->file));
        return false;
    }
    followFile();
    // The file may have changed since the ended run read it.
    stamp_ = FileStamp();
    onFileChanged();
    emit opened();
    // Kept under this run's name at once, so a second crash loses nothing; the ended run's
    // files go only once that copy is written.
    writeRecovery();
    // An empty problem is the sign that the copy was written; otherwise the ended run's files
    // stay.
    if (recoveryProblem_.isEmpty())
        RecoveryFile::remove(*left);
    return true;
}

} // namespace quorvix
