/*
 * Searches boards on one worker thread and hands a result back to the owner's thread if it is
 * still wanted. request() fills a one-place slot, raises the newest number and stops the running
 * search; run() empties the slot, solves with the lock released and queues the result as a call on
 * this object. The mutex guards the slot, the numbers and the current stop source, and a result
 * whose number is no longer the newest is dropped.
 */
#include "background_solver.h"

#include <QMetaObject>

namespace quorvix {

BackgroundSolver::BackgroundSolver(QObject* parent) : QObject(parent) {}

BackgroundSolver::~BackgroundSolver() {
    {
        std::lock_guard lock(mutex_);
        // With the slot emptied, the worker's wait answers false on quitting; a job left there
        // would still be taken up.
        pending_.reset();
        current_.request_stop();
    }
    if (worker_.joinable()) {
        worker_.request_stop();
        wake_.notify_all();
        worker_.join();
    }
}

std::uint64_t BackgroundSolver::request(const Request& request) {
    std::uint64_t id;
    {
        std::lock_guard lock(mutex_);
        id = ++latest_;
        pending_ = request;
        current_.request_stop();
        if (!worker_.joinable())
            worker_ = std::jthread([this](std::stop_token quit) { run(quit); });
    }
    wake_.notify_all();
    return id;
}

void BackgroundSolver::cancel() {
    std::lock_guard lock(mutex_);
    // The raised number also drops a result already queued for delivery.
    ++latest_;
    pending_.reset();
    current_.request_stop();
}

bool BackgroundSolver::busy() const {
    std::lock_guard lock(mutex_);
    return pending_.has_value() || running_ != 0;
}

void BackgroundSolver::run(std::stop_token quit) {
    for (;;) {
        Request job;
        std::uint64_t id;
        std::stop_token stop;
        {
            std::unique_lock lock(mutex_);
            running_ = 0;
            if (!wake_.wait(lock, quit, [this] { return pending_.has_value(); }))
                return;
            job = std::move(*pending_);
            pending_.reset();
            id = running_ = latest_;
            // A stop once requested stays requested, so each job needs a new source.
            current_ = std::stop_source();
            stop = current_.get_token();
        }
        job.options.stop = stop;
        SolveResult result = solve(job.board, job.options);
        std::lock_guard lock(mutex_);
        if (id != latest_ || stop.stop_requested())
            continue;
        // Delivered only while this object lives: the destructor joins this thread first, and
        // the queued call dies with the object.
        QMetaObject::invokeMethod(
            this,
            [this, id, result = std::move(result)] {
                // A request made after this result was queued supersedes it.
                {
                    std::lock_guard lock(mutex_);
                    if (id != latest_)
                        return;
                }
                // Emitted with the lock released, so that a slot may call request() again.
                emit finished(id, result);
            },
            Qt::QueuedConnection);
    }
}

} // namespace quorvix
