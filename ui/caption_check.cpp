/*
 * Runs captionReadsAsComment on every change of the caption and shows either the warning or the
 * two outcome lines.
 */
#include "caption_check.h"

#include "paste.h"

#include <QLabel>
#include <QLineEdit>

namespace quorvix {

CaptionCheck::CaptionCheck(QLineEdit* caption, QLabel* outcome, QLabel* moves, QWidget* parent)
    : QObject(parent), caption_(caption), outcome_(outcome), moves_(moves),
      label_(new QLabel(QStringLiteral("caption reads as a comment"), parent)) {
    label_->setObjectName(QStringLiteral("CaptionWarning"));
    label_->setGeometry(outcome->geometry().united(moves->geometry()));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setToolTip(QStringLiteral("The label line starts with ';': the assembler skips it "
                                      "and Paste Level refuses the listing."));
    label_->hide();
    connect(caption_, &QLineEdit::textChanged, this, &CaptionCheck::update);
    // textChanged reports later edits only; the text already in the field is checked here.
    update();
}

bool CaptionCheck::warning() const {
    // isVisible would be false as long as the window itself is not shown; isHidden depends just on
    // what update() set.
    return !label_->isHidden();
}

void CaptionCheck::update() {
    const bool comment = captionReadsAsComment(caption_->text().toStdString());
    label_->setVisible(comment);
    outcome_->setVisible(!comment);
    moves_->setVisible(!comment);
}

} // namespace quorvix
