#include "generator.h"

#include "engine.h"
#include "random.h"
#include "solver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

namespace quorvix {

namespace {

// Fixed, so that the walkers' paths never depend on the number of threads; more than the cores
// of most machines, so that every core has a walker to advance.
constexpr int kWalkers = 32;
// Steps without a better board before a walker starts afresh: kPatience, and one more for each
// move of the board's shortest solution. Near the goal a change betters a board one time in
// twenty (one in five at 10 moves), so a flat 8 threw away most climbs that had got far; with
// the extra steps the median of a 40-move unique level (seeds 1-5) fell from 16.9 to 5.5 s.
constexpr int kPatience = 8;
// In this many changes in a hundred a tile steps to a free neighbouring cell, which keeps more
// of a good board than a move anywhere: with it, 5.5 -> 3.9 s on the same seeds.
constexpr int kLocalPercent = 50;
// A walker keeps what it has proved since its last fresh board, up to this many boards.
constexpr std::size_t kRemembered = 4096;
// Solutions of the boards a walker turned down for being shorter, kept to try on the boards
// that follow: one in ten of those is cleared sooner by one of them, and needs no proof.
constexpr std::size_t kRoutes = 32;
// Times a climb that has got half way is shaken (two changes taken whatever they score) before
// the walker starts afresh. With them the work of a 40-move unique level (seeds 1-8) fell by
// 40%; more than 3 made no difference.
constexpr int kKicks = 3;
// A walker steps on without going back to the pool until its steps have stored this many
// states: steps of small boards take microseconds, less than the lock and the wake-up.
constexpr std::uint64_t kChunkWork = 4000;

// Each cell is mixed in before the next multiplication, so the same tiles in other places give
// another value. The hash alone serves as a board's identity in remembered_ and in kept.
std::uint64_t boardHash(const Board& board) {
    std::uint64_t h = 0x84222325CBF29CE4ULL;
    for (int i = 0; i < Board::kCells; ++i)
        h = (h ^ board.at(i)) * 0x100000001B3ULL;
    return h;
}

// How close a proved board came: the length of its shortest solution, -1 when none fits in
// the moves asked for or its proof gave up; then, when a single shortest solution is asked for,
// the fewer shortest solutions the better. That at every length, not only the goal's: a climb
// that keeps its count low on the way reaches a count of 1 at the goal far sooner (the work of
// a 40-move unique level, seeds 1-5, fell to a third).
struct Score {
    // -1 ranks below every solved length, so any solvable board beats one without a solution.
    int moves = -1;
    std::uint64_t fewer = 0; // the count of shortest solutions, negated
    bool operator==(const Score&) const = default;
    // Compares in member order, so moves decides first and fewer only breaks ties: a 14-move board
    // beats a 13-move one whatever their counts.
    auto operator<=>(const Score&) const = default;
};

struct StepOutcome {
    bool proved = false;
    std::uint64_t work = 1; // the step's cost: one, and the states its proof stored
    bool stopped = false;   // the run is ending: the step counts for nothing
    std::optional<GeneratedLevel> level;
};

class Walker {
  public:
    Walker(const GenerateConstraints& constraints, std::uint64_t seed)
        : c_(constraints), rng_(seed) {}

