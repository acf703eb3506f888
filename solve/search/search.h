#pragma once

// The breadth-first search behind solve(). Included by one translation unit per instruction
// set; everything here has internal linkage so the variants never mix.

#include "dead.h"
#include "engine.h"
#include "keys.h"
#include "memory.h"
#include "solver.h"
#include "state_table.h"

#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <stop_token>
#include <utility>
#include <vector>

namespace quorvix {
namespace {

// How far a search has got, kept up to date while it runs, so that a search that gives up
// still says what it proved.
struct Reached {
    int proven = 0;           // no cleared state within this many moves
    std::uint64_t states = 1; // the start and every state stored
};

// A solution found by following the marks, and how many there are.
struct Shortest {
    std::vector<int> moves;
    std::uint64_t count = 0; // saturating at 2^64 - 1
};

// The result of one breadth-first pass.
struct PassResult {
    int goal = -1;            // the depth of the first cleared state met, if any
    bool exhausted = false;   // no state left to expand before the limit
    std::uint64_t states = 1; // the start and every state stored
};

template <typename Key, bool kDepths> class Search {
  public:
    using Table = StateTable<Key, kDepths>;
    template <typename T> using List = std::vector<T, MeteredAllocator<T>>;

    Search(const TiltEngine& engine, const LoneBlockTest* dead, const SolveOptions& options,
           Meter& meter, int depthLimit, Reached& reached)
        : engine_(engine), dead_(dead), options_(options), meter_(meter), limit_(depthLimit),
          reached_(reached), tables_(kPartitions) {
        // Tables start at different sizes, so that they do not all grow at the same moment:
        // their fill spreads out instead of sawing up and down together.
        for (std::size_t p = 0; p < kPartitions; ++p) {
            tables_[p].setStop(options.stop);
            tables_[p].setInitialGroups(static_cast<std::size_t>(
                256.0 / Table::kGroup *
                    std::pow(1.0 + Table::kGrowNum / 8.0, static_cast<double>(p) / kPartitions) +
                0.5));
            current_.push_back({List<Key>(MeteredAllocator<Key>(&meter))});
            next_.push_back({List<Key>(MeteredAllocator<Key>(&meter))});
        }
    }

    // Breadth first from `start` (reached by `last`, 0 for none) through depth `limit_`.
    // With kDepths, stores the depth of every state.
    PassResult run(const Position& start, int last) {
        PassResult result;
        lastProgress_ = std::chrono::steady_clock::now();
        if (limit_ <= 0)
            return result;
        // The start: its board need not be settled, so a child that equals it is still
        // expanded.
        Buffers& own = buffers_.local();
        for (int d = 1; d <= 4; ++d) {
            if (d == last)
                continue;
            const Position child = engine_.tilt(start, d);
            if (TiltEngine::cleared(child)) {
                result.goal = 1;
                return result;
            }
            if (dead_ && dead_->dead(child))
                continue;
            push(own, Key::of(child, d), false);
        }
        reached_.proven = 1;
        insertAll(1);
        progress(1, true);
        for (int depth = 1; depth < limit_; ++depth) {
            std::swap(current_, next_);
            for (auto& part : next_)
                part.keys.clear();
            if (frontier() == 0) {
                result.exhausted = true;
                break;
            }
            const std::uint64_t before = totalStates();
            if (expandLayer(depth)) {
                result.goal = depth + 1;
                result.states = 1 + before;
                return result;
            }
            reached_.proven = depth + 1;
            progress(depth + 1, true);
        }
        result.states = 1 + totalStates();
        reached_.proven = limit_;
        return result;
    }

    // The first shortest solution in move order and the number of shortest solutions, for a
    // search that kept depths through goal - 1. Going back from the goal one depth at a time,
    // every state of that depth counts its ways to the goal, the sum over its children one
    // depth on, all tables in parallel; a state with any is marked. Then the moves follow the
    // first marked child from the start.
    Shortest shortest(const Position& start, int last, int goal) {
        for (std::size_t p = 0; p < kPartitions; ++p) {
            above_.emplace_back(MeteredAllocator<Tally>(&meter_));
            here_.emplace_back(MeteredAllocator<Tally>(&meter_));
        }
        const auto eachTable = [](auto&& f) {
            tbb::parallel_for(tbb::blocked_range<std::size_t>(0, kPartitions, 1),
                              [&](const tbb::blocked_range<std::size_t>& range) {
                                  for (std::size_t p = range.begin(); p != range.end(); ++p)
                                      f(p);
                              });
        };
        for (int depth = goal - 1; depth >= 1; --depth) {
            eachTable([&](std::size_t p) { countWays(p, depth, goal); });
            // Marked only now: while counting, other tables read these states' depths.
            eachTable([&](std::size_t p) {
                for (const Tally& t : here_[p])
                    tables_[p].depthAt(t.slot) |= kLeads;
            });
            std::swap(above_, here_);
            checkStop();
        }
        Shortest out;
        for (int d = 1; d <= 4; ++d)
            if (d != last)
                out.count = addWays(out.count, ways(engine_.tilt(start, d), d, 1, goal));
        Position p = start;
        for (int depth = 0; depth < goal; ++depth) {
            for (int d = 1; d <= 4; ++d) {
                if (d == last)
                    continue;
                const Position child = engine_.tilt(p, d);
                if (leads(child, d, depth + 1, goal)) {
                    out.moves.push_back(d);
                    p = child;
                    last = d;
                    break;
                }
            }
        }
        return out;
    }

  private:
    // Marks a state of the goal's way; its depth is below this bit.
    static constexpr Depth kLeads = 0x8000;

    // The ways to the goal of one marked state, by its slot in its table.
    struct Tally {
        std::size_t slot;
        std::uint64_t ways;
    };

    static std::uint64_t addWays(std::uint64_t a, std::uint64_t b) {
        std::uint64_t sum;
        return __builtin_add_overflow(a, b, &sum) ? ~std::uint64_t{0} : sum;
    }

    // Whether the state reached by `d` at `depth` lies on a shortest way to the goal, once
    // that depth is marked.
    bool leads(const Position& child, int d, int depth, int goal) const {
        if (depth == goal)
            return TiltEngine::cleared(child);
        if (TiltEngine::cleared(child))
            return false;
        const Key key = Key::of(child, d);
        const std::uint64_t hash = hashOf(key);
        const Depth* mark = tables_[partitionOf(hash)].find(key, hash);
        return mark && *mark == (static_cast<Depth>(depth) | kLeads);
    }

    // The shortest ways to the goal from the state reached by `d` at `depth`, while the counts
    // of that depth are in above_.
    std::uint64_t ways(const Position& child, int d, int depth, int goal) const {
        if (depth == goal)
            return TiltEngine::cleared(child) ? 1 : 0;
        if (TiltEngine::cleared(child))
            return 0;
        const Key key = Key::of(child, d);
        const std::uint64_t hash = hashOf(key);
        const std::size_t p = partitionOf(hash);
        const Depth* at = tables_[p].find(key, hash);
        // Only a marked state has ways, and then it has a tally.
        if (!at || *at != (static_cast<Depth>(depth) | kLeads))
            return 0;
        const std::size_t slot = tables_[p].slotOf(at);
        const List<Tally>& counted = above_[p];
        const auto it = std::lower_bound(counted.begin(), counted.end(), slot,
                                         [](const Tally& t, std::size_t s) { return t.slot < s; });
        return it != counted.end() && it->slot == slot ? it->ways : 0;
    }

    void countWays(std::size_t p, int depth, int goal) {
        List<Tally>& counted = here_[p];
        counted.clear();
        tables_[p].forEachAt(static_cast<Depth>(depth), [&](const Key& key, std::size_t slot) {
            const Position pos = key.position();
            const int from = key.last();
            std::uint64_t total = 0;
            for (int d = 1; d <= 4; ++d)
                if (d != from)
                    total = addWays(total, ways(engine_.tilt(pos, d), d, depth + 1, goal));
            if (total)
                counted.push_back({slot, total});
        });
    }

    // A child and its table hash, bit 0 set when it is not to be expanded.
    struct Child {
        Key key;
        std::uint64_t hashQuiet;
    };
    // One thread's children of the chunk being expanded, by the table they go to.
    struct Buffers {
        std::vector<List<Child>> parts;
    };

    std::uint64_t totalStates() const {
        std::uint64_t n = 0;
        for (const auto& t : tables_)
            n += t.size();
        return n;
    }

    std::uint64_t frontier() const {
        std::uint64_t n = 0;
        for (const auto& part : current_)
            n += part.keys.size();
        return n;
    }

    void push(Buffers& b, const Key& key, bool quiet) {
        if (b.parts.empty()) {
            b.parts.reserve(kPartitions);
            for (std::size_t p = 0; p < kPartitions; ++p)
                b.parts.emplace_back(MeteredAllocator<Child>(&meter_));
        }
        const std::uint64_t hash = hashOf(key);
        b.parts[partitionOf(hash)].push_back({key, hash | (quiet ? 1 : 0)});
    }

    void checkStop() const {
        if (options_.stop.stop_requested())
            throw Stopped{};
    }

    void progress(int depth, bool force) {
        if (!options_.progress)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - lastProgress_ < std::chrono::milliseconds(100))
            return;
        lastProgress_ = now;
        options_.progress(SolveProgress{depth, 1 + totalStates(), meter_.used()});
    }

