// The pack window's checks of every level, in the background.
#pragma once

#include "background_solver.h"
#include "board.h"
#include "solver.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorvix {

// Checks many levels in the background, one search a thread on all cores but one, in the
// order last asked for (the rows on screen first), then counts the traps along each solution
// found. An answer is kept for the board and move limit it was found for, so it stays until its
// level changes and a level moved elsewhere keeps it. A search (or count of traps) that needs
// more than its share of memory is made again with the live check's budget, one such search at
// a time, before the level is called unproven: the list and the editor give one verdict.
class PackChecker : public QObject {
    Q_OBJECT
  public:
    // Each search's memory; a level that needs more is searched again with the retry budget.
    static constexpr std::size_t kMemoryBudget = std::size_t(192) << 20;
    // The budget of a search made again, as the live check's unless told otherwise; a level
    // that needs more is answered "Unproven past D".
    static constexpr std::size_t kRetryBudget = kWindowSearchMemory;

    // Whether the traps along a level's solution are counted.
    enum class TrapsState {
        None,       // there is no solution to count along
        Pending,    // being counted
        Counted,    // `traps` and `forcedSteps` hold them
        NotCounted, // the count gave up for want of memory
    };

    struct Verdict {
        SolveStatus status = SolveStatus::Unsolvable;
        int limit = 0;
        int shortest = 0;            // when Solved
        int provenDepth = 0;         // when GaveUp
        std::uint64_t solutions = 0; // shortest solutions, when Solved
        std::uint64_t states = 0;    // states the search stored: its effort
        TrapsState trapsState = TrapsState::None;
        int traps = 0;
        int forcedSteps = 0;
    };

    explicit PackChecker(int threads = 0, QObject* parent = nullptr);
    ~PackChecker() override;

    // What to check, most wanted first; replaces the waiting list. Levels already answered or
    // being searched are left out.
    void want(const std::vector<std::pair<Board, int>>& levels);
    // The answer for a board and move limit, if there is one yet.
    const Verdict* verdict(const Board& board, int limit) const;
    int threads() const { return static_cast<int>(workers_.size()); }
    // The memory of a search made again after the first gave up (the live check's budget, so
    // that both answer alike), and the threads it takes.
    void setRetryBudget(std::size_t bytes) { retryBudget_ = bytes; }
    std::size_t retryBudget() const { return retryBudget_; }

    // The words of the traps column: "3 traps, 1 forced step", "Counting…", "not counted".
    static QString trapsText(const Verdict& verdict);

    // The live check's words for a verdict.
    static QString text(const Verdict& verdict);

  signals:
    // An answer arrived for this board and limit.
    void checked();

  private:
    struct Job {
        std::string key;
        Board board;
        int limit = 0;
    };
    static std::string key(const Board& board, int limit);
    void run(std::stop_token stop);
    // Hands an answer to the owner's thread; `finished` ends the level's "running".
    void post(const std::string& key, const Verdict& verdict, bool finished);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Job> queue_;
    std::unordered_set<std::string> running_;
    std::unordered_map<std::string, Verdict> done_; // only touched on the owner's thread
    std::atomic<std::size_t> retryBudget_{kRetryBudget};
    int retryThreads_ = 1;
    std::mutex retry_; // held by the one search made again at a time
    std::vector<std::jthread> workers_;
};

} // namespace quorvix
