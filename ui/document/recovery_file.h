// The recovery file that keeps unsaved work through a crash.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvix {

// A run's recovery file, the last copy of unsaved work, in <data folder>/recovery (0700): NAME.asm
// holds the pack's text, NAME.path the absolute name of the pack's own file (empty for a pack
// never saved), NAME.disk the digest of that file's bytes as the run last read or wrote them, all
// 0600. NAME is the process id, the start time and a count; NAME.lock is locked for as long as
// the run lives, so a file whose lock is free was left by a run that is gone, whatever process
// ids came since.
class RecoveryFile {
  public:
    // What an ended run left: the recovery file, the pack file it stands for (empty when it
    // names none, or none by an absolute name) and the digest of that file's bytes then.
    struct Left {
        QString file;
        QString packPath;
        QByteArray diskDigest;
    };

    // This run's.
    RecoveryFile();
    ~RecoveryFile();
    RecoveryFile(const RecoveryFile&) = delete;
    RecoveryFile& operator=(const RecoveryFile&) = delete;

    static QString folder();
    const QString& path() const { return path_; }

    // The pack first, then its names: a name file always has its pack beside it. False with the
    // reason in `error` when the pack's text was not written.
    bool write(const QByteArray& text, const QString& packPath, const QByteArray& diskDigest,
               QString* error);
    void remove() const;

    // The newest file a run that is no longer alive left, if any; `skip` is passed over.
    static std::optional<Left> newestLeft(const QString& skip = QString());
    // The bytes of a file found by newestLeft(); false with the reason when it can't be read.
    static bool read(const Left& left, QByteArray* bytes, QString* error);
    static void remove(const Left& left);

  private:
    static QString sibling(const QString& file, const char* suffix);

    QString path_;
    int lock_ = -1;
};

} // namespace quorvix
