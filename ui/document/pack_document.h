// The one document the windows show: the levels, the current one, the undo history.
#pragma once

#include "pack.h"
#include "undo_commands.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUndoStack>

namespace quorvix {

// The one document the windows show: the levels (a single one, the editor's, until a pack is
// opened or made), which of them is current, one undo history for all of it, the file and
// whether it has unsaved changes. Windows bind to it through its signals; the undo commands
// edit it and never a window.
class PackDocument : public QObject, public EditTarget {
    Q_OBJECT
  public:
    explicit PackDocument(const Level& start, QObject* parent = nullptr);
    ~PackDocument() override;

    // A pack is open (read from a file or made with New Pack); before that the document holds
    // the editor's one level and is never modified.
    bool isPack() const { return isPack_; }
    int count() const { return static_cast<int>(pack_.entries.size()); }
    int current() const { return current_; }
    const Level& level(int index) const { return pack_.entries.at(index).level; }
    const Level& currentLevel() const { return level(current_); }
    const Pack& pack() const { return pack_; }
    QUndoStack* undoStack() { return &undo_; }

    // The file, empty for a pack never saved; the name the title and questions show.
    const QString& path() const { return path_; }
    QString displayName() const;
    bool isModified() const;

    Level levelAt(int index) const override { return level(index); }
    void applyLevel(int index, const Level& level, const Level& from) override;

    // One of the current level's texts (&Level::caption, moveLimit or password) as typed into
    // its field: no undo step, the fields keep their own. The other texts stay as they are.
    void setText(std::string Level::*text, const std::string& typed);
    // Shows another level; not an edit.
    void select(int index);

    // Pack edits, each one undo step.
    void newLevel();       // an empty level after the current one
    void duplicateLevel(); // a copy after the current one
    void deleteLevel();    // refused for the last level left
    void moveLevel(int from, int to);
    // Levels brought in after the current level, the first of them current, as one step;
    // notice() tells `text` ("Pasted 5 levels"). The step itself has no name, as every edit's,
    // so that Undo reads "Undo".
    void insertLevels(std::vector<PackEntry> entries, const QString& text);
    // Every listing of `text` brought in as insertLevels does ("Pasted N levels"); a text
    // with a line that is no listing changes nothing and says why in `error`.
    bool pasteLevels(std::string_view text, QString* error);
    // The levels in a new order as one step: `order[k]` is the level that goes to place k;
    // notice() tells `text`.
    void reorder(const std::vector<int>& order, const QString& text);
    // The captions replaced as one step, a caption for each level in pack order; notice()
    // tells `text`.
    void setCaptions(const std::vector<std::string>& captions, const QString& text);

    // A file's bytes become the document; an error names the line and why, and changes nothing.
    bool openText(const QByteArray& bytes, const QString& path, QString* error);
    // The level shown becomes a pack of one, never saved; the pack it was in, if any, goes with
    // its history.
    void makePack();
    // Before a pack is open: whether the editor's level differs from the one it started with.
    bool loneLevelChanged() const;
    // `level` as one more level at the end of the pack, shown: one undo step.
    void addLoneLevel(const Level& level);
    // The text Save writes now.
    QByteArray text() const;
    // The bytes that were written to (or read from) `path`: the pack is saved.
    void markSaved(const QString& path, const QByteArray& bytes);
    // The bytes of the file as this document last read or wrote them.
    const QByteArray& diskBytes() const { return diskBytes_; }
    // Their SHA-256 digest; after a recovery the one the ended run kept, empty when unknown.
    const QByteArray& diskDigest() const { return diskDigest_; }
    // Whether `bytes`, read from the file now, are what this document last read or wrote there.
    bool matchesDisk(const QByteArray& bytes) const;
    // A recovered text: opens as `path`, with everything unsaved; `diskDigest` is that of the
    // file's bytes as the ended run knew them.
    bool openRecovered(const QByteArray& bytes, const QString& path, const QByteArray& diskDigest,
                       QString* error);

  signals:
    // Another level is current, or the levels were replaced: show the whole current level.
    void currentChanged(int index);
    // A command changed the current level: show it, as EditTarget::applyLevel describes.
    void levelApplied(const quorvix::Level& level, const quorvix::Level& from);
    // The level at `index` changed.
    void levelChanged(int index);
    // Levels came, went or moved.
    void levelsReset();
    // Whether a pack is open, its file or its modified state changed.
    void stateChanged();
    // What a pack edit did, in words for the windows to show ("Pasted 5 levels").
    void notice(const QString& text);

  private:
    friend class PackChange;
    friend class PackInsertMany;
    friend class PackReplace;
    void afterChange(int current);
    void insertLevel(std::size_t index, Level level);
    void setModifiedExtra(bool edited);

    Pack pack_;
    Level start_; // the editor's level at start
    int current_ = 0;
    bool isPack_ = false;
    QString path_;
    QByteArray diskBytes_;
    QByteArray diskDigest_;
    QUndoStack undo_;
    bool typed_ = false;     // texts typed since the last save, which no undo step records
    bool recovered_ = false; // unsaved since recovery, whatever the history says
};

// A pack's name as titles and questions show it: its file's name, "Untitled" for none.
QString packDisplayName(const QString& path);

} // namespace quorvix
