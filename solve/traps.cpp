#include "traps.h"

#include "dead.h"
#include "engine.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace quorvix {

namespace {

constexpr int kNever = std::numeric_limits<int>::max();

struct State {
    Position position;
    int last = 0;
    bool operator==(const State&) const = default;
};

// What is known of the fewest moves that clear a state: no clear within `above` moves, and one
// within `within` (kNever when none is known).
struct Known {
    State state;
    int above = -1;
    int within = kNever;
};

class Distances {
  public:
    Known& of(const State& state) {
        for (Known& k : known_)
            if (k.state == state)
                return k;
        known_.push_back(Known{state});
        return known_.back();
    }

  private:
    // A few states per step of a solution: a list is quicker than any table here.
    std::vector<Known> known_;
};

struct StateHash {
    std::size_t operator()(const State& s) const {
        std::uint64_t h = s.position.occ * 0x9E3779B97F4A7C15ULL;
        h ^= (s.position.k0 + (h << 6) + (h >> 2)) * 0xC2B2AE3D27D4EB4FULL;
        h ^= (s.position.k1 + static_cast<std::uint64_t>(s.last) + (h << 6) + (h >> 2)) *
             0x165667B19E3779F9ULL;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// The answer of a proof small enough to be made here, without the solver's tables, whose
// setting up costs more than a few hundred states take to search.
struct SmallProof {
    enum { Cleared, NotCleared, TooBig } outcome;
    int moves = 0;          // when Cleared, the fewest
    bool exhausted = false; // when NotCleared, no state was left to expand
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
    if (dead.dead(start.position)) {
        proof.exhausted = true;
        return proof;
    }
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
        if (layer.empty() && depth < limit)
            proof.exhausted = true;
    }
    proof.states = seen.size();
    return proof;
}

TrapsResult count(const Board& board, const std::vector<int>& solution,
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

    const LoneBlockTest dead(engine.walls(), engine.start());
    Distances distances;
    SeenStates seen;
    // The moves that clear a state by following the solution from a position on it: from
    // step j on, the rest of the solution, provided its next tilt is not the one just made.
    const auto alongSolution = [&](const State& state) {
        for (int j = steps; j >= 0; --j)
            if (path[j] == state.position && (j == steps || solution[j] != state.last))
                return steps - j;
        return kNever;
    };

    last = options.lastDirection;
    for (int step = 0; step < steps; ++step) {
        const int left = options.moveLimit - step - 1; // moves left after this step's tilt
        int losing = 0, allowed = 0;
        for (int d = 1; d <= 4; ++d) {
            if (d == last)
                continue;
            ++allowed;
            if (d == solution[step])
                continue;
            const State child{engine.tilt(path[step], d), d};
            Known& known = distances.of(child);
            known.within = std::min(known.within, alongSolution(child));
            if (known.within > left && known.above < left) {
                if (options.stop.stop_requested()) {
                    result.complete = false;
                    result.reason = GiveUpReason::Stopped;
                    result.gaveUpStep = step;
                    return result;
                }
                const SmallProof small = proveSmall(engine, dead, child, left, seen);
                result.states += small.states;
                bool cleared = small.outcome == SmallProof::Cleared, exhausted = small.exhausted;
                int moves = small.moves;
                if (small.outcome == SmallProof::TooBig) {
                    SolveOptions sub = options;
                    sub.moveLimit = left;
                    sub.lastDirection = d;
                    sub.progress = nullptr;
                    const SolveResult proof = solve(engine.toBoard(child.position), sub);
                    result.states += proof.states;
                    if (proof.status == SolveStatus::GaveUp) {
                        result.complete = false;
                        result.reason = proof.reason;
                        result.gaveUpStep = step;
                        return result;
                    }
                    cleared = proof.solved();
                    moves = static_cast<int>(proof.moves.size());
                    exhausted = proof.exhausted;
                }
                if (cleared) {
                    known.within = std::min(known.within, moves);
                    known.above = std::max(known.above, moves - 1);
                } else {
                    known.above = exhausted ? kNever - 1 : std::max(known.above, left);
                }
            }
            losing += known.within > left;
        }
        result.losing.push_back(losing);
        result.traps += losing;
        if (losing == allowed - 1)
            result.forcedSteps.push_back(step);
        last = solution[step];
    }
    return result;
}

} // namespace

TrapsResult countTraps(const Board& board, const std::vector<int>& solution,
                       const SolveOptions& options) {
    try {
        return count(board, solution, options);
    } catch (const std::exception&) {
        // The small proofs' tables, as the solver's own, want memory.
        TrapsResult result;
        result.complete = false;
        result.reason = GiveUpReason::MemoryBudget;
        return result;
    }
}

} // namespace quorvix
