// Texts told to a screen reader.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace quorvix {

// Tells a screen reader what has no place of its own on screen: the result of a paint, of a check
// or of a tilt. It is a hidden, zero-sized child of its window that a screen reader sees as a
// notification, said to show for every text; the last text stays readable as its name. Texts told
// within a moment of each other are spoken as one, so that the later does not cut the earlier
// off; they reach the screen reader only while the window is the active one.
class Announcer : public QWidget {
    Q_OBJECT
  public:
    // A text waits this long for another before it is spoken, and no text longer than the
    // second figure: a paint waits for the check's quick answer, a tilt for the next.
    static constexpr int kGatherMs = 250;
    static constexpr int kMaxGatherMs = 1000;

    explicit Announcer(QWidget* window);

    void announce(const QString& text);
    // Takes back a text still waiting to be spoken, as when a later text says the same better.
    void withdraw(const QString& text);

    // The announcer of `widget`'s window, made at the first call.
    static Announcer* of(QWidget* widget);

  signals:
    // The texts gathered since the last one, joined, as the screen reader gets them.
    void spoken(const QString& text);

  private:
    void speak();

    QStringList pending_;
    QTimer gather_;
    QElapsedTimer since_; // since the first text now waiting
    QString last_;
};

// Speaks `text` through the announcer of `widget`'s window. Any window of the program may call
// it; nothing on screen changes.
void announce(QWidget* widget, const QString& text);
// Takes `text` back from `widget`'s window's announcer while it still waits.
void withdraw(QWidget* widget, const QString& text);

} // namespace quorvix
