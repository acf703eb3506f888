#pragma once

#include "board.h"
#include "solver.h"

#include <cstdint>
#include <vector>

namespace quorvix {

// How a level punishes a wrong tilt, counted along one solution. At each step the allowed
// tilts are those the turn accepts there: any direction but the one just used (all four at the
// first step, unless a last direction is given). A tilt loses when the board it leaves, with
// the moves then left, can no longer be cleared; the solution's own tilt never does.
struct TrapsResult {
    // Every step counted. False when a sub-search gave up: then `reason` says why, `gaveUpStep`
    // which step it was (-1 when memory for the small proofs failed), and only the steps
    // before it are in `losing`. False with no reason for moves that are no solution.
    bool complete = true;
    GiveUpReason reason = GiveUpReason::None;
    int gaveUpStep = -1;
    // Per step of the solution, how many of its allowed tilts lose.
    std::vector<int> losing;
    // The sum of `losing`.
    int traps = 0;
    // The steps (0 for the first tilt) at which every allowed tilt but the solution's loses.
    std::vector<int> forcedSteps;
    // States the sub-searches stored, together.
    std::uint64_t states = 0;
};

// The tilts that lose along `solution` (directions 1..4 that clear the board within
// `options.moveLimit`, as solve() answers them; its first shortest solution is the one meant).
// Each losing tilt is proved like a level: `options` passes its threads, memory budget (for
// each sub-search in turn), stop token, pruning and instruction set to every sub-search; its
// progress callback is not called. A solution that does not clear the board within the limit
// counts nothing and is not complete. Never throws.
TrapsResult countTraps(const Board& board, const std::vector<int>& solution,
                       const SolveOptions& options);

// The same along solve()'s answer for this board and `options.lastDirection`, whose marks of
// the tilts that lead to a shortest solution settle those tilts without a proof: with no move
// to spare (a solution as long as the limit) every tilt is settled so, and the count costs
// next to nothing beside the solve. An answer that is not Solved counts nothing and is not
// complete.
TrapsResult countTraps(const Board& board, const SolveResult& solved, const SolveOptions& options);

} // namespace quorvix
