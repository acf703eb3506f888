#include "generator.h"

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

std::uint64_t boardHash(const Board& board) {
    std::uint64_t h = 0x84222325CBF29CE4ULL;
    for (int i = 0; i < Board::kCells; ++i)
        h = (h ^ board.at(i)) * 0x100000001B3ULL;
    return h;
}

// How close a proved board came: the length of its shortest solution, -1 when none fits in
// the moves asked for or its proof gave up; then, when a single shortest solution is asked for
// and the length is right, the fewer shortest solutions the better.
struct Score {
    int moves = -1;
    std::uint64_t fewer = 0; // the count of shortest solutions, negated
    bool operator==(const Score&) const = default;
    auto operator<=>(const Score&) const = default;
};

struct StepOutcome {
    bool proved = false;
    bool stopped = false; // the run is ending: the step counts for nothing
    std::optional<GeneratedLevel> level;
};

class Walker {
  public:
    Walker(const GenerateConstraints& constraints, std::uint64_t seed)
        : c_(constraints), rng_(seed) {}

    StepOutcome step(const SolveOptions& base) {
        StepOutcome out;
        const bool fresh = !current_ || sinceBetter_ >= kPatience + std::max(0, score_.moves);
        std::optional<Board> candidate = fresh ? freshBoard() : changed(*current_);
        if (!candidate)
            return out;
        if (fresh) {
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
        } else {
            const SolveResult result = solve(*candidate, base);
            if (result.status == SolveStatus::GaveUp && result.reason == GiveUpReason::Stopped) {
                out.stopped = true;
                return out;
            }
            out.proved = true;
            if (result.solved()) {
                score.moves = static_cast<int>(result.moves.size());
                if (c_.uniqueShortest && (score.moves == c_.moves || c_.longest))
                    score.fewer = ~result.shortestSolutions;
                shortest = result.shortestSolutions;
            }
            solution = result.moves;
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
        if (!current_ || score >= score_) {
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

  private:
    bool movable(TileCode t) const { return pairs(t) || (!c_.layout && t != Blank); }

    int randomCell(const Board& board, bool (*want)(TileCode)) {
        int cells[Board::kCells];
        int n = 0;
        for (int i = 0; i < Board::kCells; ++i)
            if (want(board.at(i)))
                cells[n++] = i;
        return n ? cells[rng_.below(n)] : -1;
    }

    static bool blank(TileCode t) { return t == Blank; }

    static bool hasLikeNeighbour(const Board& board, int i, TileCode t) {
        const int col = i % Board::kSide;
        return (col > 0 && board.at(i - 1) == t) ||
               (col < Board::kSide - 1 && board.at(i + 1) == t) ||
               (i >= Board::kSide && board.at(i - Board::kSide) == t) ||
               (i + Board::kSide < Board::kCells && board.at(i + Board::kSide) == t);
    }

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
    std::unordered_map<std::uint64_t, Score> remembered_;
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
    std::map<std::pair<int, int>, GeneratedLevel> pending; // by (step, walker)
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
        int done = std::numeric_limits<int>::max();
        for (int w = 0; w < kWalkers; ++w)
            if (static_cast<std::uint64_t>(steps[w]) < quota(w))
                done = std::min(done, steps[w]);
        while (!pending.empty() && pending.begin()->first.first < done &&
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
                    (w < 0 || steps[i] < steps[w]))
                    w = i;
            if (w < 0) {
                wake.wait(lock);
                continue;
            }
            running[w] = true;
            const int step = steps[w];
            lock.unlock();
            StepOutcome out = walkers[w].step(proof);
            lock.lock();
            running[w] = false;
            if (out.stopped || halt.stop_requested())
                break;
            ++steps[w];
            proofs += out.proved;
            if (out.level)
                pending.emplace(std::pair{step, w}, std::move(*out.level));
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
    return result;
}

} // namespace quorvix
