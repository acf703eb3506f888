// What the pack suites share: files written and read whole, a program run to its end, and the
// program started on a fake host whose questions the test scripts, with a pack file in a folder
// of the test's own.
#pragma once

#include "editor_fixture.h"
#include "fake_host.h"
#include "pack_session.h"
#include "recovery_file.h"
#include "scripted_questions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace quorvix::testing {

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Whether the program ran to its end within 10 s and answered 0.
inline bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class PackSuite {
  protected:
    FakeHost* host = nullptr;
    EditorFixture editor;
    ScriptedQuestions* questions = nullptr;
    std::unique_ptr<QTemporaryDir> dir;
    QString file; // the pack's name in dir

    // The program on a new host whose questions are the test's.
    void start() {
        host = editor.start<FakeHost>();
        auto scripted = std::make_unique<ScriptedQuestions>();
        questions = scripted.get();
        editor->packs()->setQuestions(std::move(scripted));
    }
    // A new folder, the pack's name in it (as the folder's canonical path when asked), then
    // start().
    void startInNewFolder(bool canonical) {
        dir = std::make_unique<QTemporaryDir>();
        const QString folder = canonical ? QDir(dir->path()).canonicalPath() : dir->path();
        file = folder + QStringLiteral("/levels.asm");
        start();
    }
    // The program ended, and what it left in the recovery folder gone.
    void stop() {
        editor.reset();
        QDir(RecoveryFile::folder()).removeRecursively();
    }
};

} // namespace quorvix::testing