    // Expands every state of the current layer, a chunk at a time: the chunk's states are
    // expanded in parallel into per-thread buffers sorted by table, then every table takes
    // its children, in parallel. Answers true when a child is cleared.
    bool expandLayer(int depth) {
        // Children of one chunk take at most about a 32nd of the memory in use.
        const std::size_t bufferBytes = std::clamp<std::size_t>(
            meter_.used() / 32, std::size_t{4} << 20, std::size_t{64} << 20);
        const std::size_t chunk = std::max<std::size_t>(4096, bufferBytes / (3 * sizeof(Child)));
        for (std::size_t p = 0; p < kPartitions; ++p) {
            List<Key>& part = current_[p].keys;
            for (std::size_t first = 0; first < part.size(); first += chunk) {
                // Chunks stay within one table's list; a list shorter than a chunk is one.
                const std::size_t last = std::min(part.size(), first + chunk);
                std::atomic<bool> cleared{false};
                tbb::parallel_for(tbb::blocked_range<std::size_t>(first, last, 256),
                                  [&](const tbb::blocked_range<std::size_t>& range) {
                                      if (cleared)
                                          return;
                                      if (expand(part, range.begin(), range.end()))
                                          cleared = true;
                                  });
                if (cleared)
                    return true;
                checkStop();
                pending_ += last - first;
                if (pending_ >= chunk) {
                    pending_ = 0;
                    insertAll(depth + 1);
                    progress(reached_.proven, false);
                }
            }
            // Done with: its memory goes back at once.
            List<Key>(MeteredAllocator<Key>(&meter_)).swap(part);
        }
        if (pending_) {
            pending_ = 0;
            insertAll(depth + 1);
        }
        return false;
    }

