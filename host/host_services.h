#pragma once

#include <string>

namespace quorvix {

// The icon of a message box, by the numbers the platform's message boxes use.
enum MessageStyle : int {
    kStyleNone = 0,         // no icon, OK only
    kStyleInformation = 64, // the information icon
};

// The few platform services the level and play logic call. The Qt build implements them in
// qt_host.h; tests replace them with recording fakes.
class HostServices {
  public:
    virtual ~HostServices() = default;

    // Modal box with one OK button and the icon of a MessageStyle. The text may hold CR LF line
    // breaks.
    virtual void showMessage(const std::string& text, int style, const std::string& title) = 0;

    // Places plain text on the system clipboard; answers false when it could not be written.
    virtual bool setClipboardText(const std::string& text) = 0;

    // Places a picture, given as the bytes of a PNG file, on the system clipboard; answers false
    // when it could not be written or the bytes are no picture.
    virtual bool setClipboardPng(const std::string& png) {
        (void)png;
        return false;
    }

    // Seconds with fractions from a steady clock: only differences are meaningful.
    virtual double clockSeconds() = 0;

    // Handles every waiting window event and returns.
    virtual void pumpEvents() = 0;

    // Handles window events for at most `seconds`, sleeping while none arrive. A host that
    // cannot sleep may just pump once; callers re-check the clock either way.
    virtual void waitForEvents(double seconds) {
        (void)seconds;
        pumpEvents();
    }

    // Closes every window and ends the process once control returns to the event loop.
    virtual void endProgram() = 0;

    // True once endProgram has been called: a running turn stops waiting and gives up.
    virtual bool ending() const { return false; }
};

} // namespace quorvix
