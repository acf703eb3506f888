// The packs opened last.
#include "recent_files.h"

#include "settings.h"

#include <QFileInfo>

namespace quorvix {

namespace {

const char* const kKey = "files/recent";

// Links are not resolved, so a link and its target are two entries.
QString absolute(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

RecentFiles::RecentFiles(QObject* parent) : QObject(parent) {
    // A list edited by hand may hold empty or repeated entries: they are left out.
    for (const QString& path : ProgramSettings().value(QLatin1String(kKey)).toStringList()) {
        // Compared in absolute form, as stored, so two spellings of one entry in the settings
        // count once.
        if (path.isEmpty() || paths_.contains(absolute(path)))
            continue;
        paths_.append(absolute(path));
        if (paths_.size() == kMost)
            break;
    }
}

void RecentFiles::add(const QString& path) {
    if (path.isEmpty())
        return;
    const QString full = absolute(path);
    // Already on top: no write and no signal.
    if (!paths_.isEmpty() && paths_.front() == full)
        return;
    // Taken out before it is put on top, so it stays in the list once. A ninth path makes nine
    // entries, and the last is dropped.
    paths_.removeAll(full);
    paths_.prepend(full);
    while (paths_.size() > kMost)
        paths_.removeLast();
    store();
}

void RecentFiles::remove(const QString& path) {
    if (paths_.removeAll(absolute(path)) > 0)
        store();
}

void RecentFiles::clear() {
    if (paths_.isEmpty())
        return;
    paths_.clear();
    store();
}

void RecentFiles::store() {
    // Written before the signal, so listeners that read the settings find the new list.
    ProgramSettings().setValue(QLatin1String(kKey), paths_);
    emit changed();
}

} // namespace quorvix
