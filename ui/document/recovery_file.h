// The recovery file that keeps unsaved work through a crash.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvix {

// A run's recovery file, the last copy of unsaved work: <data folder>/recovery/<process id>.asm
// holds the pack's text, and the .path file beside it the name of the pack's own file (empty for
// a pack never saved). The next start finds what a run that is gone left behind.
class RecoveryFile {
  public:
    // What an ended run left: the recovery file and the pack file it stands for.
    struct Left {
        QString file;
        QString packPath;
    };

    // This run's.
    RecoveryFile();

    static QString folder();
    const QString& path() const { return path_; }

    // The pack first, then its name: a name file always has its pack beside it. Answers
    // whether the pack was written.
    bool write(const QByteArray& text, const QString& packPath) const;
    void remove() const;

    // The newest file a run that is no longer alive left, if any.
    static std::optional<Left> newestLeft();
    // The bytes of a file found by newestLeft(); false with the reason when it can't be read.
    static bool read(const Left& left, QByteArray* bytes, QString* error);
    static void remove(const Left& left);

  private:
    static QString nameFile(const QString& file);

    QString path_;
};

} // namespace quorvix
