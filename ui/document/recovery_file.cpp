// The recovery file: private files under a name no later run repeats, with a lock that tells a
// living run's files from those a crash left.
#include "recovery_file.h"

#include "pack_files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvix {

namespace {

constexpr std::size_t kLargestNameFile = 64 * 1024;

bool processAlive(qint64 pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Whether a living run holds the lock file: a lock taken here is free, and given back at once.
bool lockHeld(const QString& lockFile) {
    const int fd = ::open(QFile::encodeName(lockFile).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QString uniqueName() {
    static std::atomic<int> count{0};
    return QStringLiteral("%1-%2-%3")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(count++);
}

bool makeFolder(QString* error) {
    const QString dir = RecoveryFile::folder();
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir()) {
        *error = QStringLiteral("the folder %1 could not be made").arg(dir);
        return false;
    }
    if (::chmod(QFile::encodeName(dir).constData(), 0700) != 0) {
        *error = QStringLiteral("the folder %1 could not be made private").arg(dir);
        return false;
    }
    return true;
}

} // namespace

RecoveryFile::RecoveryFile()
    : path_(folder() + QLatin1Char('/') + uniqueName() + QStringLiteral(".asm")) {}

RecoveryFile::~RecoveryFile() {
    if (lock_ < 0)
        return;
    // With nothing left to recover the lock file goes too; otherwise it stays, free, beside it.
    if (!QFileInfo::exists(path_))
        QFile::remove(sibling(path_, ".lock"));
    ::close(lock_);
}

QString RecoveryFile::folder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/recovery");
}

QString RecoveryFile::sibling(const QString& file, const char* suffix) {
    return file.chopped(4) + QLatin1String(suffix);
}

bool RecoveryFile::write(const QByteArray& text, const QString& packPath,
                         const QByteArray& diskDigest, QString* error) {
    if (!makeFolder(error))
        return false;
    if (lock_ < 0) {
        const int fd = ::open(QFile::encodeName(sibling(path_, ".lock")).constData(),
                              O_RDWR | O_CREAT | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            lock_ = fd;
        else if (fd >= 0)
            ::close(fd);
    }
    if (!writePrivateFile(path_, text, error))
        return false;
    QString full;
    if (!packPath.isEmpty()) {
        const QFileInfo info(packPath);
        full =
            info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    }
    QString ignored;
    writePrivateFile(sibling(path_, ".path"), full.toUtf8(), &ignored);
    writePrivateFile(sibling(path_, ".disk"), diskDigest.toHex(), &ignored);
    return true;
}

void RecoveryFile::remove() const {
    // The lock stays with this run.
    for (const char* suffix : {".path", ".disk"})
        QFile::remove(sibling(path_, suffix));
    QFile::remove(path_);
}

std::optional<RecoveryFile::Left> RecoveryFile::newestLeft(const QString& skip) {
    QDir dir(folder());
    const QFileInfoList left =
        dir.entryInfoList({QStringLiteral("*.asm")}, QDir::Files | QDir::System, QDir::Time);
    for (const QFileInfo& info : left) {
        const QString file = info.absoluteFilePath();
        if (file == skip || lockHeld(sibling(file, ".lock")))
            continue;
        // A name of the process id alone is an earlier run's, which took no lock.
        bool isPid = false;
        const qint64 pid = info.completeBaseName().toLongLong(&isPid);
        if (isPid && processAlive(pid))
            continue;
        Left found{file, QString(), QByteArray()};
        QByteArray bytes;
        QString ignored;
        if (readRegularFile(sibling(file, ".path"), kLargestNameFile, &bytes, &ignored)) {
            const QString named = QString::fromUtf8(bytes);
            // A name as typed then may mean another file now: only an absolute one is trusted.
            if (QDir::isAbsolutePath(named))
                found.packPath = QDir::cleanPath(named);
        }
        if (readRegularFile(sibling(file, ".disk"), kLargestNameFile, &bytes, &ignored))
            found.diskDigest = QByteArray::fromHex(bytes.trimmed());
        return found;
    }
    return std::nullopt;
}

bool RecoveryFile::read(const Left& left, QByteArray* bytes, QString* error) {
    return readRegularFile(left.file, kLargestPackFile, bytes, error);
}

void RecoveryFile::remove(const Left& left) {
    for (const char* suffix : {".path", ".disk", ".lock"})
        QFile::remove(sibling(left.file, suffix));
    QFile::remove(left.file);
}

} // namespace quorvix
