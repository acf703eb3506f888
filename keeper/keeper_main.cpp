// quorvix-clipboard-keeper: keeps the editor's last clipboard content pasteable on X11 after the
// editor has ended, where no clipboard manager takes it over. The editor starts it with the
// content on standard input and a pipe on standard output; it answers "ready" there once it owns
// CLIPBOARD, then serves the content until another program takes the clipboard or the X server
// goes away.
#include "handover.h"
#include "latin1.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using quorvix::keeper::ClipboardItem;

// Exit statuses: served until the clipboard was taken or the server went away; could not take
// the clipboard; the content on standard input was unusable.
enum Status { kDone = 0, kNoClipboard = 1, kBadContent = 2 };

// The bit of an event's response type that marks it as sent by a client with SendEvent.
constexpr std::uint8_t kSentEvent = 0x80;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbPtr = std::unique_ptr<T, FreeDeleter>;

std::optional<std::string> readAll(int fd, std::size_t cap) {
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            return data;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (static_cast<std::size_t>(n) > cap - data.size())
            return std::nullopt;
        data.append(buffer, static_cast<std::size_t>(n));
    }
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void stdioToDevNull() {
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0)
        return;
    for (int fd = 0; fd <= 2; ++fd)
        dup2(null, fd);
    if (null > 2)
        close(null);
}

std::vector<xcb_atom_t> internAtoms(xcb_connection_t* c, const std::vector<std::string>& names) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const std::string& name : names)
        cookies.push_back(
            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    std::vector<xcb_atom_t> atoms;
    for (xcb_intern_atom_cookie_t cookie : cookies) {
        XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
        atoms.push_back(reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE});
    }
    return atoms;
}

// One target the keeper answers: the property's type and the bytes that go in it.
struct Offer {
    xcb_atom_t target;
    xcb_atom_t type;
    const std::string* bytes;
};

class Keeper {
  public:
    Keeper(xcb_connection_t* c, std::vector<ClipboardItem> items)
        : c_(c), items_(std::move(items)) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        maxPropertyBytes_ = std::uint64_t{xcb_get_maximum_request_length(c_)} * 4 - 24;