    StepOutcome step(const SolveOptions& base) {
        StepOutcome out;
        // A walker that has got half way or more is shaken out of its rut a few times before it
        // gives the climb up.
        const bool stuck = current_ && sinceBetter_ >= kPatience + std::max(0, score_.moves);
        const bool kick = stuck && kicks_ < kKicks && 2 * score_.moves >= c_.moves;
        const bool fresh = !current_ || (stuck && !kick);
        std::optional<Board> candidate;
        if (fresh)
            candidate = freshBoard();
        else if (kick) {
            candidate = changed(*current_);
            if (candidate)
                candidate = changed(*candidate);
        } else {
            candidate = changed(*current_);
        }
        if (!candidate)
            return out;
        if (kick) {
            ++kicks_;
            sinceBetter_ = 0;
        }
        if (fresh) {
            kicks_ = 0;
            routes_.clear();
            remembered_.clear();
            sinceBetter_ = 0;
            current_.reset();
        }
        const std::uint64_t key = boardHash(*candidate);
        Score score;
        std::vector<int> solution;
        std::uint64_t shortest = 0;
        if (auto seen = remembered_.find(key); seen != remembered_.end()) {
            score = seen->second;
        } else if (current_ && clearsSooner(*candidate, score_.moves)) {
            // A route known to clear boards near this one clears it in fewer moves than the
            // current board needs: its proof could only turn it down. (Unscored, it is.)
        } else {
            const SolveResult result = solve(*candidate, base);
            if (result.status == SolveStatus::GaveUp && result.reason == GiveUpReason::Stopped) {
                out.stopped = true;
                return out;
            }
            out.proved = true;
            out.work += result.states;
            if (result.solved()) {
                score.moves = static_cast<int>(result.moves.size());
                if (c_.uniqueShortest)
                    score.fewer = ~result.shortestSolutions;
                shortest = result.shortestSolutions;
                if (!c_.longest && score.moves > nearest_.moves &&
                    (!c_.uniqueShortest || shortest == 1)) {
                    nearest_.moves = score.moves;
                    nearest_.level = GeneratedLevel{*candidate, result.moves, shortest};
                }
            }
            solution = result.moves;
            if (current_ && result.solved() && score < score_)
                learn(result.moves);
            if (remembered_.size() < kRemembered)
                remembered_.emplace(key, score);
        }
        if (c_.longest) {
            // Every board better than the walker's own may be a record; the run decides.
            if (!solution.empty() && (!current_ || score > score_))
                out.level = GeneratedLevel{*candidate, solution, shortest};
        } else if (score.moves == c_.moves && !solution.empty() &&
                   (!c_.uniqueShortest || shortest == 1)) {
            out.level = GeneratedLevel{*candidate, std::move(solution), shortest};
            current_.reset(); // a level found: the next step starts afresh
            return out;
        }
        if (kick && score.moves > 0) {
            // Taken whatever it scores, unless it cannot be cleared.
            current_ = *candidate;
            score_ = score;
        } else if (!current_ || score >= score_) {
            ++sinceBetter_;
            if (!current_ || score > score_)
                sinceBetter_ = 0;
            current_ = *candidate;
            score_ = score;
        } else {
            ++sinceBetter_;
        }
        return out;
    }

    // The proved board nearest the goal so far, a level but for its length.
    const std::optional<GeneratedLevel>& nearest() const { return nearest_.level; }

  private:
    // Whether one of the routes that cleared boards near this one clears `board` within
    // fewer than `moves` moves. Replaying is exact, so a yes is a proof that the board's
    // shortest solution is shorter; a no proves nothing.
    bool clearsSooner(const Board& board, int moves) {
        const TiltEngine engine(board);
        for (std::size_t r = 0; r < routes_.size(); ++r) {
            Position p = engine.start();
            const std::vector<int>& route = routes_[r];
            const int n = std::min<int>(static_cast<int>(route.size()), moves - 1);
            for (int k = 0; k < n; ++k) {
                p = engine.tilt(p, route[k]);
                if (TiltEngine::cleared(p)) {
                    // The routes that work first.
                    std::rotate(routes_.begin(), routes_.begin() + r, routes_.begin() + r + 1);
                    return true;
                }
            }
        }
        return false;
    }

    void learn(const std::vector<int>& route) {
        if (routes_.size() == kRoutes)
            routes_.pop_back();
        routes_.insert(routes_.begin(), route);
    }

    // With a given layout only blocks may move; without one, walls and stones move as well.
    bool movable(TileCode t) const { return pairs(t) || (!c_.layout && t != Blank); }

