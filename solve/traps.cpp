#include "traps.h"

#include "dead.h"
#include "engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <exception>
#include <limits>
#include <thread>

namespace quorvix {

namespace {

constexpr int kNever = std::numeric_limits<int>::max();

struct State {
    Position position;
    int last = 0;
    bool operator==(const State&) const = default;
};

// Every bit of the state reaches the low bits that pick a slot.
struct StateHash {
    std::size_t operator()(const State& s) const {
        std::uint64_t h = s.position.occ ^ std::rotl(s.position.k0, 21) ^
                          std::rotl(s.position.k1, 42) ^
                          static_cast<std::uint64_t>(s.last) * 0x9E3779B97F4A7C15ULL;
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
};

// The answer of a proof small enough to be made here, without the solver's tables, whose
// setting up costs more than a few hundred states take to search.
struct SmallProof {
    enum { Cleared, NotCleared, TooBig } outcome;
    int moves = 0; // when Cleared, the fewest
    std::uint64_t states = 0;
};

// At most this many states (some 64 bytes each with the table's own) before the solver takes
// over.
constexpr std::size_t kSmallStates = 4096;

// The states a small proof has met, in open addressing: cleared in one pass, never freed
// between the proofs of one count.
class SeenStates {
  public:
    void clear() {
        std::fill(used_.begin(), used_.end(), false);
        size_ = 0;
    }
    std::size_t size() const { return size_; }
    // Whether the state was new.
    bool insert(const State& s) {
        if (4 * (size_ + 1) > 3 * slots_.size())
            grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = StateHash{}(s)&mask;; i = (i + 1) & mask) {
            if (!used_[i]) {
                used_[i] = true;
                slots_[i] = s;
                ++size_;
                return true;
            }
            if (slots_[i] == s)
                return false;
        }
    }

