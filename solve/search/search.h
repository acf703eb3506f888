#pragma once

// The breadth-first search behind solve(). Included by one translation unit per instruction
// set; everything here has internal linkage so the variants never mix.

#include "bucket_table.h"
#include "child_pool.h"
#include "dead.h"
#include "direction.h"
#include "engine.h"
#include "keys.h"
#include "memory.h"
#include "solver.h"
#include "state_table.h"

#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvix {
namespace {

// A search on one thread starts with one table, which doubles as it grows, and spreads its
// states over kPartitions tables once it holds this many: a small search is over before it
// would gain from them, a large one enters each chunk's children table by table, which keeps
// the table being filled in the caches and its pages in the TLB.
constexpr std::size_t kSplitStates = std::size_t{1} << 16;
// The states the one table of a search on one thread takes before it first grows.
constexpr std::size_t kFirstStates = 2048;
// Groups of 16 slots up to which each of the kPartitions tables doubles.
constexpr double kDoublingGroups = 1024;

// A layer as wide as an eighth of the states stored, in a search of this many states or more,
// is left in the tables instead of being listed: each table's share is picked out of its slots
// by depth when its turn comes. On the widest layers of a solved level the list would cost
// another 16 bytes a state of the layer when memory peaks.
constexpr std::uint64_t kScanFromStates = kSplitStates;

// A layer's list of states up to this size keeps its memory for the next use.
constexpr std::size_t kKeptListBytes = std::size_t{256} << 10;

// How far a search has got, kept up to date while it runs, so that a search that gives up
// still says what it proved.
struct Reached {
    int proven = 0;           // no cleared state within this many moves
    std::uint64_t states = 1; // the start and every state stored
};

// A solution found by following the marks, and how many there are.
struct Shortest {
    std::vector<int> moves;
    std::vector<std::uint8_t> leading; // see SolveResult::leadingTilts
    std::uint64_t count = 0;           // saturating at 2^64 - 1
};

// The result of one breadth-first pass.
struct PassResult {
    int goal = -1;            // the depth of the first cleared state met, if any
    bool exhausted = false;   // no state left to expand before the limit
    std::uint64_t states = 1; // the start and every state stored
};

// kHashed: the children wait in the buffers with their hash (on one thread, where the buffers
// stay small beside the tables), or as bare keys, the hash made again when they are entered.
template <typename Key, typename Depth, typename Table, bool kHashed> class Search {
  public:
    template <typename T> using List = std::vector<T, MeteredAllocator<T>>;

    Search(const TiltEngine& engine, const LoneBlockTest* dead, const SolveOptions& options,
           Meter& meter, int depthLimit, Reached& reached, std::size_t threads)
        : engine_(engine), dead_(dead), options_(options), meter_(meter), limit_(depthLimit),
          reached_(reached), threads_(threads), parts_(threads == 1 ? 1 : kPartitions),
          partMask_(parts_ - 1), tables_(parts_) {
        for (std::size_t p = 0; p < parts_; ++p) {
            for (int o = 0; o < kOrders; ++o) {
                current_.push_back(Lane{MeteredList<Key>(meter)});
                next_.push_back(Lane{MeteredList<Key>(meter)});
            }
        }
        setUpTables(tables_);
    }

    void setUpTables(std::vector<Table>& tables) {
        for (Table& t : tables)
            t.setStop(options_.stop);
        if (tables.size() == 1) {
            tables[0].setStaggeredGroups(2 * kSplitStates / 16);
            // The live check's levels mostly fit at once: no growing, and the block comes back
            // from the last search.
            tables[0].reserve(kFirstStates, meter_);
            return;
        }
        // Tables double up to a megabyte or so, all of them together about what a table a
        // quarter larger costs; past that they take different sizes, so that they do not all
        // grow at the same moment: their fill spreads out instead of sawing up and down
        // together. Each grows in address space of its own from the start.
        for (std::size_t p = 0; p < tables.size(); ++p) {
            tables[p].setGrowable();
            tables[p].setStaggeredGroups(static_cast<std::size_t>(
                kDoublingGroups *
                    std::pow(1.0 + Table::kGrowNum / 8.0, static_cast<double>(p) / kPartitions) +
                0.5));
        }
    }

    // From one table to kPartitions, between two depths: every state moves to its own table,
    // and the layer to expand is split the same way.
    void split() {
        std::vector<Table> tables(kPartitions);
        setUpTables(tables);
        for (Table& t : tables)
            t.reserve(tables_[0].size() / kPartitions * 5 / 4, meter_);
        tables_[0].forEachEntry([&](const Key& key, Depth depth) {
            const std::uint64_t hash = hashOf(key);
            tables[partitionOf(hash)].insert(key, hash, depth, meter_);
        });
        tables_.swap(tables);
        tables.clear();
        std::vector<Lane> current;
        for (std::size_t i = 0; i < kOrders * kPartitions; ++i) {
            current.push_back(Lane{MeteredList<Key>(meter_)});
            if (i >= kOrders)
                next_.push_back(Lane{MeteredList<Key>(meter_)});
        }
        for (int o = 0; o < kOrders; ++o)
            for (const Key& key : current_[o].keys)
                current[o * kPartitions + partitionOf(hashOf(key))].keys.push_back(key);
        current_.swap(current);
        for (std::size_t i = 0; i < current_.size(); ++i)
            currentCount_[i] = current_[i].keys.size();
        parts_ = kPartitions;
        partMask_ = kPartitions - 1;
    }

    // Breadth first from `start` (reached by `last`, 0 for none) through depth `limit_`,
    // storing the depth of every state.
    PassResult run(const Position& start, int last) {
        PassResult result;
        lastProgress_ = std::chrono::steady_clock::now();
        if (limit_ <= 0)
            return result;
        // The start: its board need not be settled, so a child that equals it is still
        // expanded.
        pool_.reserve(1, threads_, parts_, meter_);
        Buffers& own = local();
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
            push(own, Key::of(child, d));
        }
        reached_.proven = 1;
        insertAll(1);
        progress(1, true);
        for (int depth = 1; depth < limit_; ++depth) {
            std::swap(current_, next_);
            for (auto& part : next_)
                part.keys.clear();
            currentCount_ = nextCount_;
            nextCount_ = {};
            scanCurrent_ = scanNext_;
            if (parts_ == 1 && totalStates() >= kSplitStates)
                split();
            if (frontier() == 0) {
                result.exhausted = true;
                break;
            }
            const std::uint64_t before = totalStates();
            if constexpr (Table::kScannable)
                scanNext_ = parts_ > 1 && before >= kScanFromStates && frontier() * 8 >= before;
            if (expandLayer(depth)) {
                result.goal = depth + 1;
                result.states = 1 + before;
                dropLayers();
                return result;
            }
            reached_.proven = depth + 1;
            progress(depth + 1, true);
        }
        result.states = 1 + totalStates();
        reached_.proven = limit_;
        return result;
    }

