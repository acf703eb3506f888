#pragma once

#include "form1.h"
#include "live_check.h"
#include "settings.h"
#include "workspace.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstddef>
#include <memory>

namespace quorvix {

// The program's windows as the window suites start them, on a host the fixture makes, held the
// way a suite held the editor alone: `editor->` reaches Form1, `editor.testWindow()` and
// `editor.packWindow()` the windows the workspace made, and reset() ends the whole program.
class EditorFixture {
  public:
    // The program on a new host of its own, the editor shown; the host lives until reset().
    // What the program remembers (zoom, recent packs) starts empty, in a folder of the suite's own.
    template <class Host> Host* start(std::size_t budget = LiveCheck::kDefaultMemoryBudget) {
        reset();
        privateSettings();
        ProgramSettings().clear();
        return restart<Host>(budget);
    }
    // As start, but keeping what the last run remembered: a restart of the program.
    template <class Host> Host* restart(std::size_t budget = LiveCheck::kDefaultMemoryBudget) {
        reset();
        privateSettings();
        auto host = std::make_unique<Host>();
        Host* made = host.get();
        host_ = std::move(host);
        workspace_ = std::make_unique<Workspace>(*made, budget);
        workspace_->editor().show();
        return made;
    }
    // Waits for the editor to be on screen, or to be the active window too.
    bool exposed() const { return QTest::qWaitForWindowExposed(get()); }
    bool active() const {
        get()->activateWindow();
        return QTest::qWaitForWindowActive(get());
    }
    void reset() {
        workspace_.reset();
        host_.reset();
    }

    Form1* get() const { return workspace_ ? &workspace_->editor() : nullptr; }
    Form1* operator->() const { return get(); }
    Form1& operator*() const { return *get(); }
    explicit operator bool() const { return workspace_ != nullptr; }

    Workspace& workspace() const { return *workspace_; }
    Form2* testWindow() const { return workspace_->testWindow(); }
    PackWindow* packWindow() const { return workspace_->packWindow(); }

  private:
    // Before the first settings are read: Qt keeps the folder it found then.
    static void privateSettings() {
        static QTemporaryDir folder;
        static const bool set = qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
        (void)set;
    }

    std::unique_ptr<HostServices> host_;
    std::unique_ptr<Workspace> workspace_;
};

} // namespace quorvix
