// The document's file: Open, New, Save, changes on disk and recovery after a crash.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "pack_files.h"
#include "recovery_file.h"

#include <memory>

class QFileSystemWatcher;
class QWidget;

namespace quorvix {

class HostServices;
class PackDocument;

// What the pack commands ask the author. The program asks with message boxes and file
// dialogs; tests answer in their place.
class PackQuestions {
  public:
    enum class Answer { Save, Discard, Cancel };
    // Open the recovered changes, keep them for the next start, or let them go.
    enum class Recovery { Open, Keep, Discard };
    // Add the editor's changed level to the pack being opened, let it go, or open nothing.
    enum class LoneLevel { Add, Discard, Cancel };
    virtual ~PackQuestions() = default;
    // "Save changes to PACK?"
    virtual Answer saveChanges(const QString& name) = 0;
    // The file changed on disk since it was read or written: write over it?
    virtual bool overwriteChanged(const QString& name) = 0;
    // Reload the file and lose the changes made here?
    virtual bool reloadOverChanges(const QString& name) = 0;
    // Unsaved changes of a run that ended without saving them: open them? `path` is the pack's
    // full file name ("Untitled" for a pack never saved); `opening` the file named on the command
    // line, which the recovered changes would stand in place of, empty for none.
    virtual Recovery recover(const QString& path, const QString& opening) = 0;
    // The editor's level, in no pack, was changed: what becomes of it when `name` opens?
    virtual LoneLevel keepLoneLevel(const QString& name) = 0;
    // A file to open or to save to; empty when the author cancels.
    virtual QString openPath() = 0;
    virtual QString savePath(const QString& suggested) = 0;
};

// The file side of the document: Open, New, Save and Save As, the question before unsaved
// changes are lost, a file changed on disk by another program, and the recovery file that keeps
// unsaved changes through a crash.
class PackSession : public QObject {
    Q_OBJECT
  public:
    // The recovery file is written this long after the last change.
    static constexpr int kRecoveryDelayMs = 2000;

    PackSession(PackDocument& document, HostServices& host, QObject* parent = nullptr);
    ~PackSession() override;

    void setQuestions(std::unique_ptr<PackQuestions> questions);
    // The window the message boxes and file dialogs open over.
    void setDialogParent(QWidget* window);

    // Each answers whether it was done; a refusal has already been told.
    bool openPack();
    bool openFile(const QString& path);
    bool newPack();
    bool savePack();
    bool savePackAs();
    bool saveTo(const QString& path);
    bool reload();
    // Before the program ends or the pack is replaced: asks when there are unsaved changes;
    // true when the document may go.
    bool mayDiscard();

    // The platform services the session reports through, which the pack window shares.
    HostServices& host() const { return host_; }

    // The file was changed by another program since it was read or written here.
    bool changedOnDisk() const { return changedOnDisk_; }

    // Unsaved changes are kept in this run's recovery file (RecoveryFile) a moment after each
    // change; the next start offers the newest left by a run that is gone.
    QString recoveryFile() const;
    // At start: offers what an ended run left, in place of `opening` (the file named on the
    // command line, empty for none); answers whether it was opened.
    bool offerRecovery(const QString& opening = QString());
    // Why the recovery file could not be written last time; empty when it was.
    const QString& recoveryProblem() const { return recoveryProblem_; }
    // Writes (or, with nothing unsaved, removes) the recovery file now.
    void writeRecovery();

  signals:
    void diskStateChanged();
    // The recovery file could not be written, or can be again: see recoveryProblem().
    void recoveryStateChanged();
    // A pack was opened, made or recovered.
    void opened();
    // The pack was written to its file.
    void saved();

  private:
    void tellRefusal(const QString& what, const QString& why);
    // The document's file is what it follows now: nothing changed on disk yet.
    void followFile();
    void watch();
    void onFileChanged();
    void documentChanged();
    void removeRecovery();
    void setRecoveryProblem(const QString& why);
    // Asks about unsaved changes before they are replaced; true when they may go.
    bool askToDiscard();

    PackDocument& document_;
    HostServices& host_;
    QPointer<QWidget> dialogParent_;
    std::unique_ptr<PackQuestions> questions_;
    QFileSystemWatcher* watcher_ = nullptr;
    RecoveryFile recovery_;
    QTimer recoveryTimer_;
    bool changedOnDisk_ = false;
    FileStamp stamp_;         // the file as it was last read or written here
    QString recoveryProblem_; // why the last recovery write failed
};

} // namespace quorvix
