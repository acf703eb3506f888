#include "recovery_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace quorvix {

namespace {

bool processAlive(qint64 pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

} // namespace

RecoveryFile::RecoveryFile()
    : path_(folder() + QStringLiteral("/%1.asm").arg(QCoreApplication::applicationPid())) {}

QString RecoveryFile::folder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/recovery");
}

QString RecoveryFile::nameFile(const QString& file) {
    return file.chopped(4) + QStringLiteral(".path");
}

bool RecoveryFile::write(const QByteArray& text, const QString& packPath) const {
    if (!QDir().mkpath(folder()))
        return false;
    QSaveFile pack(path_);
    if (!pack.open(QIODevice::WriteOnly))
        return false;
    pack.write(text);
    if (!pack.commit())
        return false;
    QSaveFile name(nameFile(path_));
    if (name.open(QIODevice::WriteOnly)) {
        name.write(packPath.toUtf8());
        name.commit();
    }
    return true;
}

void RecoveryFile::remove() const {
    remove({path_, QString()});
}

std::optional<RecoveryFile::Left> RecoveryFile::newestLeft() {
    QDir dir(folder());
    const QFileInfoList left =
        dir.entryInfoList({QStringLiteral("*.asm")}, QDir::Files, QDir::Time);
    for (const QFileInfo& info : left) {
        bool ok = false;
        const qint64 pid = info.completeBaseName().toLongLong(&ok);
        if (!ok || pid == QCoreApplication::applicationPid() || processAlive(pid))
            continue;
        QFile pathFile(nameFile(info.absoluteFilePath()));
        QString packPath;
        if (pathFile.open(QIODevice::ReadOnly))
            packPath = QString::fromUtf8(pathFile.readAll());
        return Left{info.absoluteFilePath(), packPath};
    }
    return std::nullopt;
}

bool RecoveryFile::read(const Left& left, QByteArray* bytes, QString* error) {
    QFile file(left.file);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFile::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void RecoveryFile::remove(const Left& left) {
    QFile::remove(nameFile(left.file));
    QFile::remove(left.file);
}

} // namespace quorvix
