// Suggest Level: a level of exactly Max moves from the board's walls and stones, or the nearest
// one found.
#pragma once

#include "board.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <stop_token>
#include <thread>

class QAction;
class QMessageBox;
class QShortcut;
class QWidget;

namespace quorvix {

class StatusLines;

// Suggest Level: keeps the board's walls and stones and places its blocks (as many of each
// kind) anew so that the level needs exactly Max moves, with a single shortest solution when
// asked. The search runs on a thread of its own for at most kTimeLimitSeconds, with
// "Suggesting…" in the status lines; stop() (a new edit) or Escape ends it and nothing is
// delivered. A level found comes through `suggested`. When none is found in time, a box beside
// the window offers the nearest level proved (fewer moves, as unique when asked); Use It
// delivers it through `suggested`, the key of the keep-looking action searches again, and an
// edit or a new search takes the offer away. Whatever the end, the lines give the board's own
// check back at once. A screen reader hears the search start once and why no level can be
// made; the box is read as it opens.
class LevelSuggester : public QObject {
    Q_OBJECT
  public:
    static constexpr double kTimeLimitSeconds = 10;

    // `window` takes the Escape key while a search runs.
    LevelSuggester(QWidget* window, StatusLines& lines);
    ~LevelSuggester() override; // stops the search and waits for its thread

    // Starts a search from `board` for `moves` (Max as a whole number, moveLimitWhole; none for
    // a fraction or no number), or says in the lines why no level can be made.
    void suggest(const Board& board, std::optional<int> moves, bool unique = false);
    // Ends a running search, nothing delivered for it, and takes the suggestion's lines away.
    void stop();
    bool running() const { return running_ != 0; }
    // For tests: a shorter limit than kTimeLimitSeconds for the searches that follow.
    void setTimeLimit(double seconds) { timeLimit_ = seconds; }
    // The action that searches again, whose key the offer names and answers.
    void setKeepLooking(QAction* action) { keepLooking_ = action; }
    // The offer of the nearest level while it stands, else null.
    QMessageBox* offer() const { return offer_; }

  signals:
    void suggested(const quorvix::Board& board);
    // A search ended: with a level, without one, or stopped.
    void finished();

  private:
    void showRunning();
    struct Outcome {
        std::optional<Board> level;   // of exactly the moves asked for
        std::optional<Board> nearest; // when there is none
        int nearestMoves = 0;
    };
    void deliver(std::uint64_t id, const Outcome& outcome);
    void offerNearest(const Board& board, int moves);
    void closeOffer();

    // Shows and says a reason no level can be made.
    void refuse(const QString& why);

    QWidget* window_;
    StatusLines& lines_;
    QAction* keepLooking_ = nullptr;
    QMessageBox* offer_ = nullptr;
    QShortcut* escape_;
    QTimer tick_; // keeps the lines and the seconds shown while searching
    int wantedMoves_ = 0;
    double started_ = 0;
    double timeLimit_ = kTimeLimitSeconds;
    std::uint64_t requests_ = 0;
    std::uint64_t running_ = 0; // the search whose answer is awaited, 0 for none
    std::jthread worker_;
};

} // namespace quorvix
