// Suggest Level: a level of exactly Max moves from the board's walls and stones.
#pragma once

#include "board.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <stop_token>
#include <thread>

class QShortcut;
class QWidget;

namespace quorvix {

class StatusLines;

// Suggest Level: keeps the board's walls and stones and places its blocks (as many of each
// kind) anew so that the level needs exactly Max moves. The search runs on a thread of its own
// for at most kTimeLimitSeconds, with "Suggesting…" in the status lines; stop() (a new edit) or
// Escape ends it and nothing is delivered. A level found comes through `suggested`; when none is
// found in time the lines say so, until the next edit, and the board is left alone.
class LevelSuggester : public QObject {
    Q_OBJECT
  public:
    static constexpr double kTimeLimitSeconds = 10;

    // `window` takes the Escape key while a search runs.
    LevelSuggester(QWidget* window, StatusLines& lines);
    ~LevelSuggester() override; // stops the search and waits for its thread

    // Starts a search from `board` for `moves` (Max as a whole number, moveLimitWhole; none for
    // a fraction or no number), or says in the lines why no level can be made.
    void suggest(const Board& board, std::optional<int> moves);
    // Ends a running search, nothing delivered for it, and takes the suggestion's lines away.
    void stop();
    bool running() const { return running_ != 0; }
    // For tests: a shorter limit than kTimeLimitSeconds for the searches that follow.
    void setTimeLimit(double seconds) { timeLimit_ = seconds; }

  signals:
    void suggested(const quorvix::Board& board);
    // A search ended: with a level, without one, or stopped.
    void finished();

  private:
    void showRunning();
    void deliver(std::uint64_t id, const std::optional<Board>& board);

    StatusLines& lines_;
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
