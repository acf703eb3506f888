#pragma once

// The table of states met for keys with no room for their depth (more than 27 loose tiles, or a
// move limit past 127): open addressing in groups of 16 slots, growing in place.

#include "keys.h"
#include "memory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stop_token>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvix {
namespace {

// Thrown to end the search at a stop request.
struct Stopped {};

// Calls visit(slot) for every slot that scan(hit) hits, each some slots after fetch(slot): the
// keys of one depth lie scattered over a table, so each is fetched well before its turn.
template <typename Scan, typename Fetch, typename Visit>
void visitFetchedAhead(Scan&& scan, Fetch&& fetch, Visit&& visit) {
    constexpr std::size_t kAhead = 16;
    std::array<std::size_t, kAhead> ahead;
    std::size_t queued = 0;
    scan([&](std::size_t i) {
        fetch(i);
        std::size_t& due = ahead[queued++ % kAhead];
        if (queued > kAhead)
            visit(due);
        due = i;
    });
    for (std::size_t k = queued > kAhead ? queued - kAhead : 0; k < queued; ++k)
        visit(ahead[k % kAhead]);
}

#if defined(__SSE2__)
// A bit for each of the 16 depth bytes at `bytes` from `lo` to `hi` (at most 127): a byte is in
// the range when the byte less `lo` is at most hi - lo, unsigned, which neither a mark's top bit
// nor a free slot's 0xFF ever is.
inline unsigned depthsIn(const std::uint8_t* bytes, std::uint8_t lo, std::uint8_t hi) {
    const __m128i x = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)),
                                   _mm_set1_epi8(static_cast<char>(lo)));
    const __m128i span = _mm_set1_epi8(static_cast<char>(hi - lo));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, span), x)));
}
#endif

// Each slot has a control byte: 0x80 when free, else seven bits of its key's hash, so that a
// lookup compares only the keys whose bits agree.
constexpr std::uint8_t kFree = 0x80;