    // Draws evenly among the cells that want accepts, or returns -1 when there are none.
    int randomCell(const Board& board, bool (*want)(TileCode)) {
        int cells[Board::kCells];
        int n = 0;
        for (int i = 0; i < Board::kCells; ++i)
            if (want(board.at(i)))
                cells[n++] = i;
        return n ? cells[rng_.below(n)] : -1;
    }

    static bool blank(TileCode t) { return t == Blank; }

    // The column tests keep rows apart: cell 8 is in column 0, so cell 7 is not its left
    // neighbour.
    static bool hasLikeNeighbour(const Board& board, int i, TileCode t) {
        const int col = i % Board::kSide;
        return (col > 0 && board.at(i - 1) == t) ||
               (col < Board::kSide - 1 && board.at(i + 1) == t) ||
               (i >= Board::kSide && board.at(i - Board::kSide) == t) ||
               (i + Board::kSide < Board::kCells && board.at(i + Board::kSide) == t);
    }

    // Sets walls and stones first, then drops each block on a blank cell away from its own kind.
    // Relies on constraints whose tiles fit on the board, so that a blank cell is left for each
    // one.
    std::optional<Board> freshBoard() {
        Board board;
        if (c_.layout) {
            for (int i = 0; i < Board::kCells; ++i)
                if (c_.layout->at(i) == Wall || c_.layout->at(i) == Stone)
                    board.set(i, c_.layout->at(i));
        } else {
            for (const auto& [tile, n] : {std::pair{Wall, c_.walls}, std::pair{Stone, c_.stones}})
                for (int k = 0; k < n; ++k)
                    board.set(randomCell(board, blank), tile);
        }
        for (int kind = 0; kind < 3; ++kind) {
            const auto tile = static_cast<TileCode>(BlockA + kind);
            for (int k = 0; k < c_.blocks[kind]; ++k) {
                // Up to 64 draws per block. If all of them touch a like block, tries reaches 64
                // and the whole board is given up; success on the last draw leaves it at 63.
                int tries = 0, at;
                do
                    at = randomCell(board, blank);
                while (hasLikeNeighbour(board, at, tile) && ++tries < 64);
                if (tries == 64)
                    return std::nullopt;
                board.set(at, tile);
            }
        }
        return board;
    }

    // One or two changes: a tile moved to an empty cell, or two unlike tiles swapped.
    std::optional<Board> changed(const Board& from) {
        for (int attempt = 0; attempt < 32; ++attempt) {
            Board board = from;
            const int changes = 1 + rng_.below(2);
            for (int k = 0; k < changes; ++k) {
                int cells[Board::kCells];
                int n = 0;
                for (int i = 0; i < Board::kCells; ++i)
                    if (movable(board.at(i)))
                        cells[n++] = i;
                const int a = cells[rng_.below(n)];
                if (rng_.below(100) < kLocalPercent) {
                    int near[4], m = 0;
                    const int col = a % Board::kSide;
                    for (const int to : {col > 0 ? a - 1 : -1, col < Board::kSide - 1 ? a + 1 : -1,
                                         a - Board::kSide, a + Board::kSide})
                        if (to >= 0 && to < Board::kCells && board.at(to) == Blank)
                            near[m++] = to;
                    if (m == 0)
                        continue;
                    const int to = near[rng_.below(m)];
                    board.set(to, board.at(a));
                    board.set(a, Blank);
                } else if (rng_.below(3) < 2) {
                    const int to = randomCell(board, blank);
                    if (to < 0)
                        continue;
                    board.set(to, board.at(a));
                    board.set(a, Blank);
                } else {
                    const int b = cells[rng_.below(n)];
                    const TileCode t = board.at(a);
                    board.set(a, board.at(b));
                    board.set(b, t);
                }
            }
            if (board != from && !likeBlocksTouch(board))
                return board;
        }
        return std::nullopt;
    }

