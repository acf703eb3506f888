#pragma once

// The breadth-first search behind solve(). Included by one translation unit per instruction
// set; everything here has internal linkage so the variants never mix.

#include "engine.h"
#include "solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(QUORVIX_PEXT)
#include <immintrin.h>
#endif

namespace quorvix {
struct LegacyResult {
    bool solved = false;
    std::vector<int> moves;
    std::uint64_t states = 0;
    bool exhausted = false;
};
namespace {

inline std::uint64_t extractBits(std::uint64_t value, std::uint64_t mask) {
#if defined(QUORVIX_PEXT)
    return _pext_u64(value, mask);
#else
    std::uint64_t out = 0;
    for (std::uint64_t bit = 1; mask; mask &= mask - 1, bit <<= 1)
        if (value & mask & -mask)
            out |= bit;
    return out;
#endif
}

inline std::uint64_t depositBits(std::uint64_t value, std::uint64_t mask) {
#if defined(QUORVIX_PEXT)
    return _pdep_u64(value, mask);
#else
    std::uint64_t out = 0;
    for (std::uint64_t bit = 1; mask; mask &= mask - 1, bit <<= 1)
        if (value & bit)
            out |= mask & -mask;
    return out;
#endif
}

// A state packed without loss: the occupancy, then the kind bits of the occupied cells only,
// with the last direction in two bits between them. Needs at most 30 loose tiles.
struct PackedKey {
    static constexpr int kMaxTiles = 30;
    std::uint64_t occ, kinds;
    static PackedKey of(const Position& p, int last) {
        return {p.occ, extractBits(p.k0, p.occ) | (std::uint64_t(last - 1) << 30) |
                           (extractBits(p.k1, p.occ) << 32)};
    }
    Position position() const {
        return {occ, depositBits(kinds & 0x3FFFFFFF, occ), depositBits(kinds >> 32, occ)};
    }
    int last() const { return static_cast<int>((kinds >> 30) & 3) + 1; }
    // A stored state always has a loose block, so a zero occupancy marks a free slot.
    bool empty() const { return occ == 0; }
    bool operator==(const PackedKey&) const = default;
    std::uint64_t hash() const {
        std::uint64_t h =
            occ * 0x9E3779B97F4A7C15ULL ^ (kinds + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL;
        h ^= h >> 31;
        h *= 0xD6E8FEB86659FD93ULL;
        return h ^ (h >> 32);
    }
};

// Any number of loose tiles.
struct FullKey {
    std::uint64_t occ, k0, k1, direction;
    static FullKey of(const Position& p, int last) {
        return {p.occ, p.k0, p.k1, static_cast<std::uint64_t>(last)};
    }
    Position position() const { return {occ, k0, k1}; }
    int last() const { return static_cast<int>(direction); }
    bool empty() const { return occ == 0; }
    bool operator==(const FullKey&) const = default;
    std::uint64_t hash() const {
        std::uint64_t h = (occ * 0x9E3779B97F4A7C15ULL) ^ (k0 * 0xC2B2AE3D27D4EB4FULL) ^
                          ((k1 + direction + 0x165667B19E3779F9ULL) * 0xD6E8FEB86659FD93ULL);
        h ^= h >> 31;
        h *= 0x94D049BB133111EBULL;
        return h ^ (h >> 32);
    }
};

// Zero-filled storage for the tables. Large ones come straight from the kernel, already zero,
// on huge pages where it grants them: the search reads the tables at random, and with small
// pages nearly every probe would also miss the TLB. Growing keeps the contents and zero-fills
// the new part; a mapped array grows by remapping, without copying or a second copy alive.
template <typename T> class ZeroedArray {
  public:
    ZeroedArray() = default;
    explicit ZeroedArray(std::size_t n) : bytes_(n * sizeof(T)) {
#if defined(__linux__)
        if (bytes_ >= kHugePage) {
            bytes_ = roundUp(bytes_);
            data_ = static_cast<T*>(mapAligned(bytes_));
            mapped_ = true;
            return;
        }
#endif
        data_ = static_cast<T*>(std::calloc(n, sizeof(T)));
        if (!data_)
            throw std::bad_alloc();
    }
    ZeroedArray(ZeroedArray&& other) noexcept {
        swap(other);
    }
    ZeroedArray& operator=(ZeroedArray&& other) noexcept {
        ZeroedArray(std::move(other)).swap(*this);
        return *this;
    }
    ~ZeroedArray() {
        release();
    }

    T& operator[](std::size_t i) {
        return data_[i];
    }
    const T& operator[](std::size_t i) const {
        return data_[i];
    }

    // n is at least the present size.
    void growTo(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
#if defined(__linux__)
        if (mapped_) {
            // The pages move over to the start of a larger, aligned mapping, so the huge pages
            // stay whole.
            const std::size_t rounded = roundUp(bytes);
            void* fresh = mapAligned(rounded);
            if (mremap(data_, bytes_, bytes_, MREMAP_MAYMOVE | MREMAP_FIXED, fresh) == MAP_FAILED) {
                munmap(fresh, rounded);
                throw std::bad_alloc();
            }
            data_ = static_cast<T*>(fresh);
            bytes_ = rounded;
            return;
        }
        if (bytes >= kHugePage) {
            ZeroedArray bigger(n);
            std::memcpy(bigger.data_, data_, bytes_);
            swap(bigger);
            return;
        }
#endif
        void* p = std::realloc(data_, bytes);
        if (!p)
            throw std::bad_alloc();
        data_ = static_cast<T*>(p);
        std::memset(reinterpret_cast<char*>(data_) + bytes_, 0, bytes - bytes_);
        bytes_ = bytes;
    }

  private:
#if defined(__linux__)
    // A zero-filled mapping that starts on a huge-page boundary.
    static void* mapAligned(std::size_t bytes) {
        const std::size_t span = bytes + kHugePage;
        void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        const auto base = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t start = (base + kHugePage - 1) / kHugePage * kHugePage;
        if (start > base)
            munmap(p, start - base);
        if (base + span > start + bytes)
            munmap(reinterpret_cast<void*>(start + bytes), base + span - (start + bytes));
        madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);
        return reinterpret_cast<void*>(start);
    }
#endif
    static std::size_t roundUp(std::size_t bytes) {
        return (bytes + kHugePage - 1) / kHugePage * kHugePage;
    }
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    void swap(ZeroedArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(bytes_, other.bytes_);
        std::swap(mapped_, other.mapped_);
    }
    void release() {
        if (!data_)
            return;
#if defined(__linux__)
        if (mapped_) {
            munmap(data_, bytes_);
            return;
        }
#endif
        std::free(data_);
    }

