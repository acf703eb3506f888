#pragma once

#include "tool_environment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

class QIODevice;

namespace quorvix {

// A tool's whole run, as runCheck and runGenerate are.
using ToolRun = int (*)(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err,
                        const ToolEnvironment& environment);

// The start both command-line tools share: standard streams as devices, `onInterrupt` for
// Ctrl+C (unless the shell started the process with it ignored), and a thread that turns
// `interrupted()` coming true into the stop request `run` sees. Answers `run`'s exit code.
int runToolProcess(int argc, char** argv, void (*onInterrupt)(int), bool (*interrupted)(),
                   ToolRun run);

// Only the digits 0 to 9, at least one: no sign, blank or other numeral that toInt() would take.
bool plainDigits(const QString& text);

// Bytes of physical memory: the environment's, else the system's (0 when it does not say).
std::size_t physicalMemory(const ToolEnvironment& environment);

// Far more than any pack of levels; a device such as /dev/zero would otherwise fill the memory.
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

// The device's bytes up to its end, or the first `cap` + 1 of them when it has more.
QByteArray readAtMost(QIODevice& device, std::size_t cap);

// One line on standard error that a long run keeps rewriting in place.
class RewrittenLine {
  public:
    explicit RewrittenLine(QIODevice& err) : err_(err) {}

    // `text` comes safe for the terminal already; the carriage return and the erase are the
    // line's own.
    void show(const QByteArray& text);
    // Before a result goes to standard output.
    void erase();
    bool shown() const { return shown_; }

  private:
    QIODevice& err_;
    bool shown_ = false;
};

// A positive whole number of bytes with an optional K, M or G suffix (1024-based, either case),
// as --max-memory takes it; nothing for anything else, or for a size too large to hold.
std::optional<std::size_t> parseMemorySize(const QString& text);

// The inverse: `bytes` in the largest of G, M and K that divides it exactly, else plain bytes.
QString memorySizeText(std::size_t bytes);

} // namespace quorvix
