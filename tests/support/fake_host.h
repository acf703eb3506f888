#pragma once

#include "host_services.h"

#include <functional>
#include <string>
#include <vector>

namespace quorvix::testing {

struct Message {
    std::string text;
    int style;
    std::string title;
};

// Records every call; its clock moves only when events are waited for.
class FakeHost : public HostServices {
  public:
    std::vector<Message> messages;
    std::string clipboard = "(untouched)";
    std::string clipboardPng; // the last picture put on the clipboard, as PNG bytes
    bool clipboardWorks = true;
    double now = 1000.0;
    double tick = 0.03; // how far the clock moves per wait
    int clockReads = 0;
    std::vector<double> waits; // requested wait of each call
    int ended = 0;
    std::function<void()> duringWait; // a handler that runs inside the pause

    void showMessage(const std::string& text, int style, const std::string& title) override {
        messages.push_back({text, style, title});
    }
    bool setClipboardText(const std::string& text) override {
        if (!clipboardWorks)
            return false;
        clipboard = text;
        return true;
    }
    bool setClipboardPng(const std::string& png) override {
        if (!clipboardWorks)
            return false;
        clipboardPng = png;
        return true;
    }
    double clockSeconds() override {
        ++clockReads;
        return now;
    }
    void pumpEvents() override { waitForEvents(0); }
    void waitForEvents(double seconds) override {
        waits.push_back(seconds);
        if (duringWait)
            duringWait();
        now += tick;
    }
    void endProgram() override { ++ended; }
    bool ending() const override { return ended > 0; }
};

} // namespace quorvix::testing
