#include "cli_common.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <limits>
#include <csignal>
#include <stop_token>
#include <thread>

#include <unistd.h>

namespace quorvix {

int runToolProcess(int argc, char** argv, void (*onInterrupt)(int), bool (*interrupted)(),
                   ToolRun run) {
    QCoreApplication app(argc, argv);
    QFile in, out, err;
    in.open(stdin, QIODevice::ReadOnly);
    // Straight through to stdio, so each result shows as soon as it is there.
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
    std::jthread watcher([&stop, interrupted](std::stop_token done) {
        while (!done.stop_requested()) {
            if (interrupted()) {
                stop.request_stop();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    ToolEnvironment environment;
    environment.stop = stop.get_token();
    environment.errIsTerminal = isatty(STDERR_FILENO) == 1;
    return run(arguments, in, out, err, environment);
}

bool plainDigits(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

std::size_t physicalMemory(const ToolEnvironment& environment) {
    if (environment.physicalMemory)
        return environment.physicalMemory;
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

void RewrittenLine::show(const QByteArray& text) {
    shown_ = true;
    err_.write("\r" + text + "\x1b[K");
}

void RewrittenLine::erase() {
    if (shown_)
        err_.write("\r\x1b[K");
    shown_ = false;
}

QByteArray readAtMost(QIODevice& device, std::size_t cap) {
    QByteArray bytes;
    while (bytes.size() <= qsizetype(cap)) {
        const QByteArray chunk =
            device.read(std::min<qint64>(1 << 16, qint64(cap) + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    return bytes;
}

std::optional<std::size_t> parseMemorySize(const QString& text) {
    QString digits = text;
    std::size_t unit = 1;
    if (!digits.isEmpty()) {
        switch (digits.back().toUpper().unicode()) {
        case 'K': unit = std::size_t{1} << 10; break;
        case 'M': unit = std::size_t{1} << 20; break;
        case 'G': unit = std::size_t{1} << 30; break;
        default: break;
        }
        if (unit != 1)
            digits.chop(1);
    }
    if (!plainDigits(digits))
        return std::nullopt;
    bool ok = false;
    const qulonglong count = digits.toULongLong(&ok);
    if (!ok || count == 0 || count > std::numeric_limits<std::size_t>::max() / unit)
        return std::nullopt;
    return static_cast<std::size_t>(count) * unit;
}

QString memorySizeText(std::size_t bytes) {
    static constexpr struct {
        int shift;
        char suffix;
    } units[] = {{30, 'G'}, {20, 'M'}, {10, 'K'}};
    for (const auto& unit : units)
        if (bytes != 0 && bytes % (std::size_t{1} << unit.shift) == 0)
            return QString::number(bytes >> unit.shift) + QLatin1Char(unit.suffix);
    return QString::number(bytes);
}

} // namespace quorvix
