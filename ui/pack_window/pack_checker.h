// The pack window's checks of every level, in the background.
#pragma once

#include "board.h"
#include "solver.h"

#include <QObject>
#include <QString>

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
// order last asked for (the rows on screen first). An answer is kept for the board and move
// limit it was found for, so it stays until its level changes and a level moved elsewhere
// keeps it.
class PackChecker : public QObject {
    Q_OBJECT
  public:
    // Each search's memory; a level that needs more is answered "Unproven past D".
    static constexpr std::size_t kMemoryBudget = std::size_t(192) << 20;

    struct Verdict {
        SolveStatus status = SolveStatus::Unsolvable;
        int limit = 0;
        int shortest = 0;            // when Solved
        int provenDepth = 0;         // when GaveUp
        std::uint64_t solutions = 0; // shortest solutions, when Solved
        std::uint64_t states = 0;    // states the search stored: its effort
    };

    explicit PackChecker(int threads = 0, QObject* parent = nullptr);
    ~PackChecker() override;

    // What to check, most wanted first; replaces the waiting list. Levels already answered or
    // being searched are left out.
    void want(const std::vector<std::pair<Board, int>>& levels);
    // The answer for a board and move limit, if there is one yet.
    const Verdict* verdict(const Board& board, int limit) const;
    int threads() const { return static_cast<int>(workers_.size()); }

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

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Job> queue_;
    std::unordered_set<std::string> running_;
    std::unordered_map<std::string, Verdict> done_; // only touched on the owner's thread
    std::vector<std::jthread> workers_;
};

} // namespace quorvix
