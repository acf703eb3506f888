#pragma once

// The table of states met for keys that keep their depth in their own top byte: buckets of eight
// keys, two cache lines side by side, so that a lookup needs no second, dependent fetch.

#include "keys.h"
#include "memory.h"
#include "state_table.h"

#include <algorithm>
#include <array>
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

// Open addressing in buckets of eight slots, probed bucket after bucket; a slot with no loose
// tile is free (a state without tiles is cleared and never stored). Slots fill in order within
// a bucket, so the first free one ends a probe. A key's home bucket is its hash scaled to the
// number of buckets, so the table can take any size; it doubles while small, then grows by a
// quarter, in place, once 7 slots in 8 are taken, which keeps a large table between 70 % and
// 87.5 % full at 16 bytes a slot (buckets of four, one line each, probed too far at that fill).
template <typename Key> class alignas(64) BucketTable {
  public:
    static constexpr std::size_t kBucket = 8;
    static constexpr std::size_t kGrowNum = 2; // past the doubling it grows by kGrowNum / 8
    // A layer may be left in the table and picked out by depth (forEachEntry); the search
    // marks the states it never expands with the top bit of their depth until freeze().
    static constexpr bool kScannable = true;

    BucketTable() = default;
    BucketTable(const BucketTable&) = delete;
    BucketTable& operator=(const BucketTable&) = delete;

    std::size_t size() const { return count_; }
    std::size_t slots() const { return buckets_ * kBucket; }

    // Grows, while still empty, to take `n` keys before it grows again.
    void reserve(std::size_t n, Meter& meter) {
        while (limit_ < n)
            grow(meter);
    }

    // The table doubles up to about this many groups of 16 slots, then grows by a quarter. It
    // starts at that size halved down to 16-31 buckets, so that it doubles up to it without a
    // last, short step, and tables given different sizes double at different moments too.
    void setStaggeredGroups(std::size_t groups) { doublingBuckets_ = groups * 16 / kBucket; }
    void setStop(std::stop_token stop) { stop_ = std::move(stop); }
    // Lets the table take this many keys past its fill before it grows: a few, while the
    // states still to come are few, which spares a walk over every key for them.
    void setSlack(std::size_t keys) { slack_ = keys; }
    // The table takes address space for all its growth with its first block: one of many
    // tables filled side by side, which would otherwise outgrow their small blocks together.
    void setGrowable() { growable_ = true; }

    void prefetch(std::uint64_t hash) const {
        if (buckets_) {
            const Key* s = slots_.data() + home(hash) * kBucket;
            __builtin_prefetch(s, 1);
            __builtin_prefetch(s + 4, 1);
        }
    }
    void prefetchSecond(std::uint64_t) const {}

    // Enters the key unless it is there already; answers whether it was new.
    bool insert(const Key& key, std::uint64_t hash, std::uint8_t depth, Meter& meter) {
        if (count_ >= limit_ + slack_)
            grow(meter);
        for (std::size_t b = home(hash);; b = b + 1 == buckets_ ? 0 : b + 1) {
            Key* s = slots_.data() + b * kBucket;
            for (std::size_t i = 0; i < kBucket; ++i) {
                if (s[i].occ == 0) {
                    s[i] = key;
                    s[i].setTableByte(depth);
                    ++count_;
                    return true;
                }
                if (s[i] == key)
                    return false;
            }
        }
    }

    // Once nothing more is entered: a byte for each slot, its depth without marks, or 0xFF when
    // free, so that forEachIn reads a byte a slot instead of a whole key. The keys lose the
    // marks of states never expanded.
    void freeze(Meter& meter) {
        const std::size_t slots = buckets_ * kBucket;
        if (!slots)
            return;
        depths_.allocate(slots, meter);
        Key* s = slots_.data();
        for (std::size_t i = 0; i < slots; ++i) {
            const std::uint8_t b = s[i].tableByte();
            if (b & 0x80) // never expanded; the backward count marks its ways with this bit
                s[i].setTableByte(b & 0x7F);
            depths_[i] = s[i].occ ? static_cast<std::uint8_t>(b & 0x7F) : 0xFF;
        }
    }

    // Adds the states of each depth to counts[depth], after freeze().
    void countDepths(std::vector<std::size_t>& counts) const {
        const std::uint8_t* d = depths_.data();
        for (std::size_t i = 0; i < buckets_ * kBucket; ++i)
            if (d[i] < counts.size())
                ++counts[d[i]];
    }

    // Calls f(key, slot, depth) for every key stored with a depth from `lo` to `hi`, in slot
    // order; after freeze().
    template <typename F> void forEachIn(std::uint8_t lo, std::uint8_t hi, F&& f) const {
        const std::size_t slots = buckets_ * kBucket;
        const Key* s = slots_.data();
        const std::uint8_t* d = depths_.data();
        const auto scan = [&](auto&& hit) {
            std::size_t i = 0;
#if defined(__SSE2__)
            for (; i + 16 <= slots; i += 16)
                for (unsigned hits = depthsIn(d + i, lo, hi); hits; hits &= hits - 1)
                    hit(i + static_cast<std::size_t>(std::countr_zero(hits)));
#endif
            for (; i < slots; ++i)
                if (static_cast<std::uint8_t>(d[i] - lo) <= hi - lo)
                    hit(i);
        };
        visitFetchedAhead(
            scan, [&](std::size_t j) { __builtin_prefetch(s + j); },
            [&](std::size_t j) { f(s[j].clean(), j, d[j]); });
    }

    // Calls f(key, depth) for every key stored.
    template <typename F> void forEachEntry(F&& f) const {
        const Key* s = slots_.data();
        for (std::size_t i = 0; i < buckets_ * kBucket; ++i)
            if (s[i].occ)
                f(s[i].clean(), s[i].tableByte());
    }

    // Sets `bits` in the depth of the key in the slot forEachIn gave.
    void markAt(std::size_t slot, std::uint8_t bits) {
        Key& k = slots_[slot];
        k.setTableByte(static_cast<std::uint8_t>(k.tableByte() | bits));
    }

    // The depth stored with a key, marks included, or -1.
    int depthOf(const Key& key, std::uint64_t hash) const {
        if (!buckets_)
            return -1;
        for (std::size_t b = home(hash);; b = b + 1 == buckets_ ? 0 : b + 1) {
            const Key* s = slots_.data() + b * kBucket;
            for (std::size_t i = 0; i < kBucket; ++i) {
                if (s[i].occ == 0)
                    return -1;
                if (s[i] == key)
                    return s[i].tableByte();
            }
        }
    }

  private:
    std::size_t home(std::uint64_t hash) const {
        // The top bits chose the table; the next ones place the key in it.
        return static_cast<std::size_t>(
            (static_cast<unsigned __int128>(hash << kPartitionBits) * buckets_) >> 64);
    }

    void resize(std::size_t buckets, Meter& meter) {
        const std::size_t oldSlots = buckets_ * kBucket, slots = buckets * kBucket;
        if (!slots_.data())
            slots_.allocate(slots, meter, growable_);
        else
            slots_.grow(slots, meter);
        // A block may come back from an earlier search: only a fresh mapping is clear.
        std::memset(static_cast<void*>(slots_.data() + oldSlots), 0,
                    (slots - oldSlots) * sizeof(Key));
        buckets_ = buckets;
        limit_ = slots / 8 * 7;
    }

    // Grows in place. Homes scale with the number of buckets, so walking the old buckets from
    // the last down, each key's new home lies at or above its old bucket, among buckets already
    // walked; a key for which that fails (one displaced past its home, or wrapped round the
    // end) waits in a side list and is placed once the walk is done.
    [[gnu::noinline]] void grow(Meter& meter) {
        if (!buckets_) {
            std::size_t first = std::max<std::size_t>(doublingBuckets_, 16);
            while (first >= 32)
                first = (first + 1) / 2;
            resize(first, meter);
            return;
        }
        const std::size_t oldBuckets = buckets_;
        resize(oldBuckets < doublingBuckets_
                   ? 2 * oldBuckets
                   : oldBuckets + std::max<std::size_t>(1, oldBuckets * kGrowNum / 8),
               meter);
        std::vector<Key, MeteredAllocator<Key>> later{MeteredAllocator<Key>(&meter)};
        Key* slots = slots_.data();
        for (std::size_t b = oldBuckets; b-- > 0;) {
            // Large tables take a while to walk: a stop request may end the walk half way,
            // which leaves the table fit only to be freed.
            if ((b & 16383) == 0 && stop_.stop_requested())
                throw Stopped{};
            Key* s = slots + b * kBucket;
            std::array<Key, kBucket> taken;
            std::array<std::size_t, kBucket> homes;
            std::size_t n = 0;
            for (; n < kBucket && s[n].occ; ++n) {
                taken[n] = s[n];
                homes[n] = home(hashOf(s[n].clean()));
                s[n].occ = 0;
            }
            for (std::size_t j = 0; j < n; ++j)
                if (homes[j] < b || !place(taken[j], homes[j], false))
                    later.push_back(taken[j]);
        }
        for (const Key& k : later)
            place(k, home(hashOf(k.clean())), true);
    }

    // Puts the key in the first free slot from bucket `b` on; answers false, placing nothing,
    // if the probe would wrap round the end and `wrap` is not set.
    bool place(const Key& key, std::size_t b, bool wrap) {
        for (;;) {
            Key* s = slots_.data() + b * kBucket;
            for (std::size_t i = 0; i < kBucket; ++i)
                if (s[i].occ == 0) {
                    s[i] = key;
                    return true;
                }
            if (++b == buckets_) {
                if (!wrap)
                    return false;
                b = 0;
            }
        }
    }

    MeteredArray<Key> slots_;
    MeteredArray<std::uint8_t> depths_; // after freeze()
    std::size_t buckets_ = 0, limit_ = 0, count_ = 0;
    std::size_t doublingBuckets_ = 64;
    std::size_t slack_ = 0;
    bool growable_ = false;
    std::stop_token stop_;
};

} // namespace
} // namespace quorvix
