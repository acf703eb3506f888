#pragma once

#include "tool_environment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class QFile;
class QIODevice;

namespace quorvix {

// A tool's whole run, as runCheck and runGenerate are.
using ToolRun = int (*)(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err,
                        const ToolEnvironment& environment);

// The start both command-line tools share: standard streams as devices, `onInterrupt` for
// Ctrl+C and SIGTERM (each unless the process was started with it ignored), and a thread that
// turns `interrupted()` coming true into the stop request `run` sees. The arguments keep every
// byte of the command line (argumentText). A write to standard output that fails, or its close,
// is reported on standard error and makes the exit code 2; else answers `run`'s exit code.
int runToolProcess(int argc, char** argv, void (*onInterrupt)(int), bool (*interrupted)(),
                   ToolRun run);

// Writes `bytes` in one piece, for one result or one level: true when the device took them all.
// A tool stops at the first false; the process reports it (runToolProcess).
bool writeRecord(QIODevice& device, const QByteArray& bytes);

// A command-line argument as text that keeps every byte: UTF-8 as it is, each byte of no UTF-8
// sequence (a Latin-1 file name) as the lone surrogate U+DC00 + byte, which argumentBytes turns
// back into that byte.
QString argumentText(std::string_view bytes);
QByteArray argumentBytes(const QString& text);
// Opens the file an argument names, its bytes as given, for reading; else false with the reason.
bool openArgumentFile(QFile& file, const QString& name, QString& problem);
// The argument as messages show it: a byte of no UTF-8 sequence as "\xe9", the rest as it is.
QString argumentShown(const QString& text);

// Only the digits 0 to 9, at least one: no sign, blank or other numeral that toInt() would take.
bool plainDigits(const QString& text);

// Bytes of physical memory: the environment's, else the system's (0 when it does not say).
std::size_t physicalMemory(const ToolEnvironment& environment);

// At most `characters` code points of UTF-8 `text`, with "…" in place of the rest when cut.
std::string cutToCharacters(std::string_view text, std::size_t characters);

// Far more than any pack of levels; a device such as /dev/zero would otherwise fill the memory.
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

// The device's bytes up to its end, or the first `cap` + 1 of them when it has more.
QByteArray readAtMost(QIODevice& device, std::size_t cap);

// One line on standard error that a long run keeps rewriting in place.
class RewrittenLine {
  public:
    // `columns`: the terminal's width, 0 when unknown (80 is assumed).
    explicit RewrittenLine(QIODevice& err, int columns = 0) : err_(err), columns_(columns) {}

    // The characters a line may hold without wrapping onto the next row.
    std::size_t room() const;
    // `text` comes safe for the terminal already; the carriage return and the erase are the
    // line's own. What does not fit in room() is cut off.
    void show(const QByteArray& text);
    // Before a result goes to standard output.
    void erase();
    bool shown() const { return shown_; }

  private:
    QIODevice& err_;
    int columns_;
    bool shown_ = false;
};

// A positive whole number of bytes with an optional K, M or G suffix (1024-based, either case),
// as --max-memory takes it; nothing for anything else, or for a size too large to hold.
std::optional<std::size_t> parseMemorySize(const QString& text);

// The inverse: `bytes` in the largest of G, M and K that divides it exactly, else plain bytes.
QString memorySizeText(std::size_t bytes);

} // namespace quorvix