    T* data_ = nullptr;
    std::size_t bytes_ = 0;
    bool mapped_ = false;
};

// Depths fit: a move limit is a signed 16-bit number.
using Depth = std::uint16_t;
constexpr Depth kDead = 0xFFFF;

// The states are spread over this many tables by the top bits of their hash, and each layer's
// children are sorted into the same partitions before they are looked up, so the lookups of
// one table run together and each doubling moves only a sixteenth of the states.
constexpr int kPartitionBits = 4;
constexpr std::size_t kPartitions = std::size_t{1} << kPartitionBits;
inline std::size_t partitionOf(std::uint64_t hash) {
    return hash >> (64 - kPartitionBits);
}
inline std::uint64_t tableHash(std::uint64_t hash) {
    return hash << kPartitionBits;
}

// Open addressing with linear probing; can keep each state's depth for the walk back. A key's
// home slot comes from the top bits of the hash it is given, so the keys stand in hash order
// and doubling the table moves them in one sequential pass.
template <typename Key> class StateTable {
  public:
    explicit StateTable(bool recordDepth = false) : recordDepth_(recordDepth) {
        allocate(std::size_t{1} << 6);
    }

    std::size_t size() const { return count_; }

    void prefetch(std::uint64_t hash) const { __builtin_prefetch(&keys_[home(hash)]); }

    // Answers whether the key was new.
    bool insert(const Key& key, std::uint64_t hash, Depth depth) {
        if (count_ + 1 > limit_)
            grow();
        const std::size_t start = home(hash);
        for (std::size_t i = start;; i = (i + 1) & mask_) {
            if (keys_[i].empty()) {
                keys_[i] = key;
                if (recordDepth_)
                    depth_[i] = depth;
                ++count_;
                maxDisplacement_ = std::max(maxDisplacement_, (i - start) & mask_);
                return true;
            }
            if (keys_[i] == key)
                return false;
        }
    }

    // The stored depth slot of a key, or null. Only for a table that records depths.
    Depth* find(const Key& key, std::uint64_t hash) {
        for (std::size_t i = home(hash);; i = (i + 1) & mask_) {
            if (keys_[i].empty())
                return nullptr;
            if (keys_[i] == key)
                return &depth_[i];
        }
    }

  private:
    std::size_t home(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> shift_); }

