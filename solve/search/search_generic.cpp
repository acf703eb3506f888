/*
 * Solves through the same solveWith as searchBmi2, but without defining QUORVIX_PEXT.
 */
#include "search.h"
#include "variants.h"

namespace quorvix {
SolveResult searchGeneric(const Board& board, const SolveOptions& options) {
    return solveWith(board, options);
}
} // namespace quorvix
