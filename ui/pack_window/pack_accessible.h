// The pack window's check progress, as a screen reader hears it.
#pragma once

#include <QAccessibleWidget>
#include <QProgressBar>

namespace quorvix {

// The progress of the pack's checks: a progress bar whose name says what it counts.
class CheckProgress : public QProgressBar {
    Q_OBJECT
  public:
    using QProgressBar::QProgressBar;

    // "Checking levels, 40 percent".
    QString spokenText() const;
};

// CheckProgress for a screen reader: named with its percentage and without a value of its own,
// so that its updates are never read as a bare "40 percent"; the window tells them by name.
class CheckProgressAccessible : public QAccessibleWidget {
  public:
    explicit CheckProgressAccessible(CheckProgress* bar);
    QString text(QAccessible::Text t) const override;
};

} // namespace quorvix
