// The pack commands' questions answered as a test tells, each question noted.
#pragma once

#include "pack_session.h"

#include <QStringList>

#include <deque>

namespace quorvix::testing {

// Only `answers` is used up; the other replies stand for every call until the test changes them.
struct ScriptedQuestions : PackQuestions {
    // Taken from the front, one per saveChanges call: with two queued, a third call gets Cancel.
    std::deque<Answer> answers;
    bool overwrite = false, reloadOk = true;
    Recovery recovery = Recovery::Open;
    LoneLevel loneLevel = LoneLevel::Cancel;
    QString open, save;
    // In call order and never cleared here, so a test comparing the whole list sees earlier
    // questions too.
    QStringList asked;

    Answer saveChanges(const QString& name) override {
        asked << QStringLiteral("Save changes to %1?").arg(name);
        // Must come before front(), which is undefined on an empty deque.
        if (answers.empty())
            return Answer::Cancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool overwriteChanged(const QString& name) override {
        asked << QStringLiteral("overwrite ") + name;
        return overwrite;
    }
    bool reloadOverChanges(const QString& name) override {
        asked << QStringLiteral("reload ") + name;
        return reloadOk;
    }
    Recovery recover(const QString& path, const QString& opening) override {
        // With both paths given, this reads "recover a instead of b".
        asked << QStringLiteral("recover ") + path +
                     (opening.isEmpty() ? QString() : QStringLiteral(" instead of ") + opening);
        return recovery;
    }
    LoneLevel keepLoneLevel(const QString& name) override {
        asked << QStringLiteral("keep the level opening ") + name;
        return loneLevel;
    }
    // Neither path request is noted in `asked`.
    QString openPath() override { return open; }
    QString savePath(const QString&) override { return save; }
};

} // namespace quorvix::testing