    // The first shortest solution in move order and the number of shortest solutions, after a
    // run that met the goal. Going back from the goal one depth at a time, every state of that
    // depth counts its ways to the goal, the sum over its children one depth on, all tables in
    // parallel; a state with any is marked, and the counted ones go into a small set that the
    // next depth looks its children up in. Then the moves follow the first marked child from
    // the start.
    Shortest shortest(const Position& start, int last, int goal) {
        eachTable([&](std::size_t p) { tables_[p].freeze(meter_); }, totalStates());
        std::vector<List<Tally>> counted;
        for (std::size_t p = 0; p < parts_; ++p)
            counted.emplace_back(MeteredAllocator<Tally>(&meter_));
        WaysSet above(meter_);
        const std::uint64_t states = totalStates();
        // The states each table may gather: half of what the search gave back at the goal,
        // shared by the tables, the other half left for the counted states; none on more than
        // kGatheringThreads threads.
        const std::size_t given = meter_.peak() - meter_.used();
        const std::size_t room =
            threads_ > kGatheringThreads ? 0 : given / 2 / sizeof(Gathered) / parts_;
        std::vector<Gathering> gathered(parts_);
        if (room)
            eachTable(
                [&](std::size_t p) {
                    gathered[p].counts.assign(static_cast<std::size_t>(goal), 0);
                    tables_[p].countDepths(gathered[p].counts);
                },
                states);
        for (int depth = goal - 1; depth >= 1; --depth) {
            eachTable(
                [&](std::size_t p) {
                    countWays(p, depth, goal, above, room, gathered[p], counted[p]);
                },
                states);
            // Marked once the depth is counted: counting scans the depths a mark changes.
            for (std::size_t p = 0; p < parts_; ++p)
                for (const Tally& t : counted[p])
                    tables_[p].markAt(t.slot, kLeads);
            above.fill(counted);
            checkStop();
        }
        Shortest out;
        for (int d = 1; d <= 4; ++d)
            if (d != last)
                out.count = addWays(out.count, ways(engine_.tilt(start, d), d, 1, goal, above));
        // Every tilt of each step is looked up, not only up to the first that leads: the others
        // that lead are what a count of the traps along this solution needs, a few look-ups
        // here against a search of their own each.
        Position p = start;
        for (int depth = 0; depth < goal; ++depth) {
            std::uint8_t leading = 0;
            Position next;
            for (int d = 1; d <= 4; ++d) {
                if (d == last)
                    continue;
                const Position child = engine_.tilt(p, d);
                if (leads(child, d, depth + 1, goal)) {
                    if (!leading)
                        next = child;
                    leading |= static_cast<std::uint8_t>(1u << d);
                }
            }
            if (!leading)
                break;
            const int chosen = std::countr_zero(static_cast<unsigned>(leading));
            out.moves.push_back(chosen);
            out.leading.push_back(leading);
            p = next;
            last = chosen;
        }
        return out;
    }