    bool expand(const List<Key>& parents, std::size_t first, std::size_t last) {
        Buffers& own = buffers_.local();
        for (std::size_t i = first; i < last; ++i) {
            if (((i - first) & 255) == 255)
                checkStop();
            const Key& parent = parents[i];
            const Position pos = parent.position();
            const int from = parent.last();
            for (int d = 1; d <= 4; ++d) {
                if (d == from)
                    continue;
                const Position child = engine_.tilt(pos, d);
                if (TiltEngine::cleared(child))
                    return true;
                if (dead_ && dead_->dead(child))
                    continue;
                // A tilt that moved nothing is a state of its own, but it is never expanded:
                // its board is settled in the parent's direction too, so each of its children
                // is the parent or one of the parent's other children, all met already.
                push(own, Key::of(child, d), child == pos);
            }
        }
        return false;
    }

    // Every table takes the children sorted to it; new ones that are to be expanded join
    // the next layer.
    void insertAll(int childDepth) {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, kPartitions, 1),
                          [&](const tbb::blocked_range<std::size_t>& range) {
                              for (std::size_t p = range.begin(); p != range.end(); ++p)
                                  insertInto(p, childDepth);
                          });
        for (auto& b : buffers_)
            for (auto& part : b.parts)
                part.clear();
        if (!kDepths)
            reached_.states = 1 + totalStates();
    }

    void insertInto(std::size_t p, int childDepth) {
        Table& table = tables_[p];
        List<Key>& next = next_[p].keys;
        // Control bytes are fetched this many children ahead, keys half as many.
        constexpr std::size_t kAhead = 16, kKeyAhead = 8;
        std::uint32_t sinceCheck = 0;
        for (auto& b : buffers_) {
            if (b.parts.empty())
                continue;
            const auto& part = b.parts[p];
            const std::size_t n = part.size();
            const Child* children = part.data();
            for (std::size_t j = 0; j < std::min(kAhead, n); ++j)
                table.prefetchControl(children[j].hashQuiet);
            for (std::size_t j = 0; j < std::min(kKeyAhead, n); ++j)
                table.prefetchKey(children[j].hashQuiet & ~std::uint64_t{1});
            for (std::size_t i = 0; i < n; ++i) {
                if (i + kAhead < n)
                    table.prefetchControl(children[i + kAhead].hashQuiet);
                if (i + kKeyAhead < n)
                    table.prefetchKey(children[i + kKeyAhead].hashQuiet & ~std::uint64_t{1});
                if (++sinceCheck == 4096) {
                    sinceCheck = 0;
                    checkStop();
                }
                const Child& c = children[i];
                if (table.insert(c.key, c.hashQuiet & ~std::uint64_t{1},
                                 static_cast<Depth>(childDepth), meter_) &&
                    !(c.hashQuiet & 1))
                    next.push_back(c.key);
            }
        }
    }

    const TiltEngine& engine_;
    const LoneBlockTest* dead_;
    const SolveOptions& options_;
    Meter& meter_;
    int limit_;
    Reached& reached_;
    std::vector<Table> tables_;
    // The states to expand at this depth, and the new ones for the next, by table.
    struct alignas(64) Lane {
        List<Key> keys;
    };
    std::vector<Lane> current_, next_;
    // While counting: the ways of the states one depth on, and of this depth, by table.
    std::vector<List<Tally>> above_, here_;
    std::size_t pending_ = 0; // parents expanded since the children were last entered
    tbb::enumerable_thread_specific<Buffers> buffers_;
    std::chrono::steady_clock::time_point lastProgress_;
};

