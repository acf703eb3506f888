/*
 * Compiles solveWith() from search.h without defining QUORVIX_PEXT, unlike its BMI2 twin.
 */
#include "search.h"

namespace quorvix {
LegacyResult solveGeneric(const Board& board, int moveLimit) {
    return solveWith(board, moveLimit);
}
} // namespace quorvix
