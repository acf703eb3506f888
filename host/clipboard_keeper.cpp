#include "clipboard_keeper.h"

#include "handover.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Last, so that its macros (None, Status, Bool and more) reach no other header.
#include <X11/Xlib.h>

extern char** environ;

namespace quorvix {

namespace {

using Clock = std::chrono::steady_clock;
using keeper::ClipboardItem;

// How long the editor waits for the keeper to own the clipboard before it ends regardless.
constexpr std::chrono::milliseconds kReadyWait{1000};

// The owner of the selection of that name, or none.
xcb_window_t selectionOwner(xcb_connection_t* c, std::string_view name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr),
        &std::free);
    return owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
}

// What this process has on the clipboard now: the text as UTF-8, and a picture as PNG.
std::vector<ClipboardItem> clipboardContent(const QMimeData* data) {
    std::vector<ClipboardItem> items;
    if (!data)
        return items;
    if (data->hasText()) {
        const QByteArray text = data->text().toUtf8();
        items.push_back({std::string(keeper::kTextType), text.toStdString()});
    }
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QByteArray png;
        QBuffer buffer(&png);
        if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"))
            items.push_back({"image/png", png.toStdString()});
    }
    return items;
}

// Next to the editor (the build tree), else where the package installs it; never via $PATH.
QString keeperPath() {
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {dir + QStringLiteral("/quorvix-clipboard-keeper"),
          dir + QLatin1Char('/') + QString::fromUtf8(QUORVIX_KEEPER_FROM_BINDIR)}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return {};
}

class Fd {
  public:
    Fd() = default;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

// A pipe whose ends are close-on-exec and clear of 0, 1 and 2, so that the child's dup2 onto
// its standard streams never overwrites the other end.
bool makePipe(Fd& readEnd, Fd& writeEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    for (int& end : ends) {
        if (end > 2)
            continue;
        const int moved = fcntl(end, F_DUPFD_CLOEXEC, 3);
        close(end);
        end = moved;
    }
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
    return ends[0] >= 0 && ends[1] >= 0;
}

int millisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int n = poll(&entry, 1, millisecondsLeft(deadline));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// Writes all of `data` to a non-blocking pipe; false when the reader has gone or time is up.
bool writeAll(int fd, std::string_view data, Clock::time_point deadline) {
    // A keeper that ends early must cost a failed write, not the editor's exit status.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    bool ok = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0;
    while (ok && !data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n > 0)
            data.remove_prefix(static_cast<std::size_t>(n));
        else if (n < 0 && errno == EAGAIN)
            ok = waitFor(fd, POLLOUT, deadline);
        else if (n < 0 && errno != EINTR)
            ok = false;
    }
    sigaction(SIGPIPE, &previous, nullptr);
    return ok;
}

// True once the keeper has written its "ready" line before the deadline.
bool readReady(int fd, Clock::time_point deadline) {
    std::string line;
    char buffer[16];
    while (line.size() < sizeof buffer && line.find('\n') == std::string::npos) {
        if (!waitFor(fd, POLLIN, deadline))
            return false;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            return false;
        if (n < 0 && errno != EINTR)
            return false;
        if (n > 0)
            line.append(buffer, static_cast<std::size_t>(n));
    }
    return line == "ready\n";
}

// The editor's environment with DISPLAY naming `display`: the keeper must serve the display the
// editor is connected to, which -display may have made another than $DISPLAY.
std::vector<std::string> keeperEnvironment(const char* display) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        if (!std::string_view(*entry).starts_with("DISPLAY="))
            environment.emplace_back(*entry);
    environment.push_back(std::string("DISPLAY=") + display);
    return environment;
}

// Starts the keeper in a session of its own with the content on its standard input, and waits
// until it owns the clipboard or the wait is over.
bool startKeeper(const QString& path, const std::string& content, const char* display) {
    Fd contentRead, contentWrite, readyRead, readyWrite;
    if (!makePipe(contentRead, contentWrite) || !makePipe(readyRead, readyWrite))
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, contentRead.get(), 0);
    posix_spawn_file_actions_adddup2(&actions, readyWrite.get(), 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Nothing else of the editor's, so that no shell or test runner waits on the keeper.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);

    QByteArray file = QFile::encodeName(path);
    char* argv[] = {file.data(), nullptr};
    std::vector<std::string> environment = keeperEnvironment(display);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, file.constData(), &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    contentRead.reset();
    readyWrite.reset();
    if (spawned != 0)
        return false;

    const Clock::time_point deadline = Clock::now() + kReadyWait;
    bool ready = writeAll(contentWrite.get(), content, deadline);
    // The end of the pipe tells the keeper that the content is complete.
    contentWrite.reset();
    ready = ready && readReady(readyRead.get(), deadline);
    if (!ready) {
        // One that gave up is reaped here; one still starting is left to finish on its own.
        int status = 0;
        waitpid(pid, &status, WNOHANG);
    }
    return ready;
}

// Whether the window was made by this process's connection.
bool ownWindow(xcb_connection_t* c, xcb_window_t window) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    return window != XCB_WINDOW_NONE &&
           (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

} // namespace

void keepClipboardAfterExit() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->ownsClipboard())
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    // Without the display's name the keeper could only guess, and serve the wrong one.
    Display* display = x11 ? x11->display() : nullptr;
    if (!c || !display || !XDisplayString(display))
        return;
    // Qt's ownsClipboard() follows the events it has handled; the server also knows whether
    // another program took the clipboard in the last moments, which must not be taken back.
    const xcb_window_t owner = selectionOwner(c, "CLIPBOARD");
    if (!ownWindow(c, owner))
        return;
    // A manager gets the content from Qt itself: the xcb clipboard asks it to save the targets
    // when the application is destroyed.
    if (selectionOwner(c, "CLIPBOARD_MANAGER") != XCB_WINDOW_NONE)
        return;
    const keeper::Handover handover{owner,
                                    clipboardContent(clipboard->mimeData(QClipboard::Clipboard))};
    const QString path = keeperPath();
    if (handover.items.empty() || path.isEmpty())
        return;
    startKeeper(path, keeper::encodeHandover(handover), XDisplayString(display));
}

} // namespace quorvix