  private:
    void grow() {
        std::vector<State> old;
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (used_[i])
                old.push_back(slots_[i]);
        const std::size_t n = std::max<std::size_t>(256, 2 * slots_.size());
        slots_.assign(n, State{});
        used_.assign(n, false);
        size_ = 0;
        for (const State& s : old)
            insert(s);
    }
    std::vector<State> slots_;
    std::vector<bool> used_;
    std::size_t size_ = 0;
};

// Breadth first from `start`, as the solver searches: the fewest tilts within `limit` that
// clear the board.
SmallProof proveSmall(const TiltEngine& engine, const LoneBlockTest& dead, const State& start,
                      int limit, SeenStates& seen) {
    SmallProof proof{SmallProof::NotCleared};
    if (TiltEngine::cleared(start.position)) {
        proof.outcome = SmallProof::Cleared;
        return proof;
    }
    if (dead.dead(start.position))
        return proof;
    seen.clear();
    seen.insert(start);
    std::vector<State> layer{start}, next;
    for (int depth = 1; depth <= limit && !layer.empty(); ++depth) {
        next.clear();
        for (const State& s : layer) {
            for (int d = 1; d <= 4; ++d) {
                if (d == s.last)
                    continue;
                const State child{engine.tilt(s.position, d), d};
                if (TiltEngine::cleared(child.position)) {
                    proof.outcome = SmallProof::Cleared;
                    proof.moves = depth;
                    proof.states = seen.size();
                    return proof;
                }
                if (depth < limit && !dead.dead(child.position) && seen.insert(child))
                    next.push_back(child);
            }
        }
        if (seen.size() > kSmallStates) {
            proof.outcome = SmallProof::TooBig;
            proof.states = seen.size();
            return proof;
        }
        layer.swap(next);
    }
    proof.states = seen.size();
    return proof;
}

// One board to prove, for the tilts of every step that leave it.
struct Job {
    State state;
    int left = 0; // the most moves left that any of those tilts has
    // The answer.
    bool done = false, cleared = false;
    int moves = 0; // when cleared, the fewest
    GiveUpReason gaveUp = GiveUpReason::None;
    std::uint64_t states = 0;
};

// Proves a job that the small proof could not, with the solver, within `threads` and `budget`.
void proveBig(Job& job, const TiltEngine& engine, const SolveOptions& options, int threads,
              std::size_t budget) {
    SolveOptions sub = options;
    sub.moveLimit = job.left;
    sub.lastDirection = job.state.last;
    sub.threads = threads;
    sub.memoryBudget = budget;
    sub.progress = nullptr;
    const SolveResult proof = solve(engine.toBoard(job.state.position), sub);
    job.states += proof.states;
    job.gaveUp = proof.reason;
    if (proof.status == SolveStatus::GaveUp)
        return;
    job.done = true;
    job.cleared = proof.solved();
    job.moves = static_cast<int>(proof.moves.size());
}

// The small proofs first, one after another: most jobs are over in microseconds. The rest side
// by side, one thread each and an equal share of the budget, on up to `threads` threads; those
// that outgrow their share are proved again one at a time with all of both.
void proveAll(std::vector<Job>& jobs, const TiltEngine& engine, const LoneBlockTest& dead,
              const SolveOptions& options) {
    SeenStates seen;
    std::vector<Job*> big;
    for (Job& job : jobs) {
        if (options.stop.stop_requested()) {
            job.gaveUp = GiveUpReason::Stopped;
            continue;
        }
        const SmallProof small = proveSmall(engine, dead, job.state, job.left, seen);
        job.states += small.states;
        if (small.outcome == SmallProof::TooBig) {
            big.push_back(&job);
            continue;
        }
        job.done = true;
        job.cleared = small.outcome == SmallProof::Cleared;
        job.moves = small.moves;
    }
    const int threads = options.threads > 0 ? options.threads : availableCores();
    const int workers = std::min<int>(threads, static_cast<int>(big.size()));
    if (workers > 1) {
        const std::size_t share =
            options.memoryBudget == 0
                ? 0
                : std::max<std::size_t>(options.memoryBudget / static_cast<std::size_t>(workers),
                                        1);
        std::atomic<std::size_t> next{0};
        std::vector<std::jthread> pool;
        for (int w = 0; w < workers; ++w)
            pool.emplace_back([&] {
                for (std::size_t i; (i = next.fetch_add(1)) < big.size();)
                    proveBig(*big[i], engine, options, 1, share);
            });
    }
    for (Job* job : big)
        if (!job->done && job->gaveUp != GiveUpReason::Stopped)
            proveBig(*job, engine, options, threads, options.memoryBudget);
}

// Marks a tilt of `tilts` that needs no proof.
constexpr int kWins = -1, kLoses = -2;

// `leading`, when given, is solve()'s leadingTilts for `solution`.
TrapsResult count(const Board& board, const std::vector<int>& solution,
                  const std::vector<std::uint8_t>* leading, const SolveOptions& options) {
    TrapsResult result;
    const TiltEngine engine(board);
    const int steps = static_cast<int>(solution.size());
    // The positions along the solution, the start first and the cleared board last.
    std::vector<Position> path{engine.start()};
    int last = options.lastDirection;
    for (const int d : solution) {
        if (d < 1 || d > 4 || d == last) {
            result.complete = false;
            return result;
        }
        path.push_back(engine.tilt(path.back(), d));
        last = d;
    }
    if (steps > options.moveLimit || !TiltEngine::cleared(path.back())) {
        result.complete = false;
        return result;
    }

    // The moves that clear a state by following the solution from a position on it: from
    // step j on, the rest of the solution, provided its next tilt is not the one just made.
    const auto alongSolution = [&](const State& state) {
        for (int j = steps; j >= 0; --j)
            if (path[j] == state.position && (j == steps || solution[j] != state.last))
                return steps - j;
        return kNever;
    };

    // The solver's marks hold only for the solution they came with.
    if (leading && leading->size() != solution.size())
        leading = nullptr;
    for (int step = 0; leading && step < steps; ++step)
        if (!((*leading)[step] & (1u << solution[step])))
            leading = nullptr;
    // A solution as short as the limit leaves no move to spare: a tilt that does not lead to a
    // shortest solution cannot clear the board in the moves left.
    const bool noSpareMove = steps == options.moveLimit;

    // Each tilt of each step that may lose, as the job that proves the board it leaves; kWins
    // for one that wins for certain, the solution's own among them, and kLoses for one that
    // loses for certain.
    std::vector<std::array<int, 5>> tilts(static_cast<std::size_t>(steps));
    std::vector<Job> jobs;
    last = options.lastDirection;
    for (int step = 0; step < steps; ++step) {
        const int left = options.moveLimit - step - 1; // moves left after this step's tilt
        tilts[step].fill(kWins);
        for (int d = 1; d <= 4; ++d) {
            if (d == last || d == solution[step])
                continue;
            if (leading) {
                if ((*leading)[step] & (1u << d))
                    continue;
                if (noSpareMove) {
                    tilts[step][d] = kLoses;
                    continue;
                }
            }
            const State child{engine.tilt(path[step], d), d};
            if (TiltEngine::cleared(child.position) || alongSolution(child) <= left)
                continue;
            auto job = std::find_if(jobs.begin(), jobs.end(),
                                    [&](const Job& j) { return j.state == child; });
            if (job == jobs.end())
                job = jobs.insert(jobs.end(), Job{child, left});
            job->left = std::max(job->left, left);
            tilts[step][d] = static_cast<int>(job - jobs.begin());
        }
        last = solution[step];
    }

    proveAll(jobs, engine, LoneBlockTest(engine.walls(), engine.start()), options);

    last = options.lastDirection;
    for (int step = 0; step < steps; ++step) {
        const int left = options.moveLimit - step - 1;
        int losing = 0, allowed = 0;
        for (int d = 1; d <= 4; ++d) {
            if (d == last)
                continue;
            ++allowed;
            if (tilts[step][d] == kLoses)
                ++losing;
            if (tilts[step][d] < 0)
                continue;
            const Job& job = jobs[tilts[step][d]];
            if (!job.done) {
                result.complete = false;
                result.reason = job.gaveUp;
                result.gaveUpStep = step;
                break;
            }
            losing += !job.cleared || job.moves > left;
        }
        if (!result.complete)
            break;
        result.losing.push_back(losing);
        result.traps += losing;
        if (losing == allowed - 1)
            result.forcedSteps.push_back(step);
        last = solution[step];
    }
    for (const Job& job : jobs)
        result.states += job.states;
    return result;
}

TrapsResult countGuarded(const Board& board, const std::vector<int>& solution,
                         const std::vector<std::uint8_t>* leading, const SolveOptions& options) {
    try {
        return count(board, solution, leading, options);
    } catch (const std::exception&) {
        // The small proofs' tables, as the solver's own, want memory.
        TrapsResult result;
        result.complete = false;
        result.reason = GiveUpReason::MemoryBudget;
        return result;
    }
}

} // namespace

TrapsResult countTraps(const Board& board, const std::vector<int>& solution,
                       const SolveOptions& options) {
    return countGuarded(board, solution, nullptr, options);
}

TrapsResult countTraps(const Board& board, const SolveResult& solved, const SolveOptions& options) {
    if (!solved.solved()) {
        TrapsResult result;
        result.complete = false;
        return result;
    }
    return countGuarded(board, solved.moves, &solved.leadingTilts, options);
}

} // namespace quorvix
