#pragma once

#include "form1.h"
#include "live_check.h"
#include "workspace.h"

#include <cstddef>
#include <memory>

namespace quorvix {

// The program's windows as the window suites start them, held the way a suite held the editor
// alone: `editor->` reaches Form1, `editor.testWindow()` and `editor.packWindow()` the windows
// the workspace made, and reset() closes the whole program.
class EditorFixture {
  public:
    void open(HostServices& host, std::size_t budget = LiveCheck::kDefaultMemoryBudget) {
        workspace_.reset();
        workspace_ = std::make_unique<Workspace>(host, budget);
    }
    void reset() { workspace_.reset(); }

    Form1* get() const { return workspace_ ? &workspace_->editor() : nullptr; }
    Form1* operator->() const { return get(); }
    Form1& operator*() const { return *get(); }
    explicit operator bool() const { return workspace_ != nullptr; }

    Workspace& workspace() const { return *workspace_; }
    Form2* testWindow() const { return workspace_->testWindow(); }
    PackWindow* packWindow() const { return workspace_->packWindow(); }

  private:
    std::unique_ptr<Workspace> workspace_;
};

} // namespace quorvix