// Open addressing in groups of 16 slots, probed group after group. A key's home group is its
// hash scaled to the number of groups, so a table can take any size; it grows by a quarter, in
// place, once 14 slots in 16 are taken, which keeps it between 70 % and 87.5 % full. Small steps
// cost more moves (every key moves about four times in all) but keep the memory near the keys'
// own size, with the tables' sizes spread so that their average fill stays near 78 %.
// Tables sit on cache lines of their own: the threads filling two tables side by side must not
// fight over one line. Each key keeps the depth it was first met at, a byte where the move
// limit allows.
template <typename Key, typename Depth> class alignas(64) StateTable {
  public:
    // Layers are always listed: the depths sit apart from the keys.
    static constexpr bool kScannable = false;

    static constexpr std::size_t kGroup = 16;
    static constexpr std::size_t kFill = 14;   // slots in 16 taken before the table grows
    static constexpr std::size_t kGrowNum = 2; // it grows by kGrowNum / 8

    StateTable() = default;
    StateTable(const StateTable&) = delete;
    StateTable& operator=(const StateTable&) = delete;

    std::size_t size() const { return count_; }
    std::size_t slots() const { return groups_ * kGroup; }

    // Grows, while still empty, to take `n` keys before it grows again.
    void reserve(std::size_t n, Meter& meter) {
        while (limit_ < n)
            grow(meter);
    }

    // A table starts at one group and doubles up to this size, then grows by a quarter.
    void setStaggeredGroups(std::size_t groups) { staggeredGroups_ = groups; }
    void setStop(std::stop_token stop) { stop_ = std::move(stop); }
    // Lets the table take this many keys past its fill before it grows: a few, while the
    // states still to come are few, which spares a walk over every key for them.
    void setSlack(std::size_t keys) { slack_ = keys; }
    // The table takes address space for all its growth with its first group: one of many
    // tables filled side by side, which would otherwise outgrow their small blocks together.
    void setGrowable() { growable_ = true; }

    // A lookup touches two lines: the home group's control bytes, then the key they point
    // at. The first is fetched well ahead, the second once the first has arrived.
    void prefetch(std::uint64_t hash) const {
        if (groups_)
            __builtin_prefetch(control_.data() + home(hash) * kGroup);
    }
    void prefetchSecond(std::uint64_t hash) const {
        if (!groups_)
            return;
        const std::size_t g = home(hash);
        unsigned matches, free;
        scan(control_.data() + g * kGroup, tagOf(hash), matches, free);
        const Key* keys = keys_.data() + g * kGroup;
        for (; matches; matches &= matches - 1)
            __builtin_prefetch(keys + std::countr_zero(matches));
        if (free)
            __builtin_prefetch(keys + std::countr_zero(free), 1);
    }

    // Enters the key unless it is there already; answers whether it was new.
    bool insert(const Key& key, std::uint64_t hash, Depth depth, Meter& meter) {
        if (count_ >= limit_ + slack_)
            grow(meter);
        const std::uint8_t tag = tagOf(hash);
        for (std::size_t g = home(hash);; g = g + 1 == groups_ ? 0 : g + 1) {
            std::uint8_t* control = control_.data() + g * kGroup;
            const Key* keys = keys_.data() + g * kGroup;
            unsigned matches, free;
            scan(control, tag, matches, free);
            for (; matches; matches &= matches - 1)
                if (keys[std::countr_zero(matches)] == key)
                    return false;
            if (free) {
                const int i = std::countr_zero(free);
                control[i] = tag;
                keys_[g * kGroup + i] = key;
                depths_[g * kGroup + i] = depth;
                ++count_;
                return true;
            }
        }
    }

    // The depths are bytes of their own already.
    void freeze(Meter&) {}

    // Adds the states of each depth to counts[depth].
    void countDepths(std::vector<std::size_t>& counts) const {
        for (std::size_t i = 0; i < groups_ * kGroup; ++i)
            if (control_[i] != kFree && depths_[i] < counts.size())
                ++counts[depths_[i]];
    }

    // Calls f(key, slot, depth) for every key stored with a depth from `lo` to `hi`, in slot
    // order.
    template <typename F> void forEachIn(Depth lo, Depth hi, F&& f) const {
        visitFetchedAhead([&](auto&& hit) { scanDepths(lo, hi, hit); },
                          [&](std::size_t i) { __builtin_prefetch(keys_.data() + i); },
                          [&](std::size_t i) { f(keys_[i], i, depths_[i]); });
    }

    // Calls f(key, depth) for every key stored.
    template <typename F> void forEachEntry(F&& f) const {
        for (std::size_t i = 0; i < groups_ * kGroup; ++i)
            if (control_[i] != kFree)
                f(keys_[i], depths_[i]);
    }

    // Sets `bits` in the depth of the key in the slot forEachIn gave.
    void markAt(std::size_t slot, Depth bits) { depths_[slot] |= bits; }

    // The depth stored with a key, marks included, or -1.
    int depthOf(const Key& key, std::uint64_t hash) const {
        if (!groups_)
            return -1;
        const std::uint8_t tag = tagOf(hash);
        for (std::size_t g = home(hash);; g = g + 1 == groups_ ? 0 : g + 1) {
            const std::uint8_t* control = control_.data() + g * kGroup;
            const Key* keys = keys_.data() + g * kGroup;
            unsigned matches, free;
            scan(control, tag, matches, free);
            for (; matches; matches &= matches - 1) {
                const int i = std::countr_zero(matches);
                if (keys[i] == key)
                    return depths_[g * kGroup + i];
            }
            if (free)
                return -1;
        }
    }

  private:
    // Calls hit(slot) for every slot holding a key of a depth from `lo` to `hi`, in slot order.
    template <typename Hit> void scanDepths(Depth lo, Depth hi, Hit&& hit) const {
        const std::size_t slots = groups_ * kGroup;
#if defined(__SSE2__)
        // A group at a time: a search goes through every table once for a few depths.
        if constexpr (sizeof(Depth) == 1) {
            for (std::size_t g = 0; g < slots; g += kGroup) {
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&control_[g]));
                // Taken slots have the top bit of their control byte clear.
                unsigned hits = depthsIn(&depths_[g], lo, hi) &
                                ~static_cast<unsigned>(_mm_movemask_epi8(c)) & 0xFFFF;
                for (; hits; hits &= hits - 1)
                    hit(g + static_cast<std::size_t>(std::countr_zero(hits)));
            }
        } else
#endif
        {
            for (std::size_t i = 0; i < slots; ++i)
                if (control_[i] != kFree && depths_[i] >= lo && depths_[i] <= hi)
                    hit(i);
        }
    }

    std::size_t home(std::uint64_t hash) const {
        // The top bits chose the table; the next ones place the key in it.
        return static_cast<std::size_t>(
            (static_cast<unsigned __int128>(hash << kPartitionBits) * groups_) >> 64);
    }

    static void scan(const std::uint8_t* control, std::uint8_t tag, unsigned& matches,
                     unsigned& free) {
#if defined(__SSE2__)
        static_assert(kGroup == 16, "one group is one SSE2 register of control bytes");
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(control));
        const __m128i want = _mm_set1_epi8(static_cast<char>(tag));
        matches = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, want)));
        free = static_cast<unsigned>(_mm_movemask_epi8(c));
