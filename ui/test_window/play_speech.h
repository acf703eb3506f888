// What the test window tells a screen reader about play.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace quorvix {

// What the test window tells a screen reader about play: each completed tilt and what is left,
// the reason a tilt is refused, a reload. The board's description tells the moves and blocks
// left, for a screen reader's "where am I" and whenever the board gains the focus.
class PlaySpeech : public QObject {
    Q_OBJECT
  public:
    explicit PlaySpeech(QWidget* board);

    // A fresh copy of the level, the moves label now `label`; `reloaded` for Reload Level.
    void copied(const QString& label, int blocks, bool reloaded);
    // A completed tilt, the moves label now `label`.
    void tilted(int direction, int blocksBefore, int blocksAfter, int movesLeft,
                const QString& label);
    // Backspace or Ctrl+Z took the last tilt back, the moves label now `label`.
    void steppedBack(const QString& label, int blocks);
    // The turn's rules refused a tilt in `direction` with `last` and `movesLeft` as they were;
    // `outcome` is the word over the board on how the play ended, empty while none shows.
    void refused(int direction, int last, int movesLeft, const QString& outcome = {});

  private:
    void tell(const QString& text);

    QWidget* board_;
    // Set from a completed tilt until control is back in the event loop: the same press's second
    // call of the tilt is no refusal to tell.
    bool justTilted_ = false;
    QString lastRefusal_; // a held key's repeats are told once
};

} // namespace quorvix
