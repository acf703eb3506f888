#pragma once

#include "board.h"

#include <QString>
#include <QUndoCommand>

namespace quorvix {

// The editor's level as undo sees it: the board and the three texts, as shown.
struct EditorLevel {
    QString caption;
    Board board;
    QString moveLimit;
    QString password;

    bool operator==(const EditorLevel&) const = default;
};

// What the commands edit: the levels of the document, by their place in it.
class EditTarget {
  public:
    virtual ~EditTarget() = default;
    virtual EditorLevel levelAt(int index) const = 0;
    // Makes `level` the level at `index` and shows it: its board and those of its texts that
    // differ from `from`, so that a text the command does not change keeps what the author
    // typed since.
    virtual void applyLevel(int index, const EditorLevel& level, const EditorLevel& from) = 0;
};

// Paints and Clear: the board before and after. The paints of one drag stroke share a nonzero
// stroke number and merge into one step.
class BoardEdit : public QUndoCommand {
  public:
    BoardEdit(EditTarget& target, int index, const Board& before, const Board& after,
              int stroke = 0);

    void undo() override;
    void redo() override;
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override;

  private:
    void show(const Board& board);

    EditTarget& target_;
    int index_;
    Board before_, after_;
    int stroke_;
};

// Paste Level and Set Max to Shortest: the whole level before and after.
class LevelEdit : public QUndoCommand {
  public:
    LevelEdit(EditTarget& target, int index, EditorLevel before, EditorLevel after);

    void undo() override;
    void redo() override;

  private:
    EditTarget& target_;
    int index_;
    EditorLevel before_, after_;
};

} // namespace quorvix
