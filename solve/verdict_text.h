#pragma once

#include "solver.h"

#include <string>

namespace quorvix {

// The words a check answers with, wherever a level's check is shown: "Clears in N of L" or,
// past the limit, "Needs N, Max is L"; "Unsolvable in R" for no play within `reach` moves;
// "Unproven past D" for a search that gave up.
std::string verdictText(SolveStatus status, int shortest, int limit, int reach, int provenDepth);

} // namespace quorvix
