/*
 * Every change of the caption's text is checked and the result goes to the status lines, but it is
 * announced only when it differs from the last one.
 */
#include "caption_check.h"

#include "announcer.h"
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
    const QString warning = QString::fromStdString(captionProblem(caption_->text().toStdString()));
    lines_.setCaptionWarning(warning);
    if (warning == shown_)
        return;
    // While the window is not yet visible the warning is recorded unspoken, so later edits are
    // still compared with it.
    const bool opening = !caption_->window()->isVisible();
    shown_ = warning;
    if (opening) // the window's first caption is no news
        return;
    QString told = warning;
    if (told.isEmpty())
        told = QStringLiteral("Caption warning gone");
    else
        told[0] = told[0].toUpper();
    announce(caption_, told);
}

} // namespace quorvix