  private:
    // Marks a state of the goal's way; its depth is below this bit.
    static constexpr Depth kLeads = Depth(1) << (8 * sizeof(Depth) - 1);

    // A marked state, its slot in its table and its ways to the goal.
    struct Tally {
        Key key;
        std::size_t slot;
        std::uint64_t ways;
    };

    static std::uint64_t addWays(std::uint64_t a, std::uint64_t b) {
        std::uint64_t sum;
        return __builtin_add_overflow(a, b, &sum) ? ~std::uint64_t{0} : sum;
    }

    // The marked states of one depth with their ways, open addressing at most half full: a
    // shortest way passes few states, so this stays small beside the tables and in cache.
    class WaysSet {
      public:
        explicit WaysSet(Meter& meter) : slots_(MeteredAllocator<Slot>(&meter)) {}

        void fill(const std::vector<List<Tally>>& counted) {
            std::size_t n = 0;
            for (const auto& part : counted)
                n += part.size();
            slots_.clear();
            slots_.resize(std::bit_ceil(std::max<std::size_t>(16, 2 * n)));
            mask_ = slots_.size() - 1;
            shapes_ = {};
            for (const auto& part : counted)
                for (const Tally& t : part) {
                    Shapes& shapes = shapes_[t.key.last()];
                    if (shapes.count < kShapes)
                        shapes.lines[shapes.count] = lineCounts(t.key.last(), t.key.occupied());
                    ++shapes.count;
                    std::size_t i = spot(t.key);
                    while (slots_[i].ways)
                        i = (i + 1) & mask_;
                    slots_[i] = {t.key, t.ways};
                }
        }

        // Whether a tilt `d` of a state with the loose tiles `occupied` may lead to a state in
        // the set. A tile never leaves its row in a tilt left or right, nor its column in one
        // up or down, and tiles only vanish: every line of the child holds at most the tiles
        // it held. Most tilts need not be made at all.
        bool mayReach(int d, std::uint64_t occupied) const {
            const Shapes& shapes = shapes_[d];
            if (shapes.count == 0)
                return false;
            if (shapes.count > kShapes)
                return true;
            constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
            const std::uint64_t have = lineCounts(d, occupied) | kHigh;
            for (std::size_t i = 0; i < shapes.count; ++i)
                if (((have - shapes.lines[i]) & kHigh) == kHigh) // no line holds more
                    return true;
            return false;
        }

        std::uint64_t find(const Key& key) const {
            if (slots_.empty())
                return 0;
            for (std::size_t i = spot(key);; i = (i + 1) & mask_) {
                const Slot& s = slots_[i];
                if (!s.ways || s.key == key)
                    return s.ways;
            }
        }

      private:
        struct Slot {
            Key key{};
            std::uint64_t ways = 0; // 0: free
        };
        std::size_t spot(const Key& key) const { return (hashOf(key) >> 7) & mask_; }

        std::vector<Slot, MeteredAllocator<Slot>> slots_;
        std::size_t mask_ = 0;
        // The tiles in each row (left, right) or column (up, down), a byte each.
        static std::uint64_t lineCounts(int d, std::uint64_t occupied) {
            if (d <= 2) // byte r is row r
                return engine_detail::rowCounts(occupied);
            std::uint64_t lines = 0;
            for (int c = 0; c < 8; ++c)
                lines |= static_cast<std::uint64_t>(
                             std::popcount(occupied & (engine_detail::kColumn0 << c)))
                         << (8 * c);
            return lines;
        }

        // The states of the set by the direction that reached them: their line counts, while
        // there are few enough to compare one by one.
        static constexpr std::size_t kShapes = 8;
        struct Shapes {
            std::size_t count = 0;
            std::array<std::uint64_t, kShapes> lines{};
        };
        std::array<Shapes, 5> shapes_{};
    };

