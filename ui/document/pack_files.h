// Reading and writing the editor's files without hanging, aborting or losing what was there.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace quorvix {

// The most a pack file may hold, as quorvix-check reads at most.
inline constexpr std::size_t kLargestPackFile = std::size_t{64} << 20;

// The bytes of a regular file of at most `cap` bytes. Opened without blocking (a FIFO or a device
// never hangs the caller) and refused, with the reason in `error`, when it is no regular file or
// larger than `cap`.
bool readRegularFile(const QString& path, std::size_t cap, QByteArray* bytes, QString* error);

// What stat says of a file, enough to tell that it changed without reading it.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modified = 0, changed = 0; // times in nanoseconds
    bool operator==(const FileStamp&) const = default;
};
FileStamp fileStamp(const QString& path);

// `bytes` as the whole of `path`, readable by its owner alone (0600): a new file renamed over the
// old one, so a reader finds either. False with the reason in `error`.
bool writePrivateFile(const QString& path, const QByteArray& bytes, QString* error);

// Saves `bytes` as `path` and answers whether it did, the reason in `error` when not. A new file
// replaces the old one where that keeps what the old one had (its owner, group and mode, and
// it is its only name); where it would not (another owner, a group this user cannot give, other
// hard links, a folder that cannot be written), the old file is copied to `backupFolder` first
// and written over in place, the copy put back if that fails. `inPlace` tells which was done.
bool saveKeepingFile(const QString& path, const QByteArray& bytes, const QString& backupFolder,
                     bool* inPlace, QString* error);

} // namespace quorvix
