// The two status lines under the editor's logo.
#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QWidget;

namespace quorvix {

// Label6 and Label7, the two lines under the credits, and the one owner of what they show. Three
// aids report to it, and the first of them with something to say is shown: the caption's warning
// (one label over both lines, which hide meanwhile), then a suggestion running or just ended,
// then the live check. A line too long for its label is cut with an ellipsis; its tooltip keeps
// the whole text.
class StatusLines : public QObject {
    Q_OBJECT
  public:
    StatusLines(QLabel* outcome, QLabel* moves, QWidget* window);

    // The live check's answer: `movesTip` is the second line's tooltip.
    void setCheck(const QString& outcome, const QString& moves, const QString& movesTip);
    const QString& checkOutcome() const { return check_.outcome; }
    // Suggest Level's lines, until cleared.
    void setSuggestion(const QString& outcome, const QString& moves);
    void clearSuggestion();
    // Why the caption would not paste back; empty for none.
    void setCaptionWarning(const QString& text);
    bool captionWarning() const;
    QLabel* warningLabel() const { return warning_; }

  private:
    struct Lines {
        QString outcome, moves, movesTip;
    };
    void show();

    QLabel* outcome_;
    QLabel* moves_;
    QLabel* warning_;
    Lines check_;
    Lines suggestion_;
    bool suggesting_ = false;
};

} // namespace quorvix
