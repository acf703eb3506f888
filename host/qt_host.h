#pragma once

#include "host_services.h"

#include <QElapsedTimer>

class QEventLoop;

namespace quorvix {

// HostServices on Qt Widgets: message boxes, the system clipboard, a monotonic clock and the
// event loop. Waiting for events sleeps in the event loop instead of spinning.
class QtHost : public HostServices {
  public:
    QtHost();

    void showMessage(const std::string& text, int style, const std::string& title) override;
    bool setClipboardText(const std::string& text) override;
    bool setClipboardPng(const std::string& png) override;
    double clockSeconds() override;
    void pumpEvents() override;
    void waitForEvents(double seconds) override;
    void endProgram() override;
    bool ending() const override { return ending_; }

  protected:
    // Marks the program as ending and wakes a pause that is sleeping, without leaving the
    // application's own event loop.
    void leavePause();

  private:
    QElapsedTimer clock_;
    QEventLoop* pause_ = nullptr;
    bool ending_ = false;
};

} // namespace quorvix
