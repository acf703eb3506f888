#include "check.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <stop_token>
#include <thread>

#include <unistd.h>

namespace {

// When the first Ctrl+C came, in nanoseconds of the monotonic clock; 0 before it.
std::atomic<std::int64_t> interruptedAt{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

// Only notes the time: nothing else the checker does is async-signal-safe. Another Ctrl+C more
// than half a second later, say while standard input is still being read, ends the process the
// ordinary way; one that comes with the first (timeout(1) signals the command and then its whole
// group) does not.
extern "C" void onInterrupt(int) {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t ns = std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    std::int64_t first = 0;
    if (interruptedAt.compare_exchange_strong(first, ns))
        return;
    if (ns - first > 500'000'000) {
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QFile in, out, err;
    in.open(stdin, QIODevice::ReadOnly);
    // Straight through to stdio, so each result shows as soon as its level is done.
    out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    // A shell starts background jobs with Ctrl+C ignored; leave it that way.
    struct sigaction action = {}, previous = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN)
        sigaction(SIGINT, &action, nullptr);

    std::stop_source stop;
    std::jthread watcher([&stop](std::stop_token done) {
        while (!done.stop_requested()) {
            if (interruptedAt.load() != 0) {
                stop.request_stop();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    quorvix::CheckEnvironment environment;
    environment.stop = stop.get_token();
    environment.errIsTerminal = isatty(STDERR_FILENO) == 1;
    return quorvix::runCheck(arguments, in, out, err, environment);
}
