/*
 * Words a search's outcome as one line of text; the status decides which numbers are read, and the
 * others are ignored.
 */
#include "verdict_text.h"

namespace quorvix {

std::string verdictText(SolveStatus status, int shortest, int limit, int reach, int provenDepth) {
    switch (status) {
    case SolveStatus::Solved:
        // Meeting the limit exactly still clears: 7 with limit 7 gives "Clears in 7 of 7".
        return shortest <= limit
                   ? "Clears in " + std::to_string(shortest) + " of " + std::to_string(limit)
                   : "Needs " + std::to_string(shortest) + ", Max is " + std::to_string(limit);
    case SolveStatus::Unsolvable: return "Unsolvable in " + std::to_string(reach);
    case SolveStatus::GaveUp: break;
    }
    return "Unproven past " + std::to_string(provenDepth);
}

} // namespace quorvix
