/*
 * Turns play events into spoken text and keeps the board's accessible description current. Copies,
 * tilts and step-backs clear the remembered refusal, so the same reason can be told again
 * afterwards; refusals pass a repeat filter first.
 */
#include "play_speech.h"

#include "announcer.h"
#include "spoken_texts.h"

#include <QTimer>
#include <QWidget>

namespace quorvix {

// The board as parent deletes this object with itself, so board_ needs no separate cleanup.
PlaySpeech::PlaySpeech(QWidget* board) : QObject(board), board_(board) {}

void PlaySpeech::copied(const QString& label, int blocks, bool reloaded) {
    lastRefusal_.clear();
    board_->setAccessibleDescription(boardState(label, blocks));
    // A copy taken on activation updates only the description.
    if (reloaded)
        tell(QStringLiteral("Level reloaded. ") + label);
}

void PlaySpeech::tilted(int direction, int blocksBefore, int blocksAfter, int movesLeft,
                        const QString& label) {
    lastRefusal_.clear();
    board_->setAccessibleDescription(boardState(label, blocksAfter));
    tell(tiltReport(direction, blocksBefore, blocksAfter, movesLeft));
    justTilted_ = true;
    // Form2::handleArrow makes its second tilt before the event loop runs this.
    QTimer::singleShot(0, this, [this] { justTilted_ = false; });
}

void PlaySpeech::steppedBack(const QString& label, int blocks) {
    lastRefusal_.clear();
    const QString state = boardState(label, blocks);
    board_->setAccessibleDescription(state);
    tell(QStringLiteral("Tilt taken back. ") + state);
}

void PlaySpeech::refused(int direction, int last, int movesLeft, const QString& outcome) {
    QString reason = refusalReason(direction, last, movesLeft);
    // The screen says how the play ended, "Cleared in 3" over "No moves left": so does the
    // refusal.
    if (!reason.isEmpty() && !outcome.isEmpty() && outcome != reason)
        reason += QStringLiteral(". ") + outcome;
    // Compared with the outcome already appended, so the same reason with a new outcome is told.
    if (reason.isEmpty() || (justTilted_ && direction == last) || reason == lastRefusal_)
        return;
    lastRefusal_ = reason;
    tell(reason);
}

void PlaySpeech::tell(const QString& text) {
    announce(board_, text);
}

} // namespace quorvix
