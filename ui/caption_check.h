#pragma once

#include <QObject>

class QLabel;
class QLineEdit;

namespace quorvix {

// Warns, before Save, of a caption whose label line would read as a comment: while it does, one
// label in the place of the live check's two lines says so, and the live check's lines hide.
// Save still writes the caption as typed.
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
