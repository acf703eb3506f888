/*
 * Runs solver searches on a pool of worker threads and gathers their answers in a map that belongs
 * to the owner's thread. want() answers what it can without a search and swaps the rest in as the
 * waiting queue; a worker in run() takes the front job, solves it, and counts traps if it was
 * solved. Answers travel back through post(), whose queued call writes the map and emits
 * checked(). One mutex guards the queue and the set of running keys, which both sides use; the map
 * needs none, as workers never touch it.
 */
#include "pack_checker.h"

#include "movelimit.h"
#include "traps.h"
#include "verdict_text.h"

#include <QMetaObject>

#include <algorithm>

namespace quorvix {

PackChecker::PackChecker(int threads, QObject* parent) : QObject(parent) {
    if (threads <= 0)
        threads = std::max(1, availableCores() - 1);
    // As the live check's full search: half the cores.
    retryThreads_ = std::max(1, availableCores() / 2);
    // Started last, because a worker reads retryThreads_ without a lock. On 8 cores the default is
    // 7 workers with 4 threads for a retry; a single core still gets one of each.
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back([this](std::stop_token stop) { run(stop); });
}

PackChecker::~PackChecker() {
    // Every worker is told to stop before any is joined, so they wind down side by side and not
    // one after another.
    for (std::jthread& worker : workers_)
        worker.request_stop();
    wake_.notify_all();
    workers_.clear(); // joins; a running search sees the stop within milliseconds
}

// The limit is part of the key, so a change of the limit alone asks for a new answer.
std::string PackChecker::key(const Board& board, int limit) {
    return board.key() + std::to_string(limit);
}

// The pointer leads into done_, whose entries are neither erased nor moved by rehashing. A later
// answer for the same key overwrites the entry in place, as when Pending becomes Counted.
const PackChecker::Verdict* PackChecker::verdict(const Board& board, int limit) const {
    const auto it = done_.find(key(board, limit));
    return it == done_.end() ? nullptr : &it->second;
}

void PackChecker::want(const std::vector<std::pair<Board, int>>& levels) {
    std::deque<Job> jobs;
    std::unordered_set<std::string> queued;
    std::vector<std::pair<std::string, Verdict>> decided;
    for (const auto& [board, limit] : levels) {
        std::string k = key(board, limit);
        // Two levels with the same board and limit share one job, queued at the place of the
        // first.
        if (done_.count(k) || !queued.insert(k).second)
            continue;
        SolveOptions options;
        options.moveLimit = limit;
        // Stored at once, as this runs on the owner's thread. The trap fields keep their defaults,
        // so the state is None.
        if (const std::optional<SolveResult> at = answerWithoutSearch(board, options)) {
            done_[k] = {at->status,
                        limit,
                        static_cast<int>(at->moves.size()),
                        at->provenDepth,
                        at->shortestSolutions,
                        at->states};
            continue;
        }
        jobs.push_back({std::move(k), board, limit});
    }
    {
        std::lock_guard lock(mutex_);
        // A key stays in running_ until its answer is delivered on this thread, so a level just
        // solved but not yet in done_ is not searched twice.
        std::erase_if(jobs, [this](const Job& job) { return running_.count(job.key) > 0; });
        queue_ = std::move(jobs);
    }
    wake_.notify_all();
    emit checked();
}

void PackChecker::run(std::stop_token stop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // After a stop request the wait still returns true if jobs are queued. The worker then
            // takes one more, and the stop check after the search ends it.
            if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); }))
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Marked under the same lock as the pop, so want() never finds the job in neither
            // place.
            running_.insert(job.key);
        }
        SolveOptions options;
        options.moveLimit = job.limit;
        options.threads = 1;
        options.memoryBudget = kMemoryBudget;
        options.stop = stop;
        // Made again with the larger budget, alone, when the first try wants more memory.
        auto again = [&](auto attempt, auto needsMore) {
            auto result = attempt(options);
            const std::size_t more = retryBudget_.load();
            // A retry budget no larger than the first would only give up again, so the first
            // result stands.
            if (needsMore(result) && more > options.memoryBudget && !stop.stop_requested()) {
                std::lock_guard alone(retry_);
                SolveOptions wider = options;
                wider.memoryBudget = more;
                wider.threads = retryThreads_;
                // Asked again because the wait for retry_ can last as long as another worker's
                // whole search.
                if (!stop.stop_requested())
                    result = attempt(wider);
            }
            return result;
        };
        const SolveResult result = again([&](const SolveOptions& o) { return solve(job.board, o); },
                                         [](const SolveResult& r) {
                                             return r.status == SolveStatus::GaveUp &&
                                                    r.reason == GiveUpReason::MemoryBudget;
                                         });
        // A stopped search proves nothing, so its result is dropped, not posted.
        if (stop.stop_requested())
            return;
        Verdict verdict{result.status,
                        job.limit,
                        static_cast<int>(result.moves.size()),
                        result.provenDepth,
                        result.shortestSolutions,
                        result.states};
        if (!result.solved()) {
            post(job.key, verdict, true);
            continue;
        }
        verdict.trapsState = TrapsState::Pending;
        // Posted before the count so that the moves show early. This already ends "running";
        // want() skips the level from then on because done_ holds it.
        post(job.key, verdict, true);
        const TrapsResult traps =
            again([&](const SolveOptions& o) { return countTraps(job.board, result, o); },
                  [](const TrapsResult& t) {
                      return !t.complete && t.reason == GiveUpReason::MemoryBudget;
                  });
        if (stop.stop_requested())
            return;
        verdict.trapsState = traps.complete ? TrapsState::Counted : TrapsState::NotCounted;
        verdict.traps = traps.traps;
        verdict.forcedSteps = static_cast<int>(traps.forcedSteps.size());
        post(job.key, verdict, false);
    }
}

// Key and verdict are captured by value, since the worker goes on to change its own while the call
// waits in the event queue.
void PackChecker::post(const std::string& key, const Verdict& verdict, bool finished) {
    // The answer and the end of "running" reach the owner together, in one queued call.
    QMetaObject::invokeMethod(
        this,
        [this, key, verdict, finished] {
            done_[key] = verdict;
            if (finished) {
                std::lock_guard lock(mutex_);
                running_.erase(key);
            }
            emit checked();
        },
        Qt::QueuedConnection);
}

QString PackChecker::trapsText(const Verdict& verdict) {
    auto count = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    switch (verdict.trapsState) {
    case TrapsState::None: return {};
    case TrapsState::Pending: return QStringLiteral("Counting\u2026");
    case TrapsState::NotCounted: return QStringLiteral("not counted");
    case TrapsState::Counted:
        return count(verdict.traps, "trap", "traps") + QStringLiteral(", ") +
               count(verdict.forcedSteps, "forced step", "forced steps");
    }
    return {};
}

QString PackChecker::text(const Verdict& verdict) {
    // A pack asks whether each level clears within its own limit.
    return QString::fromStdString(verdictText(verdict.status, verdict.shortest, verdict.limit,
                                              verdict.limit, verdict.provenDepth));
}

} // namespace quorvix