        // Named atoms first, in the order of Name, then one per item's type.
        std::vector<std::string> names = {"CLIPBOARD",
                                          "TARGETS",
                                          "TIMESTAMP",
                                          "UTF8_STRING",
                                          "TEXT",
                                          "text/plain",
                                          std::string(quorvix::keeper::kTextType),
                                          "_QUORVIX_KEEPER_TIME"};
        for (const ClipboardItem& item : items_)
            names.push_back(item.type);
        const std::vector<xcb_atom_t> atoms = internAtoms(c_, names);
        clipboard_ = atoms[kClipboard];
        targets_ = atoms[kTargets];
        timestamp_ = atoms[kTimestamp];
        stampProperty_ = atoms[kStamp];
        const xcb_atom_t utf8 = atoms[kUtf8String];
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const std::string& bytes = items_[i].bytes;
            if (items_[i].type == quorvix::keeper::kTextType) {
                latin1_ = quorvix::keeper::latin1FromUtf8(bytes);
                offers_.push_back({utf8, utf8, &bytes});
                offers_.push_back({atoms[kTextPlainUtf8], atoms[kTextPlainUtf8], &bytes});
                offers_.push_back({atoms[kTextPlain], atoms[kTextPlain], &bytes});
                offers_.push_back({atoms[kText], utf8, &bytes}); // TEXT lets the owner choose
                offers_.push_back({XCB_ATOM_STRING, XCB_ATOM_STRING, &latin1_});
            } else {
                const xcb_atom_t type = atoms[kNamedAtoms + i];
                offers_.push_back({type, type, &bytes});
            }
        }
    }
    Keeper(const Keeper&) = delete;
    Keeper& operator=(const Keeper&) = delete;

    // Takes CLIPBOARD from `from` at a real server time and answers whether it became the
    // owner; a clipboard that another window owns by then is left alone.
    bool own(xcb_window_t from) {
        window_ = xcb_generate_id(c_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, 0, window_, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        // Appending nothing to a property changes nothing but brings a PropertyNotify with the
        // server's time, which ICCCM wants instead of CurrentTime.
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, stampProperty_, XCB_ATOM_STRING, 8,
                            0, nullptr);
        xcb_flush(c_);
        std::optional<xcb_timestamp_t> time;
        while (!time) {
            XcbPtr<xcb_generic_event_t> event(xcb_wait_for_event(c_));
            if (!event)
                return false;
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
            if (notify->window == window_ && notify->atom == stampProperty_)
                time = notify->time;
        }
        since_ = *time;
        // Under a grab no other client can take the clipboard between the look and the take.
        xcb_grab_server(c_);
        const bool fromEditor = owner() == from;
        if (fromEditor)
            xcb_set_selection_owner(c_, window_, clipboard_, since_);
        const bool owned = fromEditor && owner() == window_;
        xcb_ungrab_server(c_);
        xcb_flush(c_);
        return owned;
    }

    // Answers requests until another program takes the clipboard or the connection breaks.
    void serve() {
        for (;;) {
            XcbPtr<xcb_generic_event_t> event(xcb_wait_for_event(c_));
            if (!event)
                return;
            switch (event->response_type & 0x7f) {
            case XCB_SELECTION_REQUEST:
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event.get()));
                break;
            case XCB_SELECTION_CLEAR:
                // Only the server's own says the clipboard was taken; any client can send one.
                if (!(event->response_type & kSentEvent) &&
                    reinterpret_cast<xcb_selection_clear_event_t*>(event.get())->selection ==
                        clipboard_)
                    return;
                break;
            default:
                // Among others the errors of requests to requestors that are already gone.
                break;
            }
        }
    }

  private:
    enum Name {
        kClipboard,
        kTargets,
        kTimestamp,
        kUtf8String,
        kText,
        kTextPlain,
        kTextPlainUtf8,
        kStamp,
        kNamedAtoms
    };

    xcb_window_t owner() {
        XcbPtr<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr));
        return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    }

    void answer(const xcb_selection_request_event_t& request) {
        // Clients older than ICCCM 2 name no property: the target stands for it.
        const xcb_atom_t property =
            request.property != XCB_ATOM_NONE ? request.property : request.target;
        const bool current = request.time == XCB_CURRENT_TIME || request.time >= since_;
        const bool stored = request.selection == clipboard_ && property != XCB_ATOM_NONE &&
                            current && store(request.requestor, property, request.target);

        union {
            xcb_selection_notify_event_t event;
            char bytes[32]; // SendEvent always sends 32 bytes
        } note{};
        note.event.response_type = XCB_SELECTION_NOTIFY;
        note.event.time = request.time;
        note.event.requestor = request.requestor;
        note.event.selection = request.selection;
        note.event.target = request.target;
        note.event.property = stored ? property : xcb_atom_t{XCB_ATOM_NONE};
        xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, note.bytes);
        xcb_flush(c_);
    }

    // Writes the target's value into the requestor's property; false for a target not offered,
    // data too large for one request, or a requestor or property the server rejects.
    bool store(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
        if (target == targets_) {
            std::vector<xcb_atom_t> list = {targets_, timestamp_};
            for (const Offer& offer : offers_)
                list.push_back(offer.target);
            return put(requestor, property, XCB_ATOM_ATOM, 32, list.size(), list.data());
        }
        if (target == timestamp_)
            return put(requestor, property, XCB_ATOM_INTEGER, 32, 1, &since_);
        for (const Offer& offer : offers_) {
            if (offer.target != target)
                continue;
            if (offer.bytes->size() > maxPropertyBytes_)
                return false;
            return put(requestor, property, offer.type, 8, offer.bytes->size(),
                       offer.bytes->data());
        }
        return false;
    }

    bool put(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
             std::size_t count, const void* data) {
        const xcb_void_cookie_t cookie =
            xcb_change_property_checked(c_, XCB_PROP_MODE_REPLACE, window, property, type, format,
                                        static_cast<std::uint32_t>(count), data);
        XcbPtr<xcb_generic_error_t> error(xcb_request_check(c_, cookie));
        return !error;
    }

    xcb_connection_t* c_;
    std::vector<ClipboardItem> items_;
    std::string latin1_;
    std::vector<Offer> offers_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t timestamp_ = XCB_ATOM_NONE;
    xcb_atom_t stampProperty_ = XCB_ATOM_NONE;
    xcb_timestamp_t since_ = XCB_CURRENT_TIME;
    std::uint64_t maxPropertyBytes_ = 0;
};

} // namespace

int main() {
    // Outlives the terminal and the editor: hang-ups and Ctrl+C in the editor's terminal are not
    // meant for it, and a "ready" the editor no longer reads must not kill it.
    signal(SIGHUP, SIG_IGN);
    signal(SIGINT, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    close_range(3, ~0u, 0);
    setsid();
    if (chdir("/") != 0)
        return kNoClipboard;

    const std::optional<std::string> input = readAll(0, quorvix::keeper::kMaxHandoverBytes);
    std::optional<quorvix::keeper::Handover> handover;
    if (input)
        handover = quorvix::keeper::decodeHandover(*input);
    if (!handover || handover->items.empty())
        return kBadContent;

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return kNoClipboard;
    }
    int status = kNoClipboard;
    {
        Keeper keeper(c, std::move(handover->items));
        if (keeper.own(handover->owner)) {
            writeAll(1, "ready\n");
            stdioToDevNull();
            keeper.serve();
            status = kDone;
        }
    }
    xcb_disconnect(c);
    return status;
}