    void allocate(std::size_t capacity) {
        keys_ = ZeroedArray<Key>(capacity);
        if (recordDepth_)
            depth_ = ZeroedArray<Depth>(capacity);
        setCapacity(capacity);
        count_ = 0;
    }
    void setCapacity(std::size_t capacity) {
        shift_ = 64 - std::countr_zero(capacity);
        mask_ = capacity - 1;
        limit_ = capacity / 4 * 3;
    }

    // Doubles the table in place. With homes taken from the top bits, a key at home h moves
    // to home 2h or 2h + 1. Walking the old slots from the top down, each key's new home lies
    // at or above its old slot, so it lands among slots already walked, except near the start:
    // keys displaced by more than their home, and keys wrapped round from the end. Those are
    // taken out first and put back last.
    void grow() {
        const std::size_t oldCapacity = mask_ + 1;
        keys_.growTo(oldCapacity * 2);
        if (recordDepth_)
            depth_.growTo(oldCapacity * 2);
        setCapacity(oldCapacity * 2);
        const std::size_t low = std::min(oldCapacity, 2 * maxDisplacement_ + 1);
        maxDisplacement_ = 0;
        std::vector<std::pair<Key, Depth>> early;
        for (std::size_t i = 0; i < low; ++i)
            if (!keys_[i].empty())
                early.emplace_back(take(i));
        for (std::size_t i = oldCapacity; i-- > low;)
            if (!keys_[i].empty())
                place(take(i));
        for (const auto& entry : early)
            place(entry);
    }
    std::pair<Key, Depth> take(std::size_t i) {
        std::pair<Key, Depth> entry{keys_[i], recordDepth_ ? depth_[i] : Depth{0}};
        keys_[i] = Key{};
        return entry;
    }
    void place(const std::pair<Key, Depth>& entry) {
        const std::size_t start = home(tableHash(entry.first.hash()));
        std::size_t i = start;
        while (!keys_[i].empty())
            i = (i + 1) & mask_;
        keys_[i] = entry.first;
        if (recordDepth_)
            depth_[i] = entry.second;
        maxDisplacement_ = std::max(maxDisplacement_, (i - start) & mask_);
    }

    bool recordDepth_;
    ZeroedArray<Key> keys_;
    ZeroedArray<Depth> depth_;
    std::size_t mask_ = 0, limit_ = 0, count_ = 0;
    std::size_t maxDisplacement_ = 0; // the farthest any key sits from its home
    int shift_ = 64;
};

template <typename Key> class Search {
  public:
    // Only a search that records depths can give back its solution's moves.
    Search(const Board& board, int limit, bool recordDepth) : engine_(board), limit_(limit) {
        tables_.reserve(kPartitions);
        for (std::size_t i = 0; i < kPartitions; ++i)
            tables_.emplace_back(recordDepth);
        recordDepth_ = recordDepth;
    }

    LegacyResult run() {
        LegacyResult result;
        result.states = 1;
        const Position start = engine_.start();
        if (TiltEngine::cleared(start)) {
            result.solved = true;
            return result;
        }
        int goalDepth = -1;
        for (int depth = 0; depth < limit_; ++depth) {
            for (auto& part : next_)
                part.clear();
            for (auto& part : quiet_)
                part.clear();
            if (depth == 0 ? expandStart(start) : expand()) {
                goalDepth = depth + 1;
                break;
            }
            keepNew(depth + 1);
            if (empty(next_)) {
                result.exhausted = true;
                break;
            }
            current_.swap(next_);
        }
        for (const auto& t : tables_)
            result.states += t.size();
        if (goalDepth < 0)
            return result;
        result.solved = true;
        goal_ = goalDepth;
        if (recordDepth_)
            walk(start, 0, 0, result.moves);
        return result;
    }

  private:
    // One layer of the search: its states by partition, packed.
    using Layer = std::vector<std::vector<Key>>;

    static bool empty(const Layer& layer) {
        for (const auto& part : layer)
            if (!part.empty())
                return false;
        return true;
    }

    static Depth layer(int depth) { return static_cast<Depth>(depth); }

    Position tilt(const Position& p, int direction) const { return engine_.tilt(p, direction); }

    // Sorts one child into its partition; answers true when it is cleared. A child whose board
    // is its parent's (the tilt moved nothing) is still a state of its own, but it is never
    // expanded: its board is settled in its parent's direction too, so each of its children is
    // the parent or one of its own siblings, all met one layer earlier.
    bool add(const Position& parent, const Position& child, int d) {
        if (TiltEngine::cleared(child))
            return true;
        const Key key = Key::of(child, d);
        Layer& into = child == parent ? quiet_ : next_;
        into[partitionOf(key.hash())].push_back(key);
        return false;
    }

    // Sorts the children of every state of the current layer into the next one by partition;
    // answers true as soon as a child is cleared.
    bool expand() {
        for (const auto& part : current_) {
            for (const Key& parent : part) {
                const Position p = parent.position();
                const int last = parent.last();
                for (int d = 1; d <= 4; ++d)
                    if (d != last && add(p, tilt(p, d), d))
                        return true;
            }
        }
        return false;
    }

    bool expandStart(const Position& start) {
        for (int d = 1; d <= 4; ++d)
            if (add(start, tilt(start, d), d))
                return true;
        return false;
    }

    // Keeps, of the children sorted into the next layer, those each partition's table has not
    // met, and enters them there.
    void keepNew(int childDepth) {
        const Depth childLayer = layer(childDepth);
        // Each key's slot is prefetched this many keys before it is looked up.
        constexpr std::size_t kAhead = 16;
        std::array<std::uint64_t, kAhead> hashes;
        for (std::size_t p = 0; p < kPartitions; ++p) {
            StateTable<Key>& table = tables_[p];
            for (const bool expandable : {true, false}) {
                std::vector<Key>& part = (expandable ? next_ : quiet_)[p];
                const std::size_t n = part.size();
                auto ahead = [&](std::size_t j) {
                    hashes[j % kAhead] = tableHash(part[j].hash());
                    table.prefetch(hashes[j % kAhead]);
                };
                for (std::size_t j = 0; j < std::min(kAhead, n); ++j)
                    ahead(j);
                std::size_t kept = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    const std::uint64_t hash = hashes[i % kAhead];
                    if (i + kAhead < n)
                        ahead(i + kAhead);
                    if (table.insert(part[i], hash, childLayer))
                        part[kept++] = part[i];
                }
                part.resize(expandable ? kept : 0);
            }
        }
    }

