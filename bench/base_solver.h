#pragma once

// The solver of an earlier version, built beside this one (see bench/CMakeLists.txt), reached
// through plain types so that neither version's headers see the other's.

#include <array>
#include <cstdint>

namespace quorvix_bench {

struct BaseResult {
    bool solved = false;
    int moves = 0;
    std::uint64_t states = 0;
};

// Tile codes 0..5 by cell; one thread, no pruning, as that version searched.
BaseResult solveWithBase(const std::array<int, 64>& cells, int moveLimit);

} // namespace quorvix_bench
