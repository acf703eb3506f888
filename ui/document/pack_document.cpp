#include "pack_document.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <utility>

namespace quorvix {

// Pack edits that add, remove or move levels: the whole pack before and after. A pack of a
// thousand levels is some 200 KB, little beside the time a person takes per step.
class PackChange : public QUndoCommand {
  public:
    PackChange(PackDocument& document, Pack before, int beforeCurrent, Pack after, int afterCurrent)
        : document_(document), before_(std::move(before)), after_(std::move(after)),
          beforeCurrent_(beforeCurrent), afterCurrent_(afterCurrent) {}

    void undo() override { document_.restore(before_, beforeCurrent_); }
    void redo() override { document_.restore(after_, afterCurrent_); }

  private:
    PackDocument& document_;
    Pack before_, after_;
    int beforeCurrent_, afterCurrent_;
};

PackDocument::PackDocument(const Level& start, QObject* parent) : QObject(parent) {
    pack_.insert(0, start);
    connect(&undo_, &QUndoStack::cleanChanged, this, &PackDocument::stateChanged);
}

PackDocument::~PackDocument() {
    // The history's own end would otherwise report a change to windows that are going too.
    undo_.blockSignals(true);
}

QString packDisplayName(const QString& path) {
    return path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).fileName();
}

QString PackDocument::displayName() const {
    return packDisplayName(path_);
}

bool PackDocument::isModified() const {
    return isPack_ && (!undo_.isClean() || typed_ || recovered_ || path_.isEmpty());
}

void PackDocument::applyLevel(int index, const Level& level, const Level& from) {
    if (index < 0 || index >= count())
        return;
    if (index != current_)
        select(index);
    pack_.setLevel(static_cast<std::size_t>(index), level);
    emit levelApplied(level, from);
    emit levelChanged(index);
}

void PackDocument::setText(std::string Level::*text, const std::string& typed) {
    if (currentLevel().*text == typed)
        return;
    Level now = currentLevel();
    now.*text = typed;
    pack_.setLevel(static_cast<std::size_t>(current_), now);
    emit levelChanged(current_);
    setModifiedExtra(true);
}

void PackDocument::setModifiedExtra(bool edited) {
    const bool was = isModified();
    typed_ = edited;
    if (was != isModified())
        emit stateChanged();
}

void PackDocument::select(int index) {
    if (index < 0 || index >= count() || index == current_)
        return;
    current_ = index;
    emit currentChanged(current_);
}

void PackDocument::restore(const Pack& pack, int current) {
    pack_ = pack;
    current_ = current;
    emit levelsReset();
    emit currentChanged(current_);
}

void PackDocument::pushChange(Pack after, int current, const QString& text) {
    auto* change = new PackChange(*this, pack_, current_, std::move(after), current);
    change->setText(text);
    undo_.push(change);
}

namespace {

// The caption with its trailing number counted on until no level has it: Level1_0, Level1_1 ...
std::string freeCaption(const Pack& pack, const std::string& from) {
    std::size_t digits = from.size();
    while (digits > 0 && from[digits - 1] >= '0' && from[digits - 1] <= '9')
        --digits;
    const std::string stem = from.substr(0, digits);
    long long n =
        digits < from.size() && from.size() - digits < 15 ? std::stoll(from.substr(digits)) : 0;
    auto used = [&](const std::string& caption) {
        for (const PackEntry& entry : pack.entries)
            if (entry.level.caption == caption)
                return true;
        return false;
    };
    std::string caption;
    do
        caption = stem + std::to_string(++n);
    while (used(caption));
    return caption;
}

} // namespace

void PackDocument::newLevel() {
    Pack after = pack_;
    Level empty;
    empty.caption = freeCaption(pack_, currentLevel().caption);
    empty.moveLimit = currentLevel().moveLimit;
    empty.password = currentLevel().password;
    after.insert(static_cast<std::size_t>(current_) + 1, empty);
    pushChange(std::move(after), current_ + 1, QString());
}

void PackDocument::duplicateLevel() {
    Pack after = pack_;
    Level copy = currentLevel();
    copy.caption = freeCaption(pack_, copy.caption);
    after.insert(static_cast<std::size_t>(current_) + 1, copy);
    pushChange(std::move(after), current_ + 1, QString());
}

void PackDocument::deleteLevel() {
    if (count() < 2)
        return;
    Pack after = pack_;
    after.erase(static_cast<std::size_t>(current_));
    pushChange(std::move(after), std::min(current_, count() - 2), QString());
}

void PackDocument::moveLevel(int from, int to) {
    if (from < 0 || to < 0 || from >= count() || to >= count() || from == to)
        return;
    Pack after = pack_;
    after.move(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    int current = current_;
    if (current == from)
        current = to;
    else if (from < current && current <= to)
        --current;
    else if (to <= current && current < from)
        ++current;
    pushChange(std::move(after), current, QString());
}

bool PackDocument::openText(const QByteArray& bytes, const QString& path, QString* error) {
    PackReadResult read = readPack(std::string_view(bytes.constData(), bytes.size()));
    if (read.error) {
        if (error)
            *error = QStringLiteral("line %1: %2")
                         .arg(read.error->line)
                         .arg(QString::fromStdString(read.error->message));
        return false;
    }
    if (read.pack.entries.empty()) {
        if (error)
            *error = QStringLiteral("line 1: expected a level listing, found none");
        return false;
    }
    undo_.clear();
    pack_ = std::move(read.pack);
    current_ = 0;
    isPack_ = true;
    path_ = path;
    diskBytes_ = bytes;
    diskDigest_ = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    typed_ = false;
    recovered_ = false;
    undo_.setClean();
    emit levelsReset();
    emit currentChanged(current_);
    emit stateChanged();
    return true;
}

bool PackDocument::openRecovered(const QByteArray& bytes, const QString& path,
                                 const QByteArray& diskDigest, QString* error) {
    if (!openText(bytes, path, error))
        return false;
    diskBytes_ = QByteArray();
    diskDigest_ = diskDigest;
    recovered_ = true;
    emit stateChanged();
    return true;
}

void PackDocument::makePack() {
    isPack_ = true;
    path_.clear();
    diskBytes_ = QByteArray();
    diskDigest_.clear();
    emit levelsReset();
    emit stateChanged();
}

QByteArray PackDocument::text() const {
    const std::string written = writePack(pack_);
    return QByteArray(written.data(), static_cast<qsizetype>(written.size()));
}

bool PackDocument::matchesDisk(const QByteArray& bytes) const {
    if (!diskBytes_.isNull())
        return bytes == diskBytes_;
    return !diskDigest_.isEmpty() &&
           QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) == diskDigest_;
}

void PackDocument::markSaved(const QString& path, const QByteArray& bytes) {
    path_ = path;
    diskBytes_ = bytes;
    diskDigest_ = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    typed_ = false;
    recovered_ = false;
    undo_.setClean();
    emit stateChanged();
}

} // namespace quorvix
