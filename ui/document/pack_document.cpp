/*
 * Keeps the levels, the current index, the undo history and the saved state in step, and tells the
 * windows through signals. Edits that add, remove, move or replace levels are pushed as commands;
 * the push runs redo() at once, which changes `pack_` and ends in afterChange(). Typed texts and
 * applyLevel() change `pack_` directly and push nothing here. Commands find levels by index, so
 * they fit only the pack their history grew from: replacing an open pack clears the history first.
 * isModified() combines the history's clean mark with flags for what the history cannot know.
 */
#include "pack_document.h"

#include "level_import.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace quorvix {

// Pack edits that add, remove or move one level, each undone by its inverse: the level that
// comes or goes is all a step holds, never a copy of the pack.
class PackChange : public QUndoCommand {
  public:
    enum class Kind { Insert, Erase, Move };

    // `to` matters only to a Move; the other kinds pass `index` twice. Both current indices are
    // worked out before the push, so redo and undo only have to hand them to afterChange().
    PackChange(PackDocument& document, Kind kind, std::size_t index, std::size_t to,
               int beforeCurrent, int afterCurrent)
        : document_(document), kind_(kind), index_(index), to_(to), beforeCurrent_(beforeCurrent),
          afterCurrent_(afterCurrent) {}
    // The level an Insert puts in.
    void setLevel(Level level) { level_ = std::move(level); }

    void redo() override {
        Pack& pack = document_.pack_;
        switch (kind_) {
        case Kind::Insert: pack.insert(index_, level_); break;
        case Kind::Erase:
            // What erase changes: the level with its lines, and the gap it hands down.
            erased_ = pack.entries.at(index_);
            // Only erasing the first level alters a neighbour's gap. The neighbour is still entry
            // 1 here and becomes entry 0 after the erase.
            if (index_ == 0 && pack.entries.size() > 1)
                nextGap_ = pack.entries[1].gap;
            pack.erase(index_);
            break;
        case Kind::Move: pack.move(index_, to_); break;
        }
        document_.afterChange(afterCurrent_);
    }
    void undo() override {
        Pack& pack = document_.pack_;
        switch (kind_) {
        case Kind::Insert: pack.erase(index_); break;
        case Kind::Erase:
            // The whole entry goes back, with its comments, gap and source, which inserting just
            // the level would not restore. Moving it out is fine because redo() fills `erased_`
            // again before another undo can need it.
            pack.entries.insert(pack.entries.begin() + static_cast<std::ptrdiff_t>(index_),
                                std::move(erased_));
            // With the erased level back at 0, the neighbour is entry 1 again and gets back the
            // gap it had.
            if (nextGap_)
                pack.entries[1].gap = std::move(*nextGap_);
            nextGap_.reset();
            break;
        // The inverse swaps the places: a move from 1 to 3 is undone by one from 3 to 1.
        case Kind::Move: pack.move(to_, index_); break;
        }
        document_.afterChange(beforeCurrent_);
    }

  private:
    PackDocument& document_;
    Kind kind_;
    std::size_t index_, to_;
    int beforeCurrent_, afterCurrent_;
    Level level_;
    PackEntry erased_;
    std::optional<std::string> nextGap_;
};

// Levels brought in together after one place: the levels are all a step holds.
class PackInsertMany : public QUndoCommand {
  public:
    PackInsertMany(PackDocument& document, std::size_t index, std::vector<PackEntry> entries,
                   int beforeCurrent)
        : document_(document), index_(index), entries_(std::move(entries)),
          beforeCurrent_(beforeCurrent) {}

    void redo() override {
        auto& entries = document_.pack_.entries;
        // Copied, not moved: `entries_` must survive for a redo after an undo, and undo() takes
        // its size as the number of levels to remove.
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index_), entries_.begin(),
                       entries_.end());
        document_.afterChange(static_cast<int>(index_));
    }
    void undo() override {
        auto& entries = document_.pack_.entries;
        const auto first = entries.begin() + static_cast<std::ptrdiff_t>(index_);
        entries.erase(first, first + static_cast<std::ptrdiff_t>(entries_.size()));
        document_.afterChange(beforeCurrent_);
    }

  private:
    PackDocument& document_;
    std::size_t index_;
    std::vector<PackEntry> entries_;
    int beforeCurrent_;
};

// Edits that change every level at once (a new order, new captions): the pack before and after.
class PackReplace : public QUndoCommand {
  public:
    PackReplace(PackDocument& document, Pack before, int beforeCurrent, Pack after,
                int afterCurrent)
        : document_(document), before_(std::move(before)), after_(std::move(after)),
          beforeCurrent_(beforeCurrent), afterCurrent_(afterCurrent) {}

    void redo() override {
        // Copied in both directions, so the step can be undone and redone repeatedly.
        document_.pack_ = after_;
        document_.afterChange(afterCurrent_);
    }
    void undo() override {
        document_.pack_ = before_;
        document_.afterChange(beforeCurrent_);
    }