    const GenerateConstraints& c_;
    Random rng_;
    std::optional<Board> current_;
    Score score_;
    int sinceBetter_ = 0;
    int kicks_ = 0; // since the last fresh board
    struct {
        int moves = 0;
        std::optional<GeneratedLevel> level;
    } nearest_;
    std::unordered_map<std::uint64_t, Score> remembered_;
    std::vector<std::vector<int>> routes_; // most useful first
};

// The seed mixed with everything that shapes a level, so that runs asking for different levels
// never walk the same boards: without it a seed gave near-copies at 14 and at 17 moves.
std::uint64_t runSeed(const GenerateConstraints& c, std::uint64_t seed) {
    std::uint64_t h = seed;
    const auto mix = [&h](std::uint64_t v) { h = Random(h ^ (v * 0x9E3779B97F4A7C15ULL)).next(); };
    mix(static_cast<std::uint64_t>(c.moves));
    for (const int n : c.blocks)
        mix(static_cast<std::uint64_t>(n));
    mix(c.uniqueShortest);
    mix(c.longest);
    if (c.layout) {
        Board fixed; // the template's blocks are not kept, only their numbers
        for (int i = 0; i < Board::kCells; ++i)
            if (!pairs(c.layout->at(i)))
                fixed.set(i, c.layout->at(i));
        mix(1);
        mix(boardHash(fixed));
    } else {
        mix(0);
        mix(static_cast<std::uint64_t>(c.walls));
        mix(static_cast<std::uint64_t>(c.stones));
    }
    return h;
}

// Gives each walker its own sequence from the one seed; walker + 1 keeps the multiplier from being
// zero for walker 0.
std::uint64_t walkerSeed(std::uint64_t seed, int walker) {
    Random mix(seed ^ (0xA0761D6478BD642FULL * static_cast<std::uint64_t>(walker + 1)));
    return mix.next();
}

} // namespace

GenerateResult generate(const GenerateConstraints& constraints, const GenerateOptions& options) {
    GenerateResult result;
    std::function<double()> clock = options.clock;
    if (!clock)
        clock = [] {
            return std::chrono::duration<double>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    const double start = clock();
    if (options.count <= 0 && !constraints.longest)
        return result;

    std::vector<Walker> walkers;
    walkers.reserve(kWalkers);
    for (int w = 0; w < kWalkers; ++w)
        walkers.emplace_back(constraints, walkerSeed(runSeed(constraints, options.seed), w));

    std::stop_source halt;
    std::stop_callback forward(options.stop, [&halt] { halt.request_stop(); });
    SolveOptions proof;
    proof.moveLimit = constraints.moves;
    proof.threads = 1;
    proof.memoryBudget = options.memoryBudget;
    proof.stop = halt.get_token();

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<int> steps(kWalkers, 0);
    std::vector<bool> running(kWalkers, false);
    std::vector<std::uint64_t> spent(kWalkers, 0);
    std::map<std::pair<std::uint64_t, int>, GeneratedLevel> pending; // by (work, walker)
    std::set<std::uint64_t> kept;
    std::uint64_t proofs = 0;
    bool finished = false;

    // Levels whose step every walker has passed can no longer be preceded by another.
    // With a budget of steps, walker w makes its share of them: the first ones one more.
    const auto quota = [&](int w) -> std::uint64_t {
        if (options.steps == 0)
            return ~std::uint64_t{0};
        return options.steps / kWalkers +
               (static_cast<std::uint64_t>(w) < options.steps % kWalkers);
    };
    const auto allSpent = [&] {
        for (int w = 0; w < kWalkers; ++w)
            if (static_cast<std::uint64_t>(steps[w]) < quota(w))
                return false;
        return true;
    };
    int record = 0;
    auto release = [&] {
        std::pair<std::uint64_t, int> done{~std::uint64_t{0}, 0};
        for (int w = 0; w < kWalkers; ++w)
            if (static_cast<std::uint64_t>(steps[w]) < quota(w))
                done = std::min(done, std::pair{spent[w], w});
        while (!pending.empty() && pending.begin()->first < done &&
               (constraints.longest || static_cast<int>(result.levels.size()) < options.count)) {
            GeneratedLevel level = std::move(pending.begin()->second);
            pending.erase(pending.begin());
            if (constraints.longest) {
                const int moves = static_cast<int>(level.solution.size());
                if (moves > record &&
                    (!constraints.uniqueShortest || level.shortestSolutions == 1)) {
                    record = moves;
                    result.levels.push_back(std::move(level));
                }
            } else if (kept.insert(boardHash(level.board)).second) {
                result.levels.push_back(std::move(level));
            }
        }
        const bool reached = constraints.longest
                                 ? record >= constraints.moves
                                 : static_cast<int>(result.levels.size()) >= options.count;
        if (reached || allSpent()) {
            finished = true;
            halt.request_stop();
        }
    };

    auto work = [&] {
        std::unique_lock lock(mutex);
        while (!finished && !halt.stop_requested()) {
            int w = -1;
            for (int i = 0; i < kWalkers; ++i)
                if (!running[i] && static_cast<std::uint64_t>(steps[i]) < quota(i) &&
                    (w < 0 || spent[i] < spent[w]))
                    w = i;
            if (w < 0) {
                wake.wait(lock);
                continue;
            }
            running[w] = true;
            const std::uint64_t began = spent[w];
            const std::uint64_t left = quota(w) - static_cast<std::uint64_t>(steps[w]);
            lock.unlock();
            // Steps one after another while they are cheap, so that a walker of small boards
            // does not spend its time on the lock; the levels keep the work they began at.
            std::vector<std::pair<std::uint64_t, GeneratedLevel>> found;
            std::uint64_t work = 0, made = 0, proved = 0;
            bool stopped = false;
            while (made < left && work < kChunkWork && found.empty()) {
                StepOutcome out = walkers[w].step(proof);
                if (out.stopped) {
                    stopped = true;
                    break;
                }
                if (out.level)
                    found.emplace_back(began + work, std::move(*out.level));
                ++made;
                work += out.work;
                proved += out.proved;
            }
            lock.lock();
            running[w] = false;
            if (stopped || halt.stop_requested())
                break;
            steps[w] += static_cast<int>(made);
            spent[w] += work;
            proofs += proved;
            for (auto& [at, level] : found)
                pending.emplace(std::pair{at, w}, std::move(level));
            release();
            wake.notify_all();
        }
        wake.notify_all();
    };

    const int threads =
        std::clamp(options.threads > 0 ? options.threads : availableCores(), 1, kWalkers);
    std::vector<std::jthread> pool;
    pool.reserve(threads);
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(work);

    std::size_t delivered = 0;
    double lastProgress = start;
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait_for(lock, std::chrono::milliseconds(10));
        std::vector<GeneratedLevel> fresh(result.levels.begin() + delivered, result.levels.end());
        delivered = result.levels.size();
        const std::uint64_t proved = proofs;
        const int found = static_cast<int>(delivered);
        const bool done = finished;
        lock.unlock();
        if (options.found)
            for (const GeneratedLevel& level : fresh)
                options.found(level);
        const double now = clock();
        if (options.progress && now - lastProgress >= 0.1) {
            lastProgress = now;
            options.progress({proved, found, now - start});
        }
        if (done)
            break;
        if (options.stop.stop_requested()) {
            result.end = GenerateEnd::Stopped;
            break;
        }
        if (options.timeLimit > 0 && now - start >= options.timeLimit) {
            result.end = GenerateEnd::TimeLimit;
            break;
        }
        lock.lock();
    }
    halt.request_stop();
    {
        std::lock_guard guard(mutex);
        finished = true;
        wake.notify_all();
    }
    pool.clear();
    // Released while this thread was looking at the clock.
    if (options.found)
        for (std::size_t i = delivered; i < result.levels.size(); ++i)
            options.found(result.levels[i]);
    result.proofs = proofs;
    if (result.levels.empty() && !constraints.longest)
        for (const Walker& walker : walkers)
            if (const auto& near = walker.nearest();
                near &&
                (!result.nearest || near->solution.size() > result.nearest->solution.size()))
                result.nearest = near;
    return result;
}

} // namespace quorvix
