/*
 * Gives command-line tools their process frame, plus lossless arguments, capped reading, a status
 * line and memory sizes as text. runToolProcess decodes argv, installs the signal handlers, starts
 * a polling thread and calls the tool, so an interrupt reaches the tool as a stop token. Write
 * errors come back through RecordOutput, which remembers the first one until the run is over.
 * Argument text may hold lone surrogates for raw bytes, so it goes through argumentBytes before a
 * system call and argumentShown before a message.
 */
#include "cli_common.h"

#include "utf8.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <limits>
#include <stop_token>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvix {

namespace {

// Standard output without a buffer of its own: each write goes to the descriptor whole, so a
// record is there as soon as it is written and a signal that ends the process cannot cut it.
// When a write to a file stops short (the disk is full), the part written is taken back, so the
// file ends after the last whole record.
class RecordOutput : public QIODevice {
  public:
    // Only a regular file can be cut back after a short write; a pipe or a terminal cannot. When
    // fstat fails, regular_ stays false and no cut is tried.
    explicit RecordOutput(int fd) : fd_(fd) {
        struct stat status = {};
        regular_ = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    bool failed() const { return failed_; }
    // Fails as a write does when the file system reports a late error at close.
    void closeDescriptor() {
        // An earlier write error keeps its own message, as that is the one to report. The
        // descriptor is closed either way, so this comes after the last write.
        if (::close(fd_) != 0 && !failed_)
            fail(errno);
    }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // A failure is final: a later record must not follow one that was lost.
        if (failed_)
            return -1;
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd_, data + done, static_cast<std::size_t>(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // Saved at once, because lseek and ftruncate below may change errno. A write that
                // takes nothing sets no errno; it counts as a full disk, which also keeps the loop
                // from spinning.
                const int error = n < 0 ? errno : ENOSPC;
                if (regular_ && done > 0) {
                    // With 40 of 100 bytes written from offset 500, end is 540 and the file goes
                    // back to 500. ftruncate leaves the offset where it was, so it is moved too;
                    // else the next write through this descriptor would leave a gap of zeros. A
                    // failed lseek gives -1, which the test against done rules out.
                    const off_t end = lseek(fd_, 0, SEEK_CUR);
                    if (end >= done && ftruncate(fd_, end - done) == 0)
                        lseek(fd_, end - done, SEEK_SET);
                }
                fail(error);
                return -1;
            }
            done += n;
        }
        return done;
    }

  private:
    void fail(int error) {
        failed_ = true;
        setErrorString(QString::fromLocal8Bit(std::strerror(error)));
    }

    int fd_;
    bool regular_ = false;
    bool failed_ = false;
};

int terminalColumns(int fd) {
    winsize size = {};
    return ioctl(fd, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

} // namespace

int runToolProcess(int argc, char** argv, void (*onInterrupt)(int), bool (*interrupted)(),
                   ToolRun run) {
    QCoreApplication app(argc, argv);
    QFile in, err;
    in.open(stdin, QIODevice::ReadOnly);
    RecordOutput out(STDOUT_FILENO);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    // QCoreApplication::arguments() would turn a byte of no UTF-8 into U+FFFD.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << argumentText(argv[i]);

    // A shell starts background jobs with Ctrl+C ignored, nohup SIGHUP and the like; a signal
    // ignored at the start stays so. SIGTERM, which timeout(1) and kill send, ends a run as
    // Ctrl+C does: with the results so far written.
    struct sigaction action = {}, previous = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // A blocked read of standard input resumes after the first signal instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM}) {
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }

    std::stop_source stop;
    // Polls because a signal handler may not call request_stop itself. Declared after `stop`, the
    // thread is destroyed first: its destructor requests the end and joins, so the reference to
    // `stop` stays valid throughout.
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
    if (environment.errIsTerminal)
        environment.terminalColumns = terminalColumns(STDERR_FILENO);
    int code = run(arguments, in, out, err, environment);
    // Closed before failed() is asked, so that an error at close counts as well.
    out.closeDescriptor();
    if (out.failed()) {
        err.write(QStringLiteral("%1: cannot write standard output: %2\n")
                      .arg(QCoreApplication::applicationName(), out.errorString())
                      .toUtf8());
        // Replaces whatever the tool answered, even the code of an interrupted run.
        code = 2;
    }
    return code;
}

bool writeRecord(QIODevice& device, const QByteArray& bytes) {
    return device.write(bytes) == bytes.size();
}

QString argumentText(std::string_view bytes) {
    QString text;
    std::size_t run = 0; // start of the well-formed bytes not yet taken
    auto flush = [&](std::size_t end) {
        text += QString::fromUtf8(bytes.data() + run, qsizetype(end - run));
    };
    // The bytes "a", 0xE9, "b" become "a", U+DCE9, "b". ASCII bytes are well-formed by themselves,
    // so marks lie in U+DC80 to U+DCFF, the range argumentBytes looks for.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = utf8SequenceAt(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        flush(at);
        text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[at])));
        run = ++at;
    }
    flush(bytes.size());
    return text;
}

