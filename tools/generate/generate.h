#pragma once

#include "tool_environment.h"

#include <QStringList>

class QIODevice;

namespace quorvix {

// The whole of quorvix-generate: writes a pack of levels, each proven to need exactly the moves
// asked for, as listings that quorvix-check and the editor read back. `arguments` are the command
// line without the program name; `environment` is quorvix-check's. Answers the exit code: 0 when
// every level asked for was found, 3 when the time limit came first, 2 on bad options or
// constraints no level can meet, 130 when a stop request ended the run. The levels found are
// written in every case, each in one write to `out`; one that `out` does not take whole ends the
// run with 2 (the process says why: runToolProcess).
int runGenerate(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err,
                const ToolEnvironment& environment = {});

} // namespace quorvix
