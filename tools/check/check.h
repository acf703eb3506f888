#pragma once

#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>

class QIODevice;

namespace quorvix {

// What the process around the checker provides; the defaults suit a test.
struct CheckEnvironment {
    // A stop request ends the running search as stopped, and no later level is checked.
    std::stop_token stop;
    // Standard error is a terminal, so a long search may keep a progress line there.
    bool errIsTerminal = false;
    // Seconds since any fixed moment; the steady clock when empty.
    std::function<double()> clock;
    // Bytes of physical memory, for the default --max-memory; 0 asks the system.
    std::size_t physicalMemory = 0;
};

// The whole of quorvix-check: reads level listings, and for each level reports whether it can
// be cleared within its move limit (or what is wrong with it), replays moves, or draws it.
// `arguments` are the command line without the program name. Answers the exit code: 130 when
// a stop request ended a search, else 2 on a usage or parse error, 1 when a level is not fine
// and solvable, 3 when a search gave up, 0 otherwise.
int runCheck(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err,
             const CheckEnvironment& environment = {});

// A file name made from a caption: only letters, digits, '-' and '_' survive, so it can never
// leave the folder it is written to.
QString safeFileName(const QString& caption);

// A positive whole number of bytes with an optional K, M or G suffix (1024-based, either case),
// as --max-memory takes it; nothing for anything else, or for a size too large to hold.
std::optional<std::size_t> parseMemorySize(const QString& text);

// The inverse: `bytes` in the largest of G, M and K that divides it exactly, else plain bytes.
QString memorySizeText(std::size_t bytes);

} // namespace quorvix
