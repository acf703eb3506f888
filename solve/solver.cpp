/*
 * Answers a board in two stages: cheap checks on the start position first, then a full search if
 * they settle nothing. The search variant is chosen per call from the processor and the options,
 * and an exception it throws becomes a GaveUp result. The helpers at the end keep no state between
 * calls.
 */
#include "solver.h"

#include "dead.h"
#include "engine.h"
#include "variants.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include <sched.h>
#include <thread>

namespace quorvix {

namespace {
bool haveBmi2() {
#if defined(QUORVIX_HAVE_BMI2_VARIANT)
    static const bool bmi2 = __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    return bmi2;
#else
    return false;
#endif
}
} // namespace

std::optional<SolveResult> answerWithoutSearch(const Board& board, const SolveOptions& options) {
    SolveResult result;
    result.states = 1;
    // Comes before the cleared test, so with limit -1 even an empty board stays Unsolvable.
    if (options.moveLimit < 0)
        return result;
    const TiltEngine engine(board);
    if (TiltEngine::cleared(engine.start())) {
        result.status = SolveStatus::Solved;
        result.shortestSolutions = 1; // no move at all
        return result;
    }
    if (options.moveLimit == 0)
        return result;
    if (options.pruneDead && LoneBlockTest(engine.walls(), engine.start()).deadAtStart()) {
        // Sets this result apart from the limit 0 one: a higher limit would not help. With limit
        // 5, provenDepth is 5.
        result.exhausted = true;
        result.provenDepth = options.moveLimit;
        return result;
    }
    return std::nullopt;
}

SolveResult solve(const Board& board, const SolveOptions& options) {
    if (std::optional<SolveResult> answer = answerWithoutSearch(board, options))
        return *std::move(answer);
    try {
#if defined(QUORVIX_HAVE_BMI2_VARIANT)
        if (haveBmi2() && !options.portable)
            return searchBmi2(board, options);
#endif
        return searchGeneric(board, options);
    } catch (const std::exception&) {
        // Whatever else fails on the way (a thread that cannot be started, say) is a want of
        // resources too.
        SolveResult result;
        // Starts from a fresh result, so no partial moves or counts get out.
        result.status = SolveStatus::GaveUp;
        result.reason = GiveUpReason::MemoryBudget;
        return result;
    }
}

bool hasLoneBlock(const Board& board) {
    const TiltEngine engine(board);
    return LoneBlockTest(engine.walls(), engine.start()).deadAtStart();
}

int availableCores() {
#if defined(__linux__)
    cpu_set_t set;
    // Counts the cores in the affinity mask: a process pinned to 2 of 16 gets 2.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency() may return 0 when the count is unknown; callers still get 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

std::string shortestSolutionsText(std::uint64_t count) {
    return count == 1 ? std::string("the only shortest solution")
                      : std::to_string(count) + " shortest solutions";
}

} // namespace quorvix
