#include "search.h"

namespace quorvix {
SolveResult solveGeneric(const Board& board, int moveLimit) {
    return solveWith(board, moveLimit);
}
} // namespace quorvix
