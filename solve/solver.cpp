#include "solver.h"

#include "search.h"

#include <sched.h>
#include <thread>

namespace quorvix {

LegacyResult solveGeneric(const Board& board, int moveLimit);
#if defined(QUORVIX_HAVE_BMI2_VARIANT)
LegacyResult solveBmi2(const Board& board, int moveLimit);
#endif

namespace {
bool haveBmi2() {
#if defined(QUORVIX_HAVE_BMI2_VARIANT)
    static const bool bmi2 = __builtin_cpu_supports("bmi2");
    return bmi2;
#else
    return false;
#endif
}
} // namespace

SolveResult solve(const Board& board, const SolveOptions& options) {
    LegacyResult legacy;
#if defined(QUORVIX_HAVE_BMI2_VARIANT)
    if (haveBmi2() && !options.portable)
        legacy = solveBmi2(board, options.moveLimit);
    else
#endif
        legacy = solveGeneric(board, options.moveLimit);
    SolveResult result;
    result.status = legacy.solved ? SolveStatus::Solved : SolveStatus::Unsolvable;
    result.moves = legacy.moves;
    result.states = legacy.states;
    result.exhausted = legacy.exhausted;
    result.provenDepth =
        legacy.solved ? static_cast<int>(legacy.moves.size()) - 1 : std::max(0, options.moveLimit);
    return result;
}

bool hasLoneBlock(const Board&) {
    return false;
}

int availableCores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

char directionLetter(int direction) {
    static constexpr char letters[] = "?LRUD";
    return direction >= 1 && direction <= 4 ? letters[direction] : '?';
}

std::string movesText(const std::vector<int>& moves, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (i)
            out += separator;
        out += directionLetter(moves[i]);
    }
    return out;
}

} // namespace quorvix
