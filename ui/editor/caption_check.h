// The warning for a caption that would not paste back.
#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace quorvix {

class StatusLines;

// Warns, before Save, of a caption with which the listing would not paste back, as when its label
// line reads as a comment or a pasted line break splits it: while it lasts, the status lines show
// why in the place of the live check's two lines, and a screen reader hears it come and go. Save
// still writes the caption as typed.
class CaptionCheck : public QObject {
    Q_OBJECT
  public:
    CaptionCheck(QLineEdit* caption, StatusLines& lines, QObject* parent);

  private:
    void update();

    QLineEdit* caption_;
    StatusLines& lines_;
    QString shown_; // the warning showing, empty for none
};

} // namespace quorvix
