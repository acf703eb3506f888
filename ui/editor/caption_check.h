#pragma once

#include <QObject>

class QLabel;
class QLineEdit;

namespace quorvix {

// Warns, before Save, of a caption with which the listing would not paste back, as when its label
// line reads as a comment or a pasted line break splits it: while it lasts, one label in the
// place of the live check's two lines says why, and the live check's lines hide. Save still
// writes the caption as typed.
class CaptionCheck : public QObject {
    Q_OBJECT
  public:
    CaptionCheck(QLineEdit* caption, QLabel* outcome, QLabel* moves, QWidget* parent);

    bool warning() const;
    QLabel* label() const { return label_; }

  private:
    void update();

    QLineEdit* caption_;
    QLabel* outcome_;
    QLabel* moves_;
    QLabel* label_;
};

} // namespace quorvix
