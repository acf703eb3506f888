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

// The positions along a solution, the start first and the cleared board last, found by
// position in open addressing.
class SolutionPath {
  public:
    SolutionPath(std::vector<Position> positions, const std::vector<int>& solution)
        : positions_(std::move(positions)), solution_(solution),
          slots_(std::bit_ceil(4 * positions_.size()), -1), mask_(slots_.size() - 1) {
        for (std::size_t j = 0; j < positions_.size(); ++j) {
            std::size_t i = spot(positions_[j]);
            while (slots_[i] >= 0)
                i = (i + 1) & mask_;
            slots_[i] = static_cast<int>(j);
        }
    }

    const Position& operator[](std::size_t j) const { return positions_[j]; }

    // The moves that clear `s` by following the solution from a position on it: from step j
    // on, the rest of the solution, provided its next tilt is not the one just made. kNever
    // for a state on none.
    int along(const State& s) const {
        const int steps = static_cast<int>(solution_.size());
        int best = kNever;
        for (std::size_t i = spot(s.position); slots_[i] >= 0; i = (i + 1) & mask_) {
            const int j = slots_[i];
            if (positions_[j] == s.position && (j == steps || solution_[j] != s.last))
                best = std::min(best, steps - j);
        }
        return best;
    }

  private:
    std::size_t spot(const Position& p) const { return StateHash{}(State{p, 0}) & mask_; }
    std::vector<Position> positions_;
    const std::vector<int>& solution_;
    std::vector<int> slots_; // indices into positions_, -1 for free
    std::size_t mask_;
};

// The answer of a proof made here, without the solver's tables, whose setting up costs more
// than a few hundred states take to search; and which, unlike the solver, knows the
// solution: a state on it clears by following the rest.
struct SmallProof {
    enum { Cleared, NotCleared, TooBig, Stopped } outcome;
    int moves = 0; // when Cleared: within the job's `sure`, or the fewest
    std::uint64_t states = 0;
};

