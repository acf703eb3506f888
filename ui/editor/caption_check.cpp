#include "caption_check.h"

#include "paste.h"

#include <QLabel>
#include <QLineEdit>

namespace quorvix {

CaptionCheck::CaptionCheck(QLineEdit* caption, QLabel* outcome, QLabel* moves, QWidget* parent)
    : QObject(parent), caption_(caption), outcome_(outcome), moves_(moves),
      label_(new QLabel(parent)) {
    label_->setObjectName(QStringLiteral("CaptionWarning"));
    label_->setGeometry(outcome->geometry().united(moves->geometry()));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setToolTip(QStringLiteral("Save writes the caption as it is, but the assembler and "
                                      "Paste Level will not read its label line as the label."));
    label_->hide();
    connect(caption_, &QLineEdit::textChanged, this, &CaptionCheck::update);
    update();
}

bool CaptionCheck::warning() const {
    return !label_->isHidden();
}

void CaptionCheck::update() {
    const QString problem = QString::fromStdString(captionProblem(caption_->text().toStdString()));
    label_->setText(problem);
    label_->setVisible(!problem.isEmpty());
    outcome_->setVisible(problem.isEmpty());
    moves_->setVisible(problem.isEmpty());
}

} // namespace quorvix
