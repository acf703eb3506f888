// Compiled against the earlier version's headers, with its namespace renamed.
#include "base_solver.h"

#include "board.h"
#include "solver.h"

namespace quorvix_bench {

BaseResult solveWithBase(const std::array<int, 64>& cells, int moveLimit) {
    quorvix::Board board;
    for (int i = 0; i < 64; ++i)
        board.set(i, static_cast<quorvix::TileCode>(cells[i]));
    const quorvix::SolveResult r = quorvix::solve(board, moveLimit);
    return {r.solved, static_cast<int>(r.moves.size()), r.states};
}

} // namespace quorvix_bench
