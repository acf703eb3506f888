/*
 * Both commands keep the state before and after an edit and put one or the other back through the
 * EditTarget, telling it which state is being left.
 */
#include "undo_commands.h"

#include <utility>

namespace quorvix {

// Empty command texts keep the undo actions' captions at plain "Undo" and "Redo".

BoardEdit::BoardEdit(EditTarget& target, int index, const Board& before, const Board& after,
                     int stroke)
    : target_(target), index_(index), before_(before), after_(after), stroke_(stroke) {}

void BoardEdit::undo() {
    show(before_);
}

void BoardEdit::redo() {
    show(after_);
}

bool BoardEdit::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const BoardEdit*>(other);
    // Stroke 0 marks an edit that stands alone, so two such edits stay two undo steps.
    if (stroke_ == 0 || next->stroke_ != stroke_ || next->index_ != index_)
        return false;
    // before_ stays, so one undo takes back the whole stroke.
    after_ = next->after_;
    return true;
}

void BoardEdit::show(const Board& board) {
    // The present level serves as base and as `from`, so no text differs and only the board
    // changes.
    const Level now = target_.levelAt(index_);
    Level level = now;
    level.board = board;
    target_.applyLevel(index_, level, now);
}

LevelEdit::LevelEdit(EditTarget& target, int index, Level before, Level after)
    : target_(target), index_(index), before_(std::move(before)), after_(std::move(after)) {}

void LevelEdit::undo() {
    target_.applyLevel(index_, before_, after_);
}

void LevelEdit::redo() {
    target_.applyLevel(index_, after_, before_);
}

} // namespace quorvix
