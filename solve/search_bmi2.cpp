// Built with BMI2 enabled: packs keys with the PEXT instruction.
#define QUORVIX_PEXT 1
#include "search.h"

namespace quorvix {
LegacyResult solveBmi2(const Board& board, int moveLimit) {
    return solveWith(board, moveLimit);
}
} // namespace quorvix
