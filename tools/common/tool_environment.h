#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>

namespace quorvix {

// What the process around a tool's run provides; the defaults suit a test.
struct ToolEnvironment {
    // A stop request ends the running search as stopped, and no later level is checked.
    std::stop_token stop;
    // Standard error is a terminal, so a long search may keep a progress line there.
    bool errIsTerminal = false;
    // The width of that terminal in characters; 0 when unknown.
    int terminalColumns = 0;
    // Seconds since any fixed moment; the steady clock when empty.
    std::function<double()> clock;
    // Bytes of physical memory, for the default --max-memory; 0 asks the system.
    std::size_t physicalMemory = 0;
};

} // namespace quorvix
