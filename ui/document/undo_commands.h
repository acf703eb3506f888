// The undo commands that edit the document.
#pragma once

#include "board.h"
#include "level.h"

#include <QUndoCommand>

namespace quorvix {

// The merge ids of the commands that merge: one name each, never a bare number.
enum UndoId { kBoardEditId = 1 };

// What the commands edit: the levels of the document, by their place in it.
class EditTarget {
  public:
    virtual ~EditTarget() = default;
    virtual Level levelAt(int index) const = 0;
    // Makes `level` the level at `index` and shows it: its board and those of its texts that
    // differ from `from`, so that a text the command does not change keeps what the author
    // typed since.
    virtual void applyLevel(int index, const Level& level, const Level& from) = 0;
};

// Paints and Clear: the board before and after. The paints of one drag stroke share a nonzero
// stroke number and merge into one step.
class BoardEdit : public QUndoCommand {
  public:
    BoardEdit(EditTarget& target, int index, const Board& before, const Board& after,
              int stroke = 0);

    void undo() override;
    void redo() override;
    int id() const override { return kBoardEditId; }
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
    LevelEdit(EditTarget& target, int index, Level before, Level after);

    void undo() override;
    void redo() override;

  private:
    EditTarget& target_;
    int index_;
    Level before_, after_;
};

} // namespace quorvix
