// The live check: the level searched after every edit.
#pragma once

#include "background_solver.h"
#include "board.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvix {

class StatusLines;

// Checks the level after every edit, on past Max up to kLargestMoveLimit moves, and shows the
// answer in two labels: the outcome in the first, the moves of a solution in the second. Searches
// run on one background thread, made at the first search: a quick one on one thread, then, for a
// level it cannot decide, one with half the cores. A new check stops the running search. Boards
// decided without a search (no blocks, a lone block, no moves allowed) are answered at once.
class LiveCheck : public QObject {
    Q_OBJECT
  public:
    static constexpr std::size_t kDefaultMemoryBudget = kWindowSearchMemory;
    // "Checking…" shows only when a search takes longer than this, so quick answers don't flash.
    static constexpr int kCheckingDelayMs = 50;
    // The quick first search's budget: room for some 10^5 states.
    static constexpr std::size_t kQuickBudget = std::size_t(12) << 20;

    // Needs: cleared only past Max, in `shortest()` moves.
    enum class State { Checking, Clears, Needs, Unsolvable, Unproven };

    LiveCheck(StatusLines& lines, std::size_t memoryBudget = kDefaultMemoryBudget,
              QObject* parent = nullptr);

    // Starts checking the board with the move limit as the test window's activation reads it
    // (moveLimitRoundedDown).
    void check(const Board& board, int limit);

    State state() const { return state_; }
    // The fewest moves, while the state is Clears or Needs.
    std::optional<int> shortest() const;
    int threads() const { return threads_; }
    // How many shortest solutions the last answer found, "the only shortest solution"; empty
    // when it found none.
    const QString& shortestCount() const { return shortestCount_; }
    std::size_t memoryBudget() const { return memoryBudget_; }
    // False until the first search that needed the thread.
    bool searchStarted() const { return solver_.started(); }

  signals:
    // The state changed (a new check started or an answer arrived).
    void stateChanged();
    // An answer arrived, in words for a screen reader: the outcome and a solution's moves,
    // "Clears in 2 of 4: Left, Up". `changed` when they differ from the last answer's, which a
    // screen reader hears once; it never hears "Checking…".
    void answered(const QString& spoken, bool changed);

  private:
    void show(std::uint64_t id, const SolveResult& result);
    void showResult(const SolveResult& result);

    StatusLines& lines_;
    std::size_t memoryBudget_;
    int threads_;
    BackgroundSolver solver_;
    BackgroundSolver::Request request_; // the check running, for its full search
    bool quick_ = false;                // the quick first search is running
    QTimer checkingDelay_;
    std::uint64_t awaited_ = 0; // the request whose answer is shown next, 0 for none
    int limit_ = 0;
    int reach_ = 0; // the search's move limit: Max, or kLargestMoveLimit when that is more
    State state_ = State::Checking;
    int shortest_ = 0;
    QString lastAnswer_;
    QString shortestCount_;
};

} // namespace quorvix