    // Whether the state reached by `d` at `depth` lies on a shortest way to the goal, once
    // that depth is marked.
    bool leads(const Position& child, int d, int depth, int goal) const {
        if (depth == goal)
            return TiltEngine::cleared(child);
        if (TiltEngine::cleared(child))
            return false;
        const Key key = Key::of(child, d);
        const std::uint64_t hash = hashOf(key);
        return tables_[partOf(hash)].depthOf(key, hash) == (depth | kLeads);
    }

    // The shortest ways to the goal from the state reached by `d` at `depth`, with the marked
    // states of that depth in `above`. Only a state met at that depth can be in it, so the
    // tables need no look-up.
    static std::uint64_t ways(const Position& child, int d, int depth, int goal,
                              const WaysSet& above) {
        if (depth == goal)
            return TiltEngine::cleared(child) ? 1 : 0;
        return above.find(Key::of(child, d));
    }

    // A table's states of a few depths, gathered in one pass for the count, which takes the
    // depths one at a time: a pass for each depth would find its keys one or two to a page,
    // spread over the whole table, where a pass for several finds more of them on each page.
    struct Gathered {
        Key key;
        std::size_t slot;
    };
    struct Gathering {
        int lo = 1, hi = 0;              // the depths gathered
        bool direct = false;             // the depth alone has more states than room: none gathered
        MeteredArray<Gathered> states;   // made at the first gathering, for the most one holds
        std::vector<std::size_t> start;  // where each depth's states start, and where they end
        std::vector<std::size_t> counts; // the table's states of every depth
    };
    // Up to this many threads: on more, the tables' passes of one depth run side by side, their
    // fetches overlap already, and gathering costs more than it saves.
    static constexpr std::size_t kGatheringThreads = 4;

    // Gathers table p's states from `depth` down, as many depths as `room` states hold.
    void gather(std::size_t p, int depth, std::size_t room, Gathering& g) {
        g.lo = g.hi = depth;
        std::size_t n = g.counts[static_cast<std::size_t>(depth)];
        g.direct = n > room;
        if (g.direct)
            return;
        while (g.lo > 1 && n + g.counts[static_cast<std::size_t>(g.lo - 1)] <= room)
            n += g.counts[static_cast<std::size_t>(--g.lo)];
        g.start.assign(static_cast<std::size_t>(depth - g.lo + 2), 0);
        for (int d = g.lo; d <= depth; ++d)
            g.start[static_cast<std::size_t>(d - g.lo + 1)] =
                g.start[static_cast<std::size_t>(d - g.lo)] + g.counts[static_cast<std::size_t>(d)];
        // Room once, for every batch: an array that grew batch by batch would be made afresh on
        // every thread at once, its pages faulted in again. Each state is written once, by the
        // pass below.
        if (n && !g.states.data())
            g.states.allocate(std::min<std::size_t>(room, tables_[p].size()), meter_);
        std::vector<std::size_t> at(g.start.begin(), g.start.end() - 1);
        tables_[p].forEachIn(static_cast<Depth>(g.lo), static_cast<Depth>(depth),
                             [&](const Key& key, std::size_t slot, int d) {
                                 g.states[at[static_cast<std::size_t>(d - g.lo)]++] = {key, slot};
                             });
    }

    void countWays(std::size_t p, int depth, int goal, const WaysSet& above, std::size_t room,
                   Gathering& g, List<Tally>& out) {
        out.clear();
        std::uint32_t sinceCheck = 0;
        // One move short of the goal, the tilts that cannot clear the board are left out;
        // before, those that cannot reach a counted state.
        const bool lastMove = depth + 1 == goal;
        const auto count = [&](const Key& key, std::size_t slot) {
            if (++sinceCheck == 4096) {
                sinceCheck = 0;
                checkStop();
            }
            const int from = key.last();
            Position pos;
            if (lastMove)
                pos = key.position();
            const std::uint64_t occupied = key.occupied();
            unsigned tilts = 0;
            for (int d = 1; d <= 4; ++d)
                if (d != from &&
                    (lastMove ? TiltEngine::mayClear(pos, d) : above.mayReach(d, occupied)))
                    tilts |= 1u << d;
            if (!tilts)
                return;
            if (!lastMove)
                pos = key.position();
            std::uint64_t total = 0;
            for (int d = 1; d <= 4; ++d)
                if (tilts & (1u << d))
                    total = addWays(total, ways(engine_.tilt(pos, d), d, depth + 1, goal, above));
            if (total)
                out.push_back({key, slot, total});
        };
        if (room && (depth < g.lo || depth > g.hi))
            gather(p, depth, room, g);
        if (!room || g.direct) {
            tables_[p].forEachIn(static_cast<Depth>(depth), static_cast<Depth>(depth),
                                 [&](const Key& key, std::size_t slot, int) { count(key, slot); });
            return;
        }
        const std::size_t i = static_cast<std::size_t>(depth - g.lo);
        for (std::size_t j = g.start[i]; j < g.start[i + 1]; ++j)
            count(g.states[j].key, g.states[j].slot);
    }

