#include "check.h"
#include "cli_common.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>

namespace {

// When the first Ctrl+C (or SIGTERM) came, in nanoseconds of the monotonic clock; 0 before it.
std::atomic<std::int64_t> interruptedAt{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

// Only notes the time: nothing else the checker does is async-signal-safe. Another signal more
// than half a second later, say while standard input is still being read, ends the process the
// ordinary way; one that comes with the first (timeout(1) signals the command and then its whole
// group) does not.
extern "C" void onInterrupt(int number) {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t ns = std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    std::int64_t first = 0;
    if (interruptedAt.compare_exchange_strong(first, ns))
        return;
    if (ns - first > 500'000'000) {
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
}

} // namespace

int main(int argc, char** argv) {
    return quorvix::runToolProcess(
        argc, argv, onInterrupt, [] { return interruptedAt.load() != 0; }, quorvix::runCheck);
}