// A first pass without depths answers whether and how soon the board clears, which for an
// unsolvable level is the whole work. A solved one is searched again to one short of its goal
// depth, this time keeping depths, and the moves are read from that.
template <typename Key>
SolveResult solveKeyed(const TiltEngine& engine, const LoneBlockTest* dead,
                       const SolveOptions& options, Meter& meter, Reached& reached) {
    SolveResult result;
    const int limit = options.moveLimit;
    PassResult first;
    {
        Search<Key, false> search(engine, dead, options, meter, limit, reached);
        first = search.run(engine.start(), options.lastDirection);
    }
    result.states = first.states;
    if (first.goal < 0) {
        result.status = SolveStatus::Unsolvable;
        result.exhausted = first.exhausted;
        result.provenDepth = std::max(0, limit);
        return result;
    }
    result.provenDepth = reached.proven = first.goal - 1;
    reached.states = first.states;
    Reached again;
    Search<Key, true> search(engine, dead, options, meter, first.goal - 1, again);
    search.run(engine.start(), options.lastDirection);
    Shortest found = search.shortest(engine.start(), options.lastDirection, first.goal);
    result.moves = std::move(found.moves);
    result.shortestSolutions = found.count;
    result.status = SolveStatus::Solved;
    return result;
}

inline SolveResult gaveUp(GiveUpReason reason, const Reached& reached) {
    SolveResult result;
    result.status = SolveStatus::GaveUp;
    result.reason = reason;
    result.provenDepth = reached.proven;
    result.states = reached.states;
    return result;
}

// For a board that needs a search: solve() has answered the others already.
inline SolveResult solveWith(const Board& board, const SolveOptions& options) {
    SolveResult result;
    Meter meter(options.memoryBudget);
    const TiltEngine engine(board);
    const Position start = engine.start();
    const LoneBlockTest dead(engine.walls(), start);
    const LoneBlockTest* test = options.pruneDead ? &dead : nullptr;
    const int threads = options.threads > 0 ? options.threads : availableCores();
    Reached reached;
    try {
        tbb::task_arena arena(threads);
        arena.execute([&] {
            if (TiltEngine::tiles(start) <= PackedKey::kMaxTiles)
                result = solveKeyed<PackedKey>(engine, test, options, meter, reached);
            else
                result = solveKeyed<FullKey>(engine, test, options, meter, reached);
        });
    } catch (const Stopped&) {
        result = gaveUp(GiveUpReason::Stopped, reached);
    } catch (const std::bad_alloc&) {
        result = gaveUp(GiveUpReason::MemoryBudget, reached);
    }
    result.peakBytes = meter.peak();
    return result;
}

} // namespace
} // namespace quorvix