    // A child with its hash; on several threads the key alone, which makes the buffers a
    // third smaller for a few instructions a child.
    struct HashedChild {
        Key key;
        std::uint64_t hash;
    };
    using Child = std::conditional_t<kHashed, HashedChild, Key>;
    static const Key& keyOf(const Child& c) {
        if constexpr (kHashed)
            return c.key;
        else
            return c;
    }
    static std::uint64_t hashOfChild(const Child& c) {
        if constexpr (kHashed)
            return c.hash;
        else
            return hashOf(c);
    }
    // One thread's children of the chunk being expanded, by the table they go to.
    struct Buffers {
        typename ChildPool<Child>::Chains chains;
    };

    std::uint64_t totalStates() const {
        std::uint64_t n = 0;
        for (const auto& t : tables_)
            n += t.size();
        return n;
    }

    std::uint64_t frontier() const {
        std::uint64_t n = 0;
        for (const std::size_t c : currentCount_)
            n += c;
        return n;
    }

    [[gnu::always_inline]] void push(Buffers& b, const Key& key) {
        const std::uint64_t hash = hashOf(key);
        if constexpr (kHashed)
            pool_.push(b.chains, partOf(hash), Child{key, hash});
        else
            pool_.push(b.chains, partOf(hash), key);
    }

    std::size_t partOf(std::uint64_t hash) const { return partitionOf(hash) & partMask_; }

    // The calling thread's buffers; one thread keeps its own outside the thread-specific set.
    Buffers& local() { return threads_ == 1 ? serial_ : buffers_.local(); }
    template <typename F> void eachBuffers(F&& f) {
        f(serial_);
        for (auto& b : buffers_)
            f(b);
    }

    // Calls f(i) for every i in [first, last), on all threads when `parallel` and there is more
    // than one.
    template <typename F>
    void eachIndex(std::size_t first, std::size_t last, bool parallel, F&& f) {
        if (threads_ == 1 || !parallel) {
            for (std::size_t i = first; i < last; ++i)
                f(i);
            return;
        }
        tbb::parallel_for(tbb::blocked_range<std::size_t>(first, last, 1),
                          [&](const tbb::blocked_range<std::size_t>& range) {
                              for (std::size_t i = range.begin(); i != range.end(); ++i)
                                  f(i);
                          });
    }

    // Calls f(p) for every table, on all threads when there is `work` enough for them.
    template <typename F> void eachTable(F&& f, std::uint64_t work) {
        eachIndex(0, parts_, work >= 4096, f);
    }

