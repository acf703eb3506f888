#pragma once

#include "tool_environment.h"

#include <QStringList>

#include <cstddef>
#include <optional>

class QIODevice;

namespace quorvix {

// The whole of quorvix-check: reads level listings, and for each level reports whether it can
// be cleared within its move limit (or what is wrong with it), replays moves, or draws it.
// `arguments` are the command line without the program name. Answers the exit code: 130 when
// a stop request ended a search, else 2 on a usage or parse error, 1 when a level is not fine
// and solvable, 3 when a search gave up, 0 otherwise. Each result goes to `out` in one write; one
// that `out` does not take whole ends the run with 2 (the process says why: runToolProcess).
int runCheck(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err,
             const ToolEnvironment& environment = {});

// A file name made from a caption: only letters, digits, '-' and '_' survive, so it can never
// leave the folder it is written to.
QString safeFileName(const QString& caption);

} // namespace quorvix
