// The pack window's check progress, as a screen reader hears it.
#include "pack_accessible.h"

namespace quorvix {

// The percentage is truncated: a range of 0 to 8 at value 3 gives 300 / 8, spoken as 37 percent.
// An empty range gives 0 instead of dividing by zero.
QString CheckProgress::spokenText() const {
    const int span = maximum() - minimum();
    const int percent = span > 0 ? (value() - minimum()) * 100 / span : 0;
    return QStringLiteral("Checking levels, %1 percent").arg(percent);
}

CheckProgressAccessible::CheckProgressAccessible(CheckProgress* bar)
    : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

QString CheckProgressAccessible::text(QAccessible::Text t) const {
    // The cast holds because the constructor takes nothing but a CheckProgress.
    if (t == QAccessible::Name)
        return static_cast<CheckProgress*>(widget())->spokenText();
    if (t == QAccessible::Value)
        return QString();
    return QAccessibleWidget::text(t);
}

} // namespace quorvix