    Depth* depthOf(const Position& p, int last) {
        const Key key = Key::of(p, last);
        const std::uint64_t hash = key.hash();
        return tables_[partitionOf(hash)].find(key, tableHash(hash));
    }

    // Depth-first along the breadth-first layers to the goal depth, in move order; marks
    // states it has exhausted so that each is walked once.
    bool walk(const Position& p, int last, int depth, std::vector<int>& moves) {
        for (int d = 1; d <= 4; ++d) {
            if (d == last)
                continue;
            const Position child = tilt(p, d);
            if (depth + 1 == goal_) {
                if (TiltEngine::cleared(child)) {
                    moves.push_back(d);
                    return true;
                }
                continue;
            }
            if (TiltEngine::cleared(child))
                continue;
            Depth* mark = depthOf(child, d);
            if (!mark || *mark != layer(depth + 1))
                continue;
            moves.push_back(d);
            if (walk(child, d, depth + 1, moves))
                return true;
            moves.pop_back();
            *mark = kDead;
        }
        return false;
    }

    TiltEngine engine_;
    int limit_;
    int goal_ = 0;
    std::vector<StateTable<Key>> tables_;
    Layer current_ = Layer(kPartitions), next_ = Layer(kPartitions), quiet_ = Layer(kPartitions);
    bool recordDepth_ = false;
};

// A first search without depths answers whether and how soon the board clears, which for an
// unsolvable level is the whole work. A solved one is searched again to its goal depth, this
// time keeping depths, and the moves are walked back from that.
template <typename Key> LegacyResult solveKeyed(const Board& board, int moveLimit) {
    LegacyResult first = Search<Key>(board, moveLimit, false).run();
    if (!first.solved || TiltEngine::cleared(TiltEngine(board).start()))
        return first;
    const std::uint64_t states = first.states;
    LegacyResult second = Search<Key>(board, moveLimit, true).run();
    second.states = states;
    return second;
}

inline LegacyResult solveWith(const Board& board, int moveLimit) {
    if (TiltEngine::tiles(TiltEngine(board).start()) <= PackedKey::kMaxTiles)
        return solveKeyed<PackedKey>(board, moveLimit);
    return solveKeyed<FullKey>(board, moveLimit);
}

} // namespace
} // namespace quorvix
