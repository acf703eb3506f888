// Reading and writing the editor's files: open without blocking and check what was opened,
// write new files aside and rename them, and write in place after a copy where renaming would
// lose the file's owner, group or other names.
#include "pack_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvix {

namespace {

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes a descriptor when it goes.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readAllFrom(int fd, std::size_t cap, QByteArray* bytes, QString* error) {
    QByteArray out;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errnoText(errno);
            return false;
        }
        if (n == 0)
            break;
        if (static_cast<std::size_t>(out.size()) + static_cast<std::size_t>(n) > cap) {
            *error = QStringLiteral("the file is larger than %1 MiB").arg(cap >> 20);
            return false;
        }
        out.append(buffer, n);
    }
    *bytes = std::move(out);
    return true;
}

} // namespace

bool readRegularFile(const QString& path, std::size_t cap, QByteArray* bytes, QString* error) {
    Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0) {
        *error = errnoText(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        *error = errnoText(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = QStringLiteral("it is not a regular file");
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > cap) {
        *error = QStringLiteral("the file is larger than %1 MiB").arg(cap >> 20);
        return false;
    }
    // A regular file never blocks; the flag goes so that a read is never cut short by it.
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    return readAllFrom(file.fd, cap, bytes, error);
}

FileStamp fileStamp(const QString& path) {
    struct stat info {};
    FileStamp stamp;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changed = std::int64_t{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

bool writePrivateFile(const QString& path, const QByteArray& bytes, QString* error) {
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC)); // 0600
    if (file.fd < 0) {
        *error = errnoText(errno);
        return false;
    }
    const bool written =
        writeAll(file.fd, bytes.constData(), std::size_t(bytes.size())) && ::fsync(file.fd) == 0;
    const int writeError = errno;
    if (!written || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        *error = errnoText(written ? errno : writeError);
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

namespace {

// Writes `bytes` over the file's own bytes: the same inode, owner, group, mode and names.
// `touched` tells whether the file may have changed when it fails.
bool writeInPlace(const QString& path, const QByteArray& bytes, QString* error, bool* touched) {
    *touched = false;
    Descriptor file(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0) {
        *error = QStringLiteral("the file is not writable: %1").arg(errnoText(errno));
        return false;
    }
    *touched = true;
    if (!writeAll(file.fd, bytes.constData(), std::size_t(bytes.size())) ||
        ::ftruncate(file.fd, bytes.size()) != 0 || ::fsync(file.fd) != 0) {
        *error = errnoText(errno);
        return false;
    }
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0) {
        *error = errnoText(errno);
        return false;
    }
    return true;
}

} // namespace

bool saveKeepingFile(const QString& path, const QByteArray& bytes, const QString& backupFolder,
                     bool* inPlace, QString* error) {
    *inPlace = false;
    const QByteArray name = QFile::encodeName(path);
    struct stat old {};
    const bool exists = ::stat(name.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        *error = QStringLiteral("it is not a regular file");
        return false;
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    bool keepInode = exists && (old.st_nlink > 1 || ::access(folder.constData(), W_OK) != 0 ||
                                (old.st_uid != ::geteuid() && ::geteuid() != 0));
    if (!keepInode) {
        QSaveFile file(path);
        // Unbuffered: a write that fails for want of space must fail here. Buffered, Qt 6.4 lost
        // the error in commit's flush and put an empty file in the old one's place.
        bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        if (written && exists) {
            // The new file takes the old one's owner and group; a group this user may not give
            // means writing in place instead.
            const int fd = static_cast<int>(file.handle());
            if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
                file.cancelWriting();
                keepInode = true;
            } else {
                ::fchmod(fd, old.st_mode & 07777);
            }
        }
        if (!keepInode) {
            written = written && file.write(bytes) == bytes.size();
            written = written && file.commit();
            if (!written) {
                *error = file.errorString();
                file.cancelWriting();
                return false;
            }
            return true;
        }
    }
    // In place, after a copy of the old bytes that is put back should the write fail.
    *inPlace = true;
    QByteArray before;
    if (!readRegularFile(path, std::size_t(-1), &before, error))
        return false;
    if (!QDir().mkpath(backupFolder)) {
        *error = QStringLiteral("no copy could be made in %1").arg(backupFolder);
        return false;
    }
    QFile::setPermissions(backupFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString backup = backupFolder + QLatin1Char('/') + QFileInfo(path).fileName() +
                           QStringLiteral(".%1.bak").arg(QDateTime::currentMSecsSinceEpoch());
    QString why;
    if (!writePrivateFile(backup, before, &why)) {
        *error = QStringLiteral("no copy could be made in %1: %2").arg(backupFolder, why);
        return false;
    }
    bool touched = false;
    if (!writeInPlace(path, bytes, error, &touched)) {
        QString ignored;
        if (!touched || writeInPlace(path, before, &ignored, &touched))
            QFile::remove(backup);
        else
            *error += QStringLiteral("; the file as it was is in %1").arg(backup);
        return false;
    }
    QFile::remove(backup);
    return true;
}

} // namespace quorvix
