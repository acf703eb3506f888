// Text fields that never take a line break: a validator for every way text comes in, and the
// paste keys handled first so that the field keeps its own undo history.
#include "one_line_field.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace quorvix {

namespace {

qsizetype firstBreak(const QString& text, qsizetype from = 0) {
    for (qsizetype i = from; i < text.size(); ++i)
        if (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r'))
            return i;
    return -1;
}

// The field held no break before an insertion, so its first break is in what was inserted,
// which ends at the cursor: what lies between goes.
class OneLineValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& text, int& pos) const override {
        const qsizetype at = firstBreak(text);
        if (at < 0)
            return Acceptable;
        const qsizetype end = pos > at ? pos : text.size();
        text = text.left(at) + text.mid(end);
        pos = static_cast<int>(at);
        for (qsizetype i = firstBreak(text); i >= 0; i = firstBreak(text, i))
            text.remove(i, 1);
        return Acceptable;
    }
};

// The paste keys bring the clipboard's first line as one edit of the field, which keeps its
// undo history (a validator's rewrite clears it).
class PasteFirstLine : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (!field || event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
            return false;
        const QClipboard* clipboard = QGuiApplication::clipboard();
        const QString text = clipboard ? clipboard->text() : QString();
        const qsizetype at = firstBreak(text);
        if (at < 0)
            return false;
        if (!field->isReadOnly())
            field->insert(text.left(at));
        return true;
    }
};

} // namespace

QString whyFieldCannotHold(const QLineEdit* field, const char* what, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    QString why;
    if (shown.toStdString() != text)
        why = QStringLiteral("holds bytes that are no UTF-8 text");
    else if (shown.size() > field->maxLength())
        why = QStringLiteral("is %1 characters long; the %2 field holds %3")
                  .arg(shown.size())
                  .arg(field->accessibleName())
                  .arg(field->maxLength());
    else if (firstBreak(shown) >= 0)
        why = QStringLiteral("holds a line break");
    if (why.isEmpty())
        return why;
    return QStringLiteral("The %1 %2. It is kept as it is; Paste Level replaces the level.")
        .arg(QLatin1String(what), why);
}

void keepToOneLine(QLineEdit* field) {
    field->setValidator(new OneLineValidator(field));
    field->installEventFilter(new PasteFirstLine(field));
}

} // namespace quorvix
