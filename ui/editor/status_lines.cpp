/*
 * Holds the live check's lines and the suggestion's lines apart, so that ending a suggestion
 * brings back the latest check, even one that came in meanwhile. Each setter stores its lines and
 * lets show() pick which to write. The caption's warning works on visibility alone: the texts go
 * on changing under it.
 */
#include "status_lines.h"

#include <QFontMetrics>
#include <QLabel>

namespace quorvix {

StatusLines::StatusLines(QLabel* outcome, QLabel* moves, QWidget* window)
    : QObject(window), outcome_(outcome), moves_(moves), warning_(new QLabel(window)) {
    warning_->setObjectName(QStringLiteral("CaptionWarning"));
    // Taken once, here: both labels must already be in place when this object is made.
    warning_->setGeometry(outcome->geometry().united(moves->geometry()));
    warning_->setAlignment(Qt::AlignCenter);
    warning_->setWordWrap(true);
    warning_->setToolTip(QStringLiteral("Save writes the caption as it is, but the assembler and "
                                        "Paste Level will not read its label line as the label."));
    warning_->hide();
}

void StatusLines::setCheck(const QString& outcome, const QString& moves, const QString& movesTip) {
    check_ = {outcome, moves, movesTip};
    show();
}

void StatusLines::setSuggestion(const QString& outcome, const QString& moves) {
    suggestion_ = {outcome, moves, moves};
    suggesting_ = true;
    show();
}

void StatusLines::clearSuggestion() {
    if (!suggesting_)
        return;
    suggesting_ = false;
    show();
}

void StatusLines::setCaptionWarning(const QString& text) {
    warning_->setText(text);
    warning_->setVisible(!text.isEmpty());
    outcome_->setVisible(text.isEmpty());
    moves_->setVisible(text.isEmpty());
}

bool StatusLines::captionWarning() const {
    // Asks for the label's own hidden flag, as isVisible() would also be false while the window is
    // not shown.
    return !warning_->isHidden();
}

void StatusLines::show() {
    const Lines& lines = suggesting_ ? suggestion_ : check_;
    outcome_->setText(lines.outcome);
    const int room = moves_->contentsRect().width();
    moves_->setText(moves_->fontMetrics().elidedText(lines.moves, Qt::ElideRight, room));
    moves_->setToolTip(lines.movesTip);
}

} // namespace quorvix
