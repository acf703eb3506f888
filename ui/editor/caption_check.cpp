#include "caption_check.h"

#include "paste.h"
#include "status_lines.h"

#include <QLineEdit>

namespace quorvix {

CaptionCheck::CaptionCheck(QLineEdit* caption, StatusLines& lines, QObject* parent)
    : QObject(parent), caption_(caption), lines_(lines) {
    connect(caption_, &QLineEdit::textChanged, this, &CaptionCheck::update);
    update();
}

void CaptionCheck::update() {
    lines_.setCaptionWarning(
        QString::fromStdString(captionProblem(caption_->text().toStdString())));
}

} // namespace quorvix
