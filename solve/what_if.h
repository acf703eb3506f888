#pragma once

#include "board.h"
#include "level.h"
#include "solver.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace quorvix {

// Proves, for each cell of a board, the board with one tile painted there, on a pool of worker
// threads. The board itself comes first, alone on all the workers' threads. Then the cells side
// by side, one thread (two where the board itself was a big proof) and an equal share of the
// budget each; those that outgrow their share are
// proved again alone with the whole budget. A hard level (the board itself takes a good part of
// a share, or a cell outgrew one) has its remaining cells proved one at a time, alone. So the
// memory held at once stays within the budget.
// A new start stops the proofs of the last one; once start() or stop() has returned, no proof
// of an earlier start is delivered.
class WhatIfProofs {
  public:
    // The board as it is, proved before the cells.
    static constexpr int kAsItIs = -1;
    // The workers' nice value, where threads have their own.
    static constexpr int kWorkerNice = 10;
    // The board itself taking more states than this gives each cell's proof two threads.
    static constexpr std::uint64_t kTwoThreadStates = 20000;

    struct Options {
        int moveLimit = kLargestMoveLimit;
        int workers = 1;
        std::size_t memoryBudget = std::size_t(1) << 30; // 0 for none
        // The board itself holding more than this part of a share makes a hard level: its
        // painted boards take up to ten times as much. 0: never judged from the board itself.
        std::size_t hardShareFraction = 10;
    };
    // From a worker thread, never two at once: the start's number, the cell (or kAsItIs) and
    // the proof of the board with `tile` painted there.
    using Done = std::function<void(std::uint64_t start, int cell, const SolveResult& result)>;

    explicit WhatIfProofs(Done done);
    ~WhatIfProofs(); // stops the proofs and waits for the workers

    // Proves the board itself, then `tile` painted in each cell of `order` in that order; a
    // cell that already holds the tile is skipped. Answers the start's number.
    std::uint64_t start(const Board& board, TileCode tile, const std::vector<int>& order,
                        const Options& options);
    // Stops every proof; nothing more is delivered.
    void stop();
    // Some proof is waiting or running.
    bool busy() const;
    // Worker threads made so far: none before the first start.
    int threads() const;

  private:
    struct Job {
        int cell;
        bool full; // alone, on all the workers' threads with the whole budget
    };
    void work(std::stop_token quit);
    bool takeJob(Job& job) const;
    int sideSlots() const;     // side-by-side proofs at once
    std::size_t share() const; // a side-by-side proof's part of the budget

    Done done_;
    mutable std::mutex deliver_; // taken before mutex_
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::uint64_t start_ = 0;
    Board board_;
    TileCode tile_ = Blank;
    Options options_;
    std::vector<Job> quick_; // still to prove, first at the back
    std::vector<Job> full_;  // to prove alone, before the rest
    bool alone_ = false;     // a hard level: every proof alone
    int sideThreads_ = 1;    // threads of each side-by-side proof
    int quickRunning_ = 0;
    bool fullRunning_ = false;
    std::stop_source stop_;
    std::vector<std::jthread> workers_;
};

// The 64 cells nearest `marked` first: by rings around it, then by distance, then by index.
std::vector<int> cellsNearestFirst(int marked);

} // namespace quorvix
