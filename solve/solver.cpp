#include "solver.h"

namespace quorvix {

SolveResult solveGeneric(const Board& board, int moveLimit);
#if defined(QUORVIX_HAVE_BMI2_VARIANT)
SolveResult solveBmi2(const Board& board, int moveLimit);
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

SolveResult solve(const Board& board, int moveLimit) {
#if defined(QUORVIX_HAVE_BMI2_VARIANT)
    if (haveBmi2())
        return solveBmi2(board, moveLimit);
#endif
    return solveGeneric(board, moveLimit);
}

SolveResult solvePortable(const Board& board, int moveLimit) {
    return solveGeneric(board, moveLimit);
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