    // Once the goal is met, only the tables are needed. A large search's tables take their
    // depths next, once the lists' pages are back with the kernel: the resident peak stays
    // what the meter counts. A small one does not wait, as what it gave back is small and the
    // unmapping under way may be an earlier search's gigabytes.
    void dropLayers() {
        for (auto* layer : {&current_, &next_})
            for (auto& part : *layer)
                part.keys.release();
        eachBuffers([](Buffers& b) { b.chains.clear(); });
        pool_.release();
        if (totalStates() >= kSplitStates)
            waitForReleases();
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
        // A chunk's children should still be in the caches when they are entered, about half
        // a megabyte of them for each thread; but the more children a table takes at once, the
        // more of them find its lines and pages at hand, so a large search takes about a byte
        // of buffer for each state it holds. Children with their hash, about three to a parent;
        // a third less memory where they go without.
        const std::size_t bufferBytes = std::clamp<std::size_t>(
            totalStates(), threads_ * (std::size_t{512} << 10), std::size_t{256} << 20);
        const std::size_t chunk =
            std::max<std::size_t>(2048, bufferBytes / (3 * sizeof(HashedChild)));
        // The layer's lists end to end: chunks run across tables, so that a narrow layer still
        // gives every thread work between two entries of the children.
        // The lanes of every table by order: the states with fewest blocks first.
        const std::size_t lanes = kOrders * parts_;
        std::array<std::size_t, kOrders * kPartitions + 1> start{};
        for (std::size_t p = 0; p < lanes; ++p)
            start[p + 1] = start[p] + currentCount_[p];
        const std::size_t total = start[lanes];
        narrow_ = total * kNarrowLayer <= totalStates();
        std::size_t listed = 0; // the lanes before this one are listed
        // Lists the lanes the range [first, last) reaches, from the tables, for a layer left
        // in them. Several threads list a quarter of the tables at a time, which gives each a
        // table to scan and holds at most a quarter of the layer's lanes of one order.
        const std::size_t batch = threads_ == 1 ? 1 : kPartitions / 4;
        const auto listUpTo = [&](std::size_t last) {
            const std::size_t from = listed;
            while (listed < lanes && (start[listed] < last || listed % batch != 0))
                ++listed;
            // Exactly the depth: states never expanded carry a mark above it.
            const Depth want = static_cast<Depth>(depth);
            eachIndex(from, listed, listed - from >= 2, [&](std::size_t lane) {
                if (start[lane + 1] == start[lane])
                    return;
                const int order = static_cast<int>(lane / parts_);
                MeteredList<Key>& keys = current_[lane].keys;
                tables_[lane % parts_].forEachEntry([&](const Key& key, Depth d) {
                    if (d == want && orderOf(key) == order)
                        keys.push_back(key);
                });
            });
        };
        const auto expandRange = [&](std::size_t first, std::size_t last) {
            Buffers& own = local();
            std::size_t p = static_cast<std::size_t>(
                std::upper_bound(start.begin(), start.begin() + lanes + 1, first) - start.begin() -
                1);
            for (; first < last; ++p) {
                const std::size_t end = std::min(last, start[p + 1]);
                if (first < end && expand(current_[p].keys, first - start[p], end - start[p], own))
                    return true;
                first = end;
            }
            return false;
        };
        pool_.trim();         // a narrower layer than the last leaves the pool's far end untouched
        std::size_t done = 0; // the lists before this one are expanded
        for (std::size_t first = 0; first < total; first += chunk) {
            const std::size_t last = std::min(total, first + chunk);
            if (scanCurrent_)
                listUpTo(last);
            // The pool is empty here: every chunk's children are entered before the next.
            if (!pool_.fits(last - first, threads_, parts_)) {
                // Doubling up to a chunk: layers that grow a little at each depth do not map
                // and touch a fresh pool at each.
                pool_.reserve(std::clamp(2 * pool_.parents(), last - first, chunk), threads_,
                              parts_, meter_);
            }
            std::atomic<bool> cleared{false};
            if (threads_ == 1 || last - first <= 512)
                cleared = expandRange(first, last);
            else
                tbb::parallel_for(tbb::blocked_range<std::size_t>(first, last, 256),
                                  [&](const tbb::blocked_range<std::size_t>& range) {
                                      if (!cleared && expandRange(range.begin(), range.end()))
                                          cleared = true;
                                  });
            if (cleared)
                return true;
            checkStop();
            insertAll(depth + 1);
            if (last < total) // the layer's end is reported by the caller
                progress(reached_.proven, false);
            // Done with: large lists give their memory back at once; small ones are kept for
            // the layer after next, which saves mapping and touching fresh pages every depth.
            for (; done < lanes && start[done + 1] <= last; ++done) {
                MeteredList<Key>& keys = current_[done].keys;
                if (keys.capacity() * sizeof(Key) >= kKeptListBytes)
                    keys.release();
                else
                    keys.clear();
            }
        }
        return false;
    }

    bool expand(const MeteredList<Key>& parents, std::size_t first, std::size_t last,
                Buffers& own) {
        for (std::size_t i = first; i < last; ++i) {
            if (((i - first) & 255) == 255)
                checkStop();
            const Key& parent = parents[i];
            const Position pos = parent.position();
            const int from = parent.last();
            // Tilting back the way the parent came: along a row (or column) the tiles keep
            // their order, so a slide right and then left leaves them as the slide left alone
            // does. If the parent's own tilt removed no pair, its board is the grandparent's
            // after one slide, and tilting it back ends where the grandparent's tilt that way
            // did, a state stored already (or dead, as the same board).
            const int back = parent.straight() ? opposite(from) : 0;
            for (int d = 1; d <= 4; ++d) {
                if (d == from || d == back)
                    continue;
                bool removed;
                const Position child = engine_.tilt(pos, d, removed);
                if (TiltEngine::cleared(child))
                    return true;
                if (dead_ && dead_->dead(child))
                    continue;
                // A tilt that moved nothing is a state of its own, but it is never expanded:
                // its board is settled in the parent's direction too, so each of its children
                // is the parent or one of the parent's other children, all met already.
                Key key = Key::of(child, d);
                if (!removed)
                    key.markStraight();
                if (child == pos)
                    key.markQuiet();
                push(own, key);
            }
        }
        return false;
    }