// The states (some 64 bytes each with the table's own, and up to as much again in the layers)
// a proof made on the caller's thread takes before it is left to the others; those take up to
// kMostStates, within their share of the budget, before the solver takes over.
constexpr std::size_t kSmallStates = 4096;
constexpr std::size_t kMostStates = std::size_t{1} << 18;
constexpr std::size_t kBytesPerState = 160;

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
// clear the board; or, once a state met on the way clears along the solution within `sure`
// tilts of the start, that many. At most `most` states.
SmallProof proveSmall(const TiltEngine& engine, const LoneBlockTest& dead, const State& start,
                      int limit, int sure, const SolutionPath& path, std::size_t most,
                      const std::stop_token& stop, SeenStates& seen) {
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
    std::size_t expanded = 0;
    // Whether some tilt of `s` may clear the board at once: a state one move short of the
    // limit that none may is not worth keeping, and at the limit only such tilts are made.
    const auto mayClearNext = [](const State& s) {
        for (int d = 1; d <= 4; ++d)
            if (d != s.last && TiltEngine::mayClear(s.position, d))
                return true;
        return false;
    };
    for (int depth = 1; depth <= limit && !layer.empty(); ++depth) {
        next.clear();
        for (const State& s : layer) {
            for (int d = 1; d <= 4; ++d) {
                if (d == s.last || (depth == limit && !TiltEngine::mayClear(s.position, d)))
                    continue;
                const State child{engine.tilt(s.position, d), d};
                if (TiltEngine::cleared(child.position)) {
                    proof.outcome = SmallProof::Cleared;
                    proof.moves = depth;
                    proof.states = seen.size();
                    return proof;
                }
                // One move short of the limit, a state on the solution that clears within
                // `sure` clears at once too, so it is kept.
                if (depth >= limit || dead.dead(child.position) ||
                    (depth + 1 == limit && !mayClearNext(child)) || !seen.insert(child))
                    continue;
                if (const int rest = path.along(child); rest <= sure - depth) {
                    proof.outcome = SmallProof::Cleared;
                    proof.moves = depth + rest;
                    proof.states = seen.size();
                    return proof;
                }
                next.push_back(child);
            }
            // Bounded as it grows, not once a layer (which may hold three times the last),
            // and a stop is seen within a few thousand states.
            if (seen.size() > most || ((++expanded & 4095) == 0 && stop.stop_requested())) {
                proof.outcome = seen.size() > most ? SmallProof::TooBig : SmallProof::Stopped;
                proof.states = seen.size();
                return proof;
            }
        }
        if (stop.stop_requested()) {
            proof.outcome = SmallProof::Stopped;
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
    int sure = 0; // the fewest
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

// Proves the jobs, most of which are over in microseconds, on up to `threads` threads: each
// first here, without the solver, then with the solver on one thread and an equal share of
// the budget where that took too many states. Those that outgrow their share are proved again
// one at a time with all of both. With `tryInline`, each is tried first on the caller's
// thread within kSmallStates, which spares small levels the starting of threads.
void proveAll(std::vector<Job>& jobs, const TiltEngine& engine, const LoneBlockTest& dead,
              const SolutionPath& path, const SolveOptions& options, bool tryInline) {
    const auto prove = [&](Job& job, std::size_t most, SeenStates& seen) {
        if (options.stop.stop_requested()) {
            job.gaveUp = GiveUpReason::Stopped;
            return false;
        }
        const SmallProof small =
            proveSmall(engine, dead, job.state, job.left, job.sure, path, most, options.stop, seen);
        job.states += small.states;
        if (small.outcome == SmallProof::Stopped)
            job.gaveUp = GiveUpReason::Stopped;
        if (small.outcome == SmallProof::TooBig || small.outcome == SmallProof::Stopped)
            return false;
        job.done = true;
        job.cleared = small.outcome == SmallProof::Cleared;
        job.moves = small.moves;
        return true;
    };
    std::vector<Job*> open;
    {
        SeenStates seen;
        for (Job& job : jobs)
            if (!tryInline || (!prove(job, kSmallStates, seen) && job.gaveUp == GiveUpReason::None))
                open.push_back(&job);
    }
    if (open.empty())
        return;
    const int threads = options.threads > 0 ? options.threads : availableCores();
    const int workers = std::min<int>(threads, static_cast<int>(open.size()));
    const std::size_t share =
        options.memoryBudget / static_cast<std::size_t>(workers); // 0: no budget
    const std::size_t most =
        share == 0 ? kMostStates
                   : std::clamp<std::size_t>(share / kBytesPerState, kSmallStates, kMostStates);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        SeenStates seen;
        for (std::size_t i; (i = next.fetch_add(1)) < open.size();) {
            Job& job = *open[i];
            if (!prove(job, most, seen) && job.gaveUp == GiveUpReason::None)
                proveBig(job, engine, options, workers == 1 ? threads : 1,
                         options.memoryBudget == 0 ? 0 : std::max<std::size_t>(share, 1));
        }
    };
    if (workers == 1) {
        work();
        return;
    }
    {
        std::vector<std::jthread> pool;
        for (int w = 0; w < workers; ++w)
            pool.emplace_back(work);
    }
    for (Job* job : open)
        if (!job->done && job->gaveUp != GiveUpReason::Stopped)
            proveBig(*job, engine, options, threads, options.memoryBudget);
}

// Marks a tilt of `tilts` that needs no proof.
constexpr int kWins = -1, kLoses = -2;

// `leading`, when given, is solve()'s leadingTilts for `solution`; `checkStates` the states
// its search stored, 0 when not known.
TrapsResult count(const Board& board, const std::vector<int>& solution,
                  const std::vector<std::uint8_t>* leading, std::uint64_t checkStates,
                  const SolveOptions& options) {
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

    const SolutionPath along(std::move(path), solution);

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
            const State child{engine.tilt(along[step], d), d};
            if (TiltEngine::cleared(child.position) || along.along(child) <= left)
                continue;
            auto job = std::find_if(jobs.begin(), jobs.end(),
                                    [&](const Job& j) { return j.state == child; });
            if (job == jobs.end())
                job = jobs.insert(jobs.end(), Job{child, left, left});
            job->left = std::max(job->left, left);
            job->sure = std::min(job->sure, left);
            tilts[step][d] = static_cast<int>(job - jobs.begin());
        }
        last = solution[step];
    }

    proveAll(jobs, engine, LoneBlockTest(engine.walls(), engine.start()), along, options,
             checkStates > 0 && checkStates <= kSmallStates);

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
                         const std::vector<std::uint8_t>* leading, std::uint64_t checkStates,
                         const SolveOptions& options) {
    try {
        return count(board, solution, leading, checkStates, options);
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
    return countGuarded(board, solution, nullptr, 0, options);
}

TrapsResult countTraps(const Board& board, const SolveResult& solved, const SolveOptions& options) {
    if (!solved.solved()) {
        TrapsResult result;
        result.complete = false;
        return result;
    }
    return countGuarded(board, solved.moves, &solved.leadingTilts, solved.states, options);
}

} // namespace quorvix
