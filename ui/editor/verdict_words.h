#pragma once

#include "solver.h"

#include <QString>

namespace quorvix {

// The words a check answers with, in the editor and in the pack list alike: "Clears in N of L"
// or, past the limit, "Needs N, Max is L"; "Unsolvable in R" for no play within `reach` moves;
// "Unproven past D" for a search that gave up.
inline QString verdictWords(SolveStatus status, int shortest, int limit, int reach,
                            int provenDepth) {
    switch (status) {
    case SolveStatus::Solved:
        return shortest <= limit ? QStringLiteral("Clears in %1 of %2").arg(shortest).arg(limit)
                                 : QStringLiteral("Needs %1, Max is %2").arg(shortest).arg(limit);
    case SolveStatus::Unsolvable: return QStringLiteral("Unsolvable in %1").arg(reach);
    case SolveStatus::GaveUp: break;
    }
    return QStringLiteral("Unproven past %1").arg(provenDepth);
}

} // namespace quorvix