    // Every table takes the children sorted to it; new ones that are to be expanded join
    // the next layer. On several threads, the tables are shared out from a few hundred
    // children on: the tables' lines and the children sit in the caches of the threads that
    // last touched them, and one thread entering a narrow layer alone pays for fetching them
    // all (about 130 ns a child, twice what a search on one thread pays).
    void insertAll(int childDepth) {
        constexpr std::size_t kSharedFrom = 512;
        std::size_t children = 0;
        eachBuffers([&](const Buffers& b) { children += b.chains.keys; });
        eachIndex(0, parts_, children >= kSharedFrom,
                  [&](std::size_t p) { insertInto(p, childDepth); });
        eachBuffers([](Buffers& b) { b.chains.clear(); });
        pool_.reset();
        reached_.states = 1 + totalStates();
    }

    void insertInto(std::size_t p, int childDepth) {
        Table& table = tables_[p];
        table.setSlack(narrow_ ? table.slots() / kNarrowSlack : 0);
        Lane* next = &next_[p];
        // Counted here and added once the table is done: the counts of neighbouring tables
        // share cache lines, which the threads entering them side by side would pass to and
        // fro at every new state.
        std::array<std::size_t, kOrders> added{};
        // Control bytes are fetched this many children ahead, keys half as many; the hashes
        // made for the first fetch wait in a ring for the second and the entry.
        constexpr std::size_t kAhead = 16, kKeyAhead = 8;
        std::array<std::uint64_t, kAhead> hashes;
        std::uint32_t sinceCheck = 0;
        eachBuffers([&](const Buffers& b) {
            typename ChildPool<Child>::Cursor ahead(pool_, b.chains, p), at = ahead;
            std::size_t fetched = 0;
            const auto fetch = [&] {
                hashes[fetched % kAhead] = hashOfChild(ahead.key());
                table.prefetch(hashes[fetched % kAhead]);
                ahead.advance();
                ++fetched;
            };
            while (fetched < kAhead && !ahead.done())
                fetch();
            for (std::size_t j = 0; j < std::min(kKeyAhead, fetched); ++j)
                table.prefetchSecond(hashes[j]);
            for (std::size_t i = 0; !at.done(); ++i, at.advance()) {
                const std::uint64_t hash = hashes[i % kAhead];
                if (!ahead.done())
                    fetch();
                if (i + kKeyAhead < fetched)
                    table.prefetchSecond(hashes[(i + kKeyAhead) % kAhead]);
                if (++sinceCheck == 4096) {
                    sinceCheck = 0;
                    checkStop();
                }
                const Key& c = keyOf(at.key());
                const bool quiet = c.quiet();
                // A table that may be scanned for a layer marks the states never expanded.
                const Depth depth =
                    static_cast<Depth>(childDepth | (Table::kScannable && quiet ? kLeads : 0));
                if (table.insert(c, hash, depth, meter_) && !quiet) {
                    const int order = orderOf(c);
                    ++added[static_cast<std::size_t>(order)];
                    if (!scanNext_)
                        next[static_cast<std::size_t>(order) * parts_].keys.push_back(c);
                }
            }
        });
        for (int o = 0; o < kOrders; ++o)
            nextCount_[static_cast<std::size_t>(o) * parts_ + p] +=
                added[static_cast<std::size_t>(o)];
    }

    const TiltEngine& engine_;
    const LoneBlockTest* dead_;
    const SolveOptions& options_;
    Meter& meter_;
    int limit_;
    Reached& reached_;
    const std::size_t threads_;
    // The tables the states are spread over: one for a small search on one thread.
    std::size_t parts_, partMask_;
    std::vector<Table> tables_;
    // The order in which a layer's states are expanded: by their blocks, fewest first. States
    // from which one tilt clears the board have few blocks, so a layer that holds the goal
    // meets it early, before the children of most of its states have taken memory.
    static constexpr int kOrders = 3;
    static int orderOf(const Key& key) { return std::min(kOrders - 1, (key.blocks() - 1) / 2); }

