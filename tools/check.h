#pragma once

#include <QStringList>

class QIODevice;

namespace quorvix {

// The whole of quorvix-check: reads level listings, and for each level reports whether it can
// be cleared within its move limit (or what is wrong with it), replays moves, or draws it.
// `arguments` are the command line without the program name. Answers the exit code: 0 when
// every level is fine and solvable, 1 when one is not, 2 on a usage or parse error.
int runCheck(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err);

// A file name made from a caption: only letters, digits, '-' and '_' survive, so it can never
// leave the folder it is written to.
QString safeFileName(const QString& caption);

} // namespace quorvix