  private:
    PackDocument& document_;
    Pack before_, after_;
    int beforeCurrent_, afterCurrent_;
};

PackDocument::PackDocument(const Level& start, QObject* parent) : QObject(parent), start_(start) {
    // The document starts with one level so that currentLevel() has something to return;
    // deleteLevel() keeps to the same rule by refusing the last one.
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
    // A lone level never counts as modified, and a pack without a file does even when its history
    // is clean. `typed_` and `recovered_` stand for changes that no undo step records.
    return isPack_ && (!undo_.isClean() || typed_ || recovered_ || path_.isEmpty());
}

void PackDocument::applyLevel(int index, const Level& level, const Level& from) {
    if (index < 0 || index >= count())
        return;
    // The changed level is made current first, so windows have switched to it before levelApplied
    // tells them what to show.
    if (index != current_)
        select(index);
    pack_.setLevel(static_cast<std::size_t>(index), level);
    emit levelApplied(level, from);
    emit levelChanged(index);
}

void PackDocument::setText(std::string Level::*text, const std::string& typed) {
    // An unchanged text stops here, so writing back what the level already holds neither signals
    // nor marks the pack as modified.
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
    // Signals only when the answer flips: typing in a pack that is already modified emits nothing.
    if (was != isModified())
        emit stateChanged();
}

void PackDocument::select(int index) {
    // Selecting the current level again emits nothing, so a window that answers currentChanged by
    // selecting the same index starts no loop.
    if (index < 0 || index >= count() || index == current_)
        return;
    current_ = index;
    emit currentChanged(current_);
}

void PackDocument::afterChange(int current) {
    // Set before the signals: after a delete the old index may lie past the end, and a slot may
    // call currentLevel(). currentChanged goes out even for an equal index, since another level
    // may now stand there.
    current_ = current;
    emit levelsReset();
    emit currentChanged(current_);
}

namespace {

// The caption with its trailing number counted on until no level has it: Level1_0, Level1_1 ...;
// a number written with leading zeros keeps its width: Rise_01, Rise_02 ... Rise_10. One pass
// over the pack's captions, however many numbers are taken.
std::string freeCaption(const Pack& pack, const std::string& from) {
    std::size_t digits = from.size();
    while (digits > 0 && from[digits - 1] >= '0' && from[digits - 1] <= '9')
        --digits;
    const std::string stem = from.substr(0, digits);
    // At most 14 digits are read as a number, which std::stoll can hold. A longer run is cut off
    // like any other, but counting starts again at 1.
    const bool counted = digits < from.size() && from.size() - digits < 15;
    long long n = counted ? std::stoll(from.substr(digits)) : 0;
    const std::size_t width = counted ? from.size() - digits : 0;
    // The views point into the pack's own captions, which stay unchanged while this runs.
    std::unordered_set<std::string_view> used;
    used.reserve(pack.entries.size());
    for (const PackEntry& entry : pack.entries)
        used.insert(entry.level.caption);
    std::string caption;
    do {
        // Counts on before the first try: Rise_09 gives stem "Rise_", n 9 and width 2, so Rise_10
        // is tried first. A caption without a number, such as Rise, starts at Rise1.
        std::string number = std::to_string(++n);
        if (number.size() < width)
            number.insert(0, width - number.size(), '0');
        caption = stem + number;
    } while (used.count(caption) > 0);
    return caption;
}

} // namespace

void PackDocument::insertLevel(std::size_t index, Level level) {
    auto* change = new PackChange(*this, PackChange::Kind::Insert, index, index, current_,
                                  static_cast<int>(index));
    // The level has to be in place before the push, which runs redo() immediately. The stack owns
    // the command from then on.
    change->setLevel(std::move(level));
    undo_.push(change);
}

void PackDocument::newLevel() {
    Level empty;
    // The new level takes over the current one's move limit and password, and its caption counted
    // on to a free number.
    empty.caption = freeCaption(pack_, currentLevel().caption);
    empty.moveLimit = currentLevel().moveLimit;
    empty.password = currentLevel().password;
    insertLevel(static_cast<std::size_t>(current_) + 1, std::move(empty));
}

void PackDocument::duplicateLevel() {
    Level copy = currentLevel();
    copy.caption = freeCaption(pack_, copy.caption);
    insertLevel(static_cast<std::size_t>(current_) + 1, std::move(copy));
}

void PackDocument::deleteLevel() {
    if (count() < 2)
        return;
    const auto index = static_cast<std::size_t>(current_);
    // count() is still the old number here, so count() - 2 is the last index left. Of 5 levels,
    // deleting index 4 shows 3; deleting index 2 stays at 2, where the next level has moved up.
    undo_.push(new PackChange(*this, PackChange::Kind::Erase, index, index, current_,
                              std::min(current_, count() - 2)));
}

