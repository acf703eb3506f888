#pragma once

#include "board.h"
#include "constraints.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace quorvix {

struct GeneratedLevel {
    Board board;
    std::vector<int> solution; // a shortest solution, directions 1..4
    std::uint64_t shortestSolutions = 0;
};

struct GenerateProgress {
    std::uint64_t proofs = 0; // boards proved so far
    int found = 0;            // levels released so far
    double seconds = 0;       // since the start
};

struct GenerateOptions {
    std::uint64_t seed = 0;
    int count = 1;
    // Proofs run side by side, each on one thread; 0 takes every core. The levels and their
    // order do not depend on it.
    int threads = 0;
    // Bytes one proof may hold; a proof that needs more gives up and its board is skipped.
    // 0 for no budget.
    std::size_t memoryBudget = 0;
    std::stop_token stop;
    // Steps the walkers make in all (each proves a board, or finds it among those it proved
    // before), shared out among them in a fixed way; 0 for no budget. A run that spends them
    // ends as Done, with the same levels for any number of threads.
    std::uint64_t steps = 0;
    // Seconds for the whole run; 0 for no limit.
    double timeLimit = 0;
    // Seconds since any fixed moment; the steady clock when empty.
    std::function<double()> clock;
    // Each level as it is released, in order, on the calling thread.
    std::function<void(const GeneratedLevel&)> found;
    // About every 100 ms, on the calling thread.
    std::function<void(const GenerateProgress&)> progress;
};

enum class GenerateEnd { Done, TimeLimit, Stopped };

struct GenerateResult {
    GenerateEnd end = GenerateEnd::Done;
    std::vector<GeneratedLevel> levels;
    std::uint64_t proofs = 0; // every board proved, kept or not
    // When no level was found (and not looking for the longest): the proved board whose
    // shortest solution came nearest the moves asked for from below, with a single shortest
    // solution when that was asked for; the first walker's among equals. Nothing when no board
    // proved had a solution.
    std::optional<GeneratedLevel> nearest;
};

// Levels that meet `constraints` (which constraintsProblem must have passed), each proven by a
// solver run: its shortest solution has exactly `constraints.moves` moves, so it clears within
// its limit and in no fewer; it has a single shortest solution when that is asked for; no two
// like blocks touch at the start; and no level repeats.
//
// A fixed number of walkers each climb on their own from a random board: a walker changes its
// board a cell or two at a time, proves the new board, and keeps it when its shortest solution
// is no shorter than the current one's (within the moves asked for), and, when a single one is
// asked for, it has no more shortest solutions if it is as long; stuck half way or more it takes
// a bigger change a few times; it starts afresh from a new random board after a level, or when it
// has made no progress for a while. A board that the solution of a board turned down before
// (for being shorter) clears in fewer moves than the current one needs is turned down unproved.
// Every walker's path follows from the seed and its number alone. The walkers share the cores by
// the work done (the states their proofs stored, and one a step): the one that has done least goes
// next, and levels are released in the order of (work done when found, walker), so the same seed
// gives the same levels in the same order on any number of threads, and a walker climbing among big
// boards near the goal is not left behind by those proving small boards. A time limit or stop
// request ends the run with the levels released so far.
//
// With `constraints.longest` the walkers climb without a goal within `constraints.moves`, and
// each level released is a record, in the same order: the first board proved, then each one
// whose shortest solution is longer than every one before it (`count` is not used). The run
// ends at the time limit or the budget of steps, or when a record needs `constraints.moves`.
GenerateResult generate(const GenerateConstraints& constraints, const GenerateOptions& options);

} // namespace quorvix
