#pragma once

#include "board.h"
#include "moves.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quorvix {

enum class SolveStatus {
    Solved,     // `moves` is a shortest solution
    Unsolvable, // proven: no play of at most the limit clears the board
    GaveUp,     // see `reason`; `provenDepth` says how far the proof got
};

enum class GiveUpReason { None, MemoryBudget, Stopped };

struct SolveProgress {
    int depth = 0;            // no solution within this many moves
    std::uint64_t states = 0; // states stored so far
    std::size_t bytes = 0;    // memory the search holds now
};

struct SolveOptions {
    int moveLimit = 0;
    // The direction of the tilt that led to the board (1..4), which the first move may not
    // repeat; 0 when no tilt has been made yet.
    int lastDirection = 0;
    // Threads to search with; 0 takes every core this process may run on. The answer, the
    // solution and the state count do not depend on it.
    int threads = 0;
    // Bytes the search may hold at once, tables and buffers together; 0 for no budget. Going
    // over it, or any allocation failing, ends the search as GaveUp / MemoryBudget.
    std::size_t memoryBudget = 0;
    // Honoured within a few milliseconds: the search ends as GaveUp / Stopped and frees its
    // memory before it returns.
    std::stop_token stop;
    // Called after every finished depth and about every 100 ms during a long one, from one of
    // the search's threads, never two calls at once. It must not call back into the search.
    std::function<void(const SolveProgress&)> progress;
    // Skip states that can never be cleared (on by default); off gives the plain search.
    bool pruneDead = true;
    // Search without BMI2 instructions, as where the processor lacks them.
    bool portable = false;
};

struct SolveResult {
    SolveStatus status = SolveStatus::Unsolvable;
    GiveUpReason reason = GiveUpReason::None;
    std::vector<int> moves; // directions 1..4, when Solved
    // When Solved, one for each of `moves`: bit d is set for every direction d allowed at that
    // step whose tilt there still leads to a shortest solution, the step's own move among them.
    // Any other tilt there needs more moves than the rest of `moves` to clear the board.
    std::vector<std::uint8_t> leadingTilts;
    // When Solved: how many distinct move sequences of the shortest length clear the board,
    // at most 2^64 - 1 (a count beyond it is given as that).
    std::uint64_t shortestSolutions = 0;
    std::uint64_t states = 0; // distinct states stored: settled board plus last direction
    // No play of this many moves or fewer clears the board: the limit when Unsolvable, one
    // less than the solution when Solved, the depths finished when GaveUp.
    int provenDepth = 0;
    bool exhausted = false;    // Unsolvable because no further state could lead anywhere
    std::size_t peakBytes = 0; // the most memory the search held at once

    bool solved() const { return status == SolveStatus::Solved; }
};

// The fewest tilts that clear the board (no BlockA, BlockB or BlockC left) within
// `options.moveLimit` moves, under the turn's rules: a tilt may not repeat the direction just
// used, and each one slides and removes pairs until the board settles. Breadth first; among
// the shortest solutions it answers the first in the order left, right, up, down at every
// step. Never throws; a failed allocation is GaveUp / MemoryBudget.
SolveResult solve(const Board& board, const SolveOptions& options);

// True when some region of connected non-wall cells holds exactly one block of a kind: that
// block can never meet a partner, so the board can never be cleared.
bool hasLoneBlock(const Board& board);

// The answer for a board that needs no search, at once and without threads or tables: a move
// limit below 0 (no play fits in it), a board without blocks, a limit of 0, or, when pruning, a
// lone block from the start. Nothing for any other board. solve() answers these the same way.
std::optional<SolveResult> answerWithoutSearch(const Board& board, const SolveOptions& options);

// The cores this process may run on.
int availableCores();

// "the only shortest solution" for 1, else "N shortest solutions".
std::string shortestSolutionsText(std::uint64_t count);

} // namespace quorvix