void PackDocument::moveLevel(int from, int to) {
    if (from < 0 || to < 0 || from >= count() || to >= count() || from == to)
        return;
    // The level shown stays the one shown while its index shifts. With current 2, a move from 0 to
    // 3 makes it 1, and a move from 4 to 1 makes it 3.
    int current = current_;
    if (current == from)
        current = to;
    else if (from < current && current <= to)
        --current;
    else if (to <= current && current < from)
        ++current;
    undo_.push(new PackChange(*this, PackChange::Kind::Move, static_cast<std::size_t>(from),
                              static_cast<std::size_t>(to), current_, current));
}

void PackDocument::insertLevels(std::vector<PackEntry> entries, const QString& text) {
    if (entries.empty())
        return;
    undo_.push(new PackInsertMany(*this, static_cast<std::size_t>(current_) + 1, std::move(entries),
                                  current_));
    // Sent after the push, when the new levels are already in the pack and the first of them is
    // current.
    emit notice(text);
}

bool PackDocument::pasteLevels(std::string_view text, QString* error) {
    // The whole text is read before anything is edited, so a refusal leaves the pack and the
    // history as they were.
    ImportedLevels imported = importLevels(text, pack_.lineEnd);
    if (!imported.ok()) {
        if (error)
            *error = QString::fromStdString(imported.error);
        return false;
    }
    // Taken before the entries are moved away in the call below.
    const auto n = imported.entries.size();
    insertLevels(std::move(imported.entries), n == 1 ? QStringLiteral("Pasted 1 level")
                                                     : QStringLiteral("Pasted %1 levels").arg(n));
    return true;
}

void PackDocument::reorder(const std::vector<int>& order, const QString& text) {
    // Only the length is checked here. `order` has to name each index once, and an index outside
    // the pack makes at() throw before anything is pushed.
    if (order.size() != pack_.entries.size())
        return;
    Pack after = pack_;
    int current = current_;
    for (std::size_t k = 0; k < order.size(); ++k) {
        // Read from `pack_`, which stays untouched while `after` is filled, so no level is
        // overwritten before it is copied. With order {2, 0, 1} and level 0 current, that level
        // goes to place 1 and `current` becomes 1.
        const auto& from = pack_.entries.at(static_cast<std::size_t>(order[k]));
        // Each level takes its comments along; the blank lines keep their places.
        after.entries[k].before = from.before;
        after.entries[k].level = from.level;
        after.entries[k].source = from.source;
        after.entries[k].finalBreak = from.finalBreak;
        if (order[k] == current_)
            current = static_cast<int>(k);
    }
    // An order that changes nothing leaves no undo step and gives no notice.
    if (after == pack_)
        return;
    undo_.push(new PackReplace(*this, pack_, current_, std::move(after), current));
    emit notice(text);
}

void PackDocument::setCaptions(const std::vector<std::string>& captions, const QString& text) {
    if (captions.size() != pack_.entries.size())
        return;
    Pack after = pack_;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        Level level = after.entries[i].level;
        level.caption = captions[i];
        after.setLevel(i, level);
    }
    // Captions equal to the present ones add no undo step either.
    if (after == pack_)
        return;
    undo_.push(new PackReplace(*this, pack_, current_, std::move(after), current_));
    emit notice(text);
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
    // Everything that can fail is behind us. Clearing a history that was not clean already emits
    // stateChanged, with the old pack still in place; the signals at the end come once every field
    // is set.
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
    // openText() noted the recovered text as the file's bytes, which it need not be. Null bytes
    // make matchesDisk() go by the digest given here.
    diskBytes_ = QByteArray();
    diskDigest_ = diskDigest;
    recovered_ = true;
    // openText() has already reported an unmodified pack; this second signal lets windows see it
    // as unsaved.
    emit stateChanged();
    return true;
}

bool PackDocument::loneLevelChanged() const {
    return !isPack_ && currentLevel() != start_;
}

void PackDocument::addLoneLevel(const Level& level) {
    insertLevel(pack_.entries.size(), level);
}

void PackDocument::makePack() {
    if (isPack_) {
        // A new pack holds the level shown, and nothing of the pack it was in.
        const Level level = currentLevel();
        // The old steps hold indices into the pack that is about to go. A lone level that becomes
        // a pack skips this block and keeps its history.
        undo_.clear();
        pack_ = Pack{};
        pack_.insert(0, level);
        current_ = 0;
        typed_ = false;
        recovered_ = false;
        emit currentChanged(current_);
    }
    isPack_ = true;
    // With no path the pack counts as modified until it is saved, and with neither bytes nor
    // digest matchesDisk() is false for any file.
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
    // Null means the bytes are not known, as after a recovery; then the digest decides, and an
    // empty digest matches nothing.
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
    // The flags are reset first, so a stateChanged that setClean() sets off already finds the pack
    // unmodified. The emit below is still needed: a clean history sends nothing, though the path
    // or the flags may have changed.
    undo_.setClean();
    emit stateChanged();
}

} // namespace quorvix
