#include "generate.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <chrono>
#include <csignal>
#include <stop_token>
#include <thread>

#include <unistd.h>

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Only notes the request: the run ends at its next look, after writing what it found.
extern "C" void onInterrupt(int) {
    interrupted.store(true);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QFile in, out, err;
    in.open(stdin, QIODevice::ReadOnly);
    // Straight through to stdio, so each level shows as soon as it is found.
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
            if (interrupted.load()) {
                stop.request_stop();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    quorvix::CheckEnvironment environment;
    environment.stop = stop.get_token();
    environment.errIsTerminal = isatty(STDERR_FILENO) == 1;
    return quorvix::runGenerate(arguments, in, out, err, environment);
}