QByteArray argumentBytes(const QString& text) {
    QByteArray bytes;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // The low half of a real pair can fall in the range of the marks: U+1F480 is D83D DC80,
        // and without this test its second unit would turn into the byte 0x80.
        const bool pair =
            QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair) {
            ++i;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            bytes += QStringView(text).mid(run, i - run).toUtf8();
            bytes += static_cast<char>(unit - 0xDC00);
            run = i + 1;
        }
    }
    bytes += QStringView(text).mid(run).toUtf8();
    return bytes;
}

bool openArgumentFile(QFile& file, const QString& name, QString& problem) {
    // Opened by descriptor, since Qt's own encoding of a file name would not turn a lone surrogate
    // back into its byte.
    const int fd = ::open(argumentBytes(name).constData(), O_RDONLY | O_CLOEXEC);
    struct stat status = {};
    int error = fd < 0 ? errno : fstat(fd, &status) != 0 ? errno : 0;
    // Opening a directory read-only succeeds, so it has to be refused here.
    if (error == 0 && S_ISDIR(status.st_mode))
        error = EISDIR;
    if (error == 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    // Once QFile has opened the descriptor it closes it itself; until then that is this function's
    // duty.
    if (fd >= 0 && !file.isOpen())
        ::close(fd);
    problem = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString();
    return false;
}

// For messages only: a backslash in the argument is not escaped, so the result cannot be turned
// back.
QString argumentShown(const QString& text) {
    const QByteArray bytes = argumentBytes(text);
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    std::string shown;
    for (std::size_t at = 0; at < view.size();) {
        const std::size_t length = utf8SequenceAt(view, at);
        if (length == 0) {
            static constexpr char hex[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(view[at++]);
            shown += {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
        } else {
            shown += view.substr(at, length);
            at += length;
        }
    }
    return QString::fromStdString(shown);
}

std::string cutToCharacters(std::string_view text, std::size_t characters) {
    // With a limit of 5, five characters stay whole and six become four plus "…". Zero is handled
    // apart because `characters - 1` would wrap round.
    if (characters == 0 || excerpt(text, characters).size() == text.size())
        return std::string(characters == 0 ? std::string_view() : text);
    return excerpt(text, characters - 1); // the "…" is the last character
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
    // sysconf answers -1 for an unknown value, which would become a huge size if cast.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

std::size_t RewrittenLine::room() const {
    // The last column is left free: a line that fills it wraps on some terminals.
    return static_cast<std::size_t>(std::max(columns_ > 0 ? columns_ : 80, 2) - 1);
}

void RewrittenLine::show(const QByteArray& text) {
    shown_ = true;
    const std::string line =
        cutToCharacters(std::string_view(text.constData(), std::size_t(text.size())), room());
    // The text is cut before the control sequences are added, so they always go out whole. The
    // erase at the end removes what a longer earlier line left behind.
    err_.write("\r" + QByteArray::fromStdString(line) + "\x1b[K");
}

void RewrittenLine::erase() {
    // Writes nothing when no line is up, so calling it before each result costs nothing.
    if (shown_)
        err_.write("\r\x1b[K");
    shown_ = false;
}

QByteArray readAtMost(QIODevice& device, std::size_t cap) {
    QByteArray bytes;
    // The one byte past `cap` lets the caller tell an input that is too long from one that just
    // fits: a size above `cap` means there was more.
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
    // A lone "K" leaves no digits and is refused here.
    if (!plainDigits(digits))
        return std::nullopt;
    bool ok = false;
    const qulonglong count = digits.toULongLong(&ok);
    // Dividing the limit tests for overflow without causing it: with a 64-bit size, "17179869183G"
    // fits and "17179869184G", exactly 2^64, does not.
    if (!ok || count == 0 || count > std::numeric_limits<std::size_t>::max() / unit)
        return std::nullopt;
    return static_cast<std::size_t>(count) * unit;
}

QString memorySizeText(std::size_t bytes) {
    static constexpr struct {
        int shift;
        char suffix;
    } units[] = {{30, 'G'}, {20, 'M'}, {10, 'K'}};
    // Largest unit first, so 1572864 gives "1536K" and 1536 stays "1536". Every unit divides zero,
    // hence the separate test that makes it "0".
    for (const auto& unit : units)
        if (bytes != 0 && bytes % (std::size_t{1} << unit.shift) == 0)
            return QString::number(bytes >> unit.shift) + QLatin1Char(unit.suffix);
    return QString::number(bytes);
}

} // namespace quorvix
