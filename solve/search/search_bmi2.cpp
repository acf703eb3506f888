// Built with BMI2 and POPCNT enabled: packs keys with the PEXT instruction.
#define QUORVIX_PEXT 1
#include "search.h"
#include "variants.h"

namespace quorvix {
SolveResult searchBmi2(const Board& board, const SolveOptions& options) {
    return solveWith(board, options);
}
} // namespace quorvix
