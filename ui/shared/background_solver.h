// A solver on a thread of its own that restarts on each new request.
#pragma once

#include "board.h"
#include "solver.h"

#include <QObject>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace quorvix {

// What one search that a window runs for its author may hold: the editor's live check and the
// test window's solution.
inline constexpr std::size_t kWindowSearchMemory = std::size_t(1) << 30;

// Runs one search at a time on a thread of its own, which starts with the first request. A new
// request stops the running search and takes its place; only the newest request's result is
// ever delivered, through `finished` on the thread that owns this object.
class BackgroundSolver : public QObject {
    Q_OBJECT
  public:
    struct Request {
        Board board;
        SolveOptions options; // its stop token is the solver's own
    };

    explicit BackgroundSolver(QObject* parent = nullptr);
    ~BackgroundSolver() override; // stops the search and waits for the thread

    // Answers the request's number, which `finished` repeats.
    std::uint64_t request(const Request& request);
    // Stops the running search, if any; nothing is delivered for it.
    void cancel();
    // A request is waiting or being searched.
    bool busy() const;
    // True once the worker thread exists.
    bool started() const { return worker_.joinable(); }

  signals:
    void finished(std::uint64_t id, const quorvix::SolveResult& result);

  private:
    void run(std::stop_token quit);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<Request> pending_;
    std::uint64_t latest_ = 0;  // the newest request's number
    std::uint64_t running_ = 0; // the number being searched, 0 for none
    std::stop_source current_;
    std::jthread worker_;
};

} // namespace quorvix
