#include "what_if.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace quorvix {

WhatIfProofs::WhatIfProofs(Done done) : done_(std::move(done)) {}

WhatIfProofs::~WhatIfProofs() {
    stop();
    for (std::jthread& w : workers_)
        w.request_stop();
    wake_.notify_all();
    workers_.clear(); // joins
}

std::uint64_t WhatIfProofs::start(const Board& board, TileCode tile, const std::vector<int>& order,
                                  const Options& options) {
    std::uint64_t id;
    {
        std::scoped_lock lock(deliver_, mutex_);
        stop_.request_stop();
        stop_ = std::stop_source();
        id = ++start_;
        board_ = board;
        tile_ = tile;
        options_ = options;
        options_.workers = std::max(1, options.workers);
        quick_.clear();
        full_.clear();
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (board.at(*it) != tile)
                quick_.push_back({*it, false});
        // The board itself first, alone: how much it takes tells how to prove the cells.
        full_.push_back({kAsItIs, true});
        alone_ = false;
        sideThreads_ = 1;
        while (static_cast<int>(workers_.size()) < options_.workers)
            workers_.emplace_back([this](std::stop_token quit) { work(quit); });
    }
    wake_.notify_all();
    return id;
}

void WhatIfProofs::stop() {
    {
        std::scoped_lock lock(deliver_, mutex_);
        ++start_;
        quick_.clear();
        full_.clear();
        stop_.request_stop();
    }
    wake_.notify_all();
}

bool WhatIfProofs::busy() const {
    // A delivery under way counts as work: its proof has not arrived yet.
    std::scoped_lock lock(deliver_, mutex_);
    return !quick_.empty() || !full_.empty() || quickRunning_ > 0 || fullRunning_;
}

int WhatIfProofs::threads() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(workers_.size());
}

int WhatIfProofs::sideSlots() const {
    return std::max(1, options_.workers / sideThreads_);
}

std::size_t WhatIfProofs::share() const {
    return options_.memoryBudget / static_cast<std::size_t>(sideSlots());
}

bool WhatIfProofs::takeJob(Job& job) const {
    // A proof alone takes every worker's thread and the whole budget.
    if (fullRunning_)
        return false;
    if (!full_.empty()) {
        job = full_.back();
        return quickRunning_ == 0;
    }
    if (quick_.empty())
        return false;
    job = quick_.back();
    if (alone_) {
        job.full = true;
        return quickRunning_ == 0;
    }
    return quickRunning_ < sideSlots();
}

void WhatIfProofs::work(std::stop_token quit) {
#if defined(__linux__)
    // Behind every other thread of the program: the window's and the live check's come first.
    // On Linux the nice value belongs to the thread.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNice);
#endif
    for (;;) {
        Job job{};
        std::uint64_t id;
        Board board;
        SolveOptions options;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, quit, [&] { return takeJob(job); }))
                return;
            (full_.empty() ? quick_ : full_).pop_back();
            if (job.full)
                fullRunning_ = true;
            else
                ++quickRunning_;
            id = start_;
            board = board_;
            if (job.cell != kAsItIs)
                board.set(job.cell, tile_);
            options.moveLimit = options_.moveLimit;
            options.threads = job.full ? options_.workers : sideThreads_;
            options.memoryBudget = job.full ? options_.memoryBudget : share();
            options.stop = stop_.get_token();
        }
        const SolveResult result = solve(board, options);
        // Held from the check of the start's number to the end of the delivery, so no proof
        // of an older start arrives once start() or stop() has returned.
        std::unique_lock one(deliver_);
        bool deliver = false;
        {
            std::lock_guard lock(mutex_);
            if (job.full)
                fullRunning_ = false;
            else
                --quickRunning_;
            if (id == start_) {
                const bool shared = options_.workers > 1 && options_.memoryBudget != 0;
                const bool outgrown = shared && !job.full && result.status == SolveStatus::GaveUp &&
                                      result.reason == GiveUpReason::MemoryBudget;
                // Cells that outgrow a share, or a board itself that takes a good part of one,
                // mean a hard level: side by side most proofs would outgrow their shares and be
                // proved twice, so the rest go one at a time.
                // A level whose own proof is big gives each cell two threads: the longest
                // proofs then end about twice as soon.
                if (shared && job.cell == kAsItIs && options_.workers >= 4 &&
                    result.states > kTwoThreadStates)
                    sideThreads_ = 2;
                if (outgrown || (shared && job.cell == kAsItIs && options_.hardShareFraction &&
                                 (result.status == SolveStatus::GaveUp ||
                                  result.peakBytes > share() / options_.hardShareFraction)))
                    alone_ = true;
                if (outgrown)
                    full_.insert(full_.begin(), {job.cell, true});
                else
                    deliver = !options.stop.stop_requested();
            }
        }
        wake_.notify_all();
        if (deliver)
            done_(id, job.cell, result);
    }
}

std::vector<int> cellsNearestFirst(int marked) {
    const int mc = marked % Board::kSide, mr = marked / Board::kSide;
    std::vector<int> cells(Board::kCells);
    for (int i = 0; i < Board::kCells; ++i)
        cells[i] = i;
    auto key = [&](int i) {
        const int dc = std::abs(i % Board::kSide - mc), dr = std::abs(i / Board::kSide - mr);
        return std::tuple(std::max(dc, dr), dc + dr, i);
    };
    std::sort(cells.begin(), cells.end(), [&](int a, int b) { return key(a) < key(b); });
    return cells;
}

} // namespace quorvix