    // The states to expand at this depth, and the new ones for the next: lane
    // order * parts_ + table.
    struct alignas(64) Lane {
        MeteredList<Key> keys;
    };
    std::vector<Lane> current_, next_;
    // The states of each lane, listed or left in the tables (scanCurrent_, scanNext_).
    std::array<std::size_t, kOrders * kPartitions> currentCount_{}, nextCount_{};
    bool scanCurrent_ = false, scanNext_ = false;
    // While a layer holds at most a kNarrowLayer-th of the states stored, the tables may fill
    // a kNarrowSlack-th of their slots past their bound before they grow, up to 29 slots in
    // 32. The narrow layers at a search's end add few states, and growing a table walks every
    // key: on many threads that walk is all such a layer waits for.
    static constexpr std::size_t kNarrowLayer = 16, kNarrowSlack = 32;
    bool narrow_ = false;
    ChildPool<Child> pool_; // the children of the parents expanded since the last entry
    Buffers serial_;        // the chains of a search on one thread
    tbb::enumerable_thread_specific<Buffers> buffers_;
    std::chrono::steady_clock::time_point lastProgress_;
};

// One pass answers whether and how soon the board clears; for a solved level the depths it kept
// give the moves and their number.
template <typename Key, typename Depth, typename Table, bool kHashed>
SolveResult searchWith(const TiltEngine& engine, const LoneBlockTest* dead,
                       const SolveOptions& options, Meter& meter, Reached& reached,
                       std::size_t threads) {
    SolveResult result;
    const int limit = options.moveLimit;
    Search<Key, Depth, Table, kHashed> search(engine, dead, options, meter, limit, reached,
                                              threads);
    const PassResult pass = search.run(engine.start(), options.lastDirection);
    result.states = pass.states;
    if (pass.goal < 0) {
        result.status = SolveStatus::Unsolvable;
        result.exhausted = pass.exhausted;
        result.provenDepth = std::max(0, limit);
        return result;
    }
    result.provenDepth = reached.proven = pass.goal - 1;
    reached.states = pass.states;
    Shortest found = search.shortest(engine.start(), options.lastDirection, pass.goal);
    result.moves = std::move(found.moves);
    result.leadingTilts = std::move(found.leading);
    result.shortestSolutions = found.count;
    result.status = SolveStatus::Solved;
    return result;
}

template <typename Key, typename Depth, typename Table>
SolveResult solveKeyed(const TiltEngine& engine, const LoneBlockTest* dead,
                       const SolveOptions& options, Meter& meter, Reached& reached,
                       std::size_t threads) {
    if (threads == 1)
        return searchWith<Key, Depth, Table, true>(engine, dead, options, meter, reached, threads);
    return searchWith<Key, Depth, Table, false>(engine, dead, options, meter, reached, threads);
}

// A byte holds the depth and the mark of a way to the goal up to this limit.
constexpr int kByteDepthLimit = 127;

// The smallest key and table the board allows: most levels have few enough tiles for keys that
// hold their own depth.
inline SolveResult solveKeyed(const TiltEngine& engine, const LoneBlockTest* dead,
                              const SolveOptions& options, Meter& meter, Reached& reached,
                              std::size_t threads) {
    const int tiles = TiltEngine::tiles(engine.start());
    if (options.moveLimit <= kByteDepthLimit) {
        if (tiles <= CompactKey::kMaxTiles)
            return solveKeyed<CompactKey, std::uint8_t, BucketTable<CompactKey>>(
                engine, dead, options, meter, reached, threads);
        if (tiles <= PackedKey::kMaxTiles)
            return solveKeyed<PackedKey, std::uint8_t, StateTable<PackedKey, std::uint8_t>>(
                engine, dead, options, meter, reached, threads);
        return solveKeyed<FullKey, std::uint8_t, StateTable<FullKey, std::uint8_t>>(
            engine, dead, options, meter, reached, threads);
    }
    if (tiles <= PackedKey::kMaxTiles)
        return solveKeyed<PackedKey, std::uint16_t, StateTable<PackedKey, std::uint16_t>>(
            engine, dead, options, meter, reached, threads);
    return solveKeyed<FullKey, std::uint16_t, StateTable<FullKey, std::uint16_t>>(
        engine, dead, options, meter, reached, threads);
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
        const std::size_t lanes = static_cast<std::size_t>(threads);
        const auto search = [&] {
            result = solveKeyed(engine, test, options, meter, reached, lanes);
        };
        if (threads == 1) {
            search(); // no arena: its threads would start only to wait
        } else {
            tbb::task_arena arena(threads);
            arena.execute(search);
        }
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