#else
        matches = free = 0;
        for (std::size_t i = 0; i < kGroup; ++i) {
            if (control[i] == kFree)
                free |= 1u << i;
            else if (control[i] == tag)
                matches |= 1u << i;
        }
#endif
    }

    void allocate(std::size_t groups, Meter& meter) {
        const std::size_t slots = groups * kGroup;
        control_.allocate(slots, meter, growable_);
        keys_.allocate(slots, meter, growable_);
        depths_.allocate(slots, meter, growable_);
        std::memset(control_.data(), kFree, slots);
        groups_ = groups;
        limit_ = slots / kGroup * kFill;
        count_ = 0;
    }

    struct Entry {
        Key key;
        Depth depth;
        std::uint8_t control;
    };

    // Grows in place. Homes scale with the number of groups, so walking the old groups
    // from the last down, each key's new home lies at or above its old group, among groups
    // already walked; a key for which that fails (near the start, or one that would wrap round
    // the end) waits in a side list and is placed once the walk is done.
    void grow(Meter& meter) {
        if (!groups_) {
            allocate(1, meter);
            return;
        }
        const std::size_t oldGroups = groups_;
        const std::size_t newGroups =
            oldGroups < staggeredGroups_
                ? std::min(2 * oldGroups, staggeredGroups_)
                : oldGroups + std::max<std::size_t>(1, oldGroups * kGrowNum / 8);
        control_.grow(newGroups * kGroup, meter);
        std::memset(control_.data() + oldGroups * kGroup, kFree, (newGroups - oldGroups) * kGroup);
        keys_.grow(newGroups * kGroup, meter);
        depths_.grow(newGroups * kGroup, meter);
        groups_ = newGroups;
        limit_ = groups_ * kFill;
        std::vector<Entry, MeteredAllocator<Entry>> later{MeteredAllocator<Entry>(&meter)};
        std::array<Entry, kGroup> taken;
        std::array<std::size_t, kGroup> homes;
        for (std::size_t g = oldGroups; g-- > 0;) {
            // Large tables take a while to walk: a stop request may end the walk half way,
            // which leaves the table fit only to be freed.
            if ((g & 4095) == 0 && stop_.stop_requested())
                throw Stopped{};
            std::size_t n = 0;
            std::uint8_t* control = control_.data() + g * kGroup;
            unsigned matches, free;
            scan(control, 0, matches, free);
            for (unsigned used = ~free & 0xFFFF; used; used &= used - 1) {
                const int i = std::countr_zero(used);
                taken[n++] = {keys_[g * kGroup + i], depths_[g * kGroup + i], control[i]};
                control[i] = kFree;
            }
            // The homes first, all at once, then the moves.
            for (std::size_t j = 0; j < n; ++j)
                homes[j] = home(hashOf(taken[j].key));
            for (std::size_t j = 0; j < n; ++j)
                if (homes[j] < g || !place(taken[j], homes[j]))
                    later.push_back(taken[j]);
        }
        for (const Entry& e : later)
            place(e, home(hashOf(e.key)), true);
    }

    // Puts the entry in the first free slot from group `g` on; answers false, placing nothing,
    // if the probe would wrap round the end and `wrap` is not set.
    bool place(const Entry& e, std::size_t g, bool wrap = false) {
        for (;;) {
            std::uint8_t* c = control_.data() + g * kGroup;
            unsigned matches, free;
            scan(c, 0, matches, free);
            if (free) {
                const int i = std::countr_zero(free);
                c[i] = e.control;
                keys_[g * kGroup + i] = e.key;
                depths_[g * kGroup + i] = e.depth;
                return true;
            }
            if (++g == groups_) {
                if (!wrap)
                    return false;
                g = 0;
            }
        }
    }

    MeteredArray<std::uint8_t> control_;
    MeteredArray<Key> keys_;
    MeteredArray<Depth> depths_;
    std::size_t groups_ = 0, limit_ = 0, count_ = 0;
    std::size_t staggeredGroups_ = 16;
    std::size_t slack_ = 0;
    bool growable_ = false;
    std::stop_token stop_;
};

} // namespace
} // namespace quorvix
