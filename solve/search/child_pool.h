#pragma once

// The children of a chunk of parents on their way to the tables: blocks of keys from one pool,
// a chain of blocks for each thread and table, so that the buffers hold the chunk's children
// and at most one part-filled block for each thread and table besides.

#include "keys.h"
#include "memory.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace quorvix {
namespace {

template <typename Key> class ChildPool {
  public:
    static constexpr std::uint32_t kBlockKeys = 64;
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    // Children a parent has at most (the start, which has no last direction, has four).
    static constexpr std::size_t kChildren = 3;

    // One thread's chains, a chain for each table: its first block, the link and the keys of
    // its last, and how many keys that holds.
    struct Chains {
        std::array<std::uint32_t, kPartitions> head, used;
        std::array<std::uint32_t*, kPartitions> tailNext;
        std::array<Key*, kPartitions> tail;
        std::size_t keys = 0; // in all chains
        Chains() { clear(); }
        void clear() {
            keys = 0;
            head.fill(kNone);
            used.fill(kBlockKeys);
            tailNext.fill(nullptr);
        }
    };

    // Whether the children of `parents` parents, expanded on up to `threads` threads into
    // `tables` tables, fit with those taken since the last reset().
    bool fits(std::size_t parents, std::size_t threads, std::size_t tables) const {
        return taken_.load(std::memory_order_relaxed) + blocksFor(parents, threads, tables) <=
               blocks_;
    }

    // Room for the children of `parents` parents; only while empty, and never less than
    // before.
    void reserve(std::size_t parents, std::size_t threads, std::size_t tables, Meter& meter) {
        const std::size_t blocks = blocksFor(parents, threads, tables);
        if (blocks <= blocks_)
            return;
        // Grown in place: the pages the smaller pool touched are at hand, where a fresh pool
        // would fault them in again, on every thread at once.
        keys_.grow(blocks * kBlockKeys, meter);
        next_.grow(blocks, meter);
        blocks_ = blocks;
        parents_ = parents;
        meter_ = &meter;
    }
    // The parents the pool was last made for.
    std::size_t parents() const { return parents_; }

    // Only while empty, at a layer's start: the pages of the blocks past those the last layer
    // took, and a quarter more, go back to the kernel. The widest layers' children would
    // otherwise stay resident through the narrow layers that may follow, to the search's end,
    // where the tables peak.
    void trim() {
        const std::size_t keep = layerMost_ + layerMost_ / 4;
        if (touched_ > keep && (touched_ - keep) * kBlockKeys * sizeof(Key) >= kTrimmedBytes &&
            keys_.discardFrom(keep * kBlockKeys))
            touched_ = keep;
        layerMost_ = 0;
    }

    // Forgets every chain; each thread clears its own.
    void reset() {
        const std::size_t used =
            std::min<std::size_t>(taken_.load(std::memory_order_relaxed), blocks_);
        layerMost_ = std::max(layerMost_, used);
        touched_ = std::max(touched_, used);
        taken_.store(0, std::memory_order_relaxed);
        if (!spare_.empty()) {
            meter_->give(spare_.size() * sizeof(Spare));
            spare_.clear();
        }
    }

    void release() {
        reset();
        keys_.release();
        next_.release();
        blocks_ = parents_ = touched_ = layerMost_ = 0;
    }

    [[gnu::always_inline]] void push(Chains& c, std::size_t table, const Key& key) {
        if (c.used[table] == kBlockKeys) [[unlikely]]
            link(c, table);
        c.tail[table][c.used[table]++] = key;
        ++c.keys;
    }

    // The keys of one chain in order.
    class Cursor {
      public:
        Cursor(const ChildPool& pool, const Chains& c, std::size_t table)
            : pool_(&pool), last_(c.used[table]) {
            enter(c.head[table]);
        }
        bool done() const { return at_ == end_; }
        const Key& key() const { return *at_; }
        void advance() {
            if (++at_ == end_ && next_ != kNone) [[unlikely]]
                enter(next_);
        }

      private:
        void enter(std::uint32_t b) {
            if (b == kNone)
                return;
            at_ = pool_->keysOf(b);
            next_ = pool_->nextOf(b);
            end_ = at_ + (next_ == kNone ? last_ : kBlockKeys);
        }
        const ChildPool* pool_;
        const Key *at_ = nullptr, *end_ = nullptr;
        std::uint32_t last_, next_ = kNone;
    };

  private:
    // Less than this is not worth giving back: its pages would be faulted in again if a wider
    // layer came.
    static constexpr std::size_t kTrimmedBytes = std::size_t{1} << 20;

    static std::size_t blocksFor(std::size_t parents, std::size_t threads, std::size_t tables) {
        return (kChildren * parents + 1 + kBlockKeys - 1) / kBlockKeys + threads * tables;
    }

    // A block beyond the pool, for a thread that joined a chunk beyond the threads reserved
    // for (a task arena's slots may change hands while it runs).
    struct Spare {
        std::array<Key, kBlockKeys> keys;
        std::uint32_t next;
    };

    const Key* keysOf(std::uint32_t b) const {
        return b < blocks_ ? keys_.data() + std::size_t{b} * kBlockKeys
                           : spare_[b - blocks_]->keys.data();
    }
    std::uint32_t nextOf(std::uint32_t b) const {
        return b < blocks_ ? next_[b] : spare_[b - blocks_]->next;
    }

    [[gnu::noinline]] void link(Chains& c, std::size_t table) {
        std::uint32_t b = taken_.fetch_add(1, std::memory_order_relaxed);
        Key* keys;
        std::uint32_t* next;
        if (b < blocks_) {
            keys = keys_.data() + std::size_t{b} * kBlockKeys;
            next = &next_[b];
        } else {
            const std::lock_guard<std::mutex> hold(spareLock_);
            meter_->take(sizeof(Spare));
            spare_.push_back(std::make_unique<Spare>());
            b = static_cast<std::uint32_t>(blocks_ + spare_.size() - 1);
            keys = spare_.back()->keys.data();
            next = &spare_.back()->next;
        }
        *next = kNone;
        if (c.tailNext[table])
            *c.tailNext[table] = b;
        else
            c.head[table] = b;
        c.tailNext[table] = next;
        c.tail[table] = keys;
        c.used[table] = 0;
    }

    MeteredArray<Key> keys_;
    MeteredArray<std::uint32_t> next_;
    std::size_t blocks_ = 0, parents_ = 0;
    // The blocks whose pages may be resident, and the most that one chunk took since trim().
    std::size_t touched_ = 0, layerMost_ = 0;
    std::atomic<std::uint32_t> taken_{0};
    Meter* meter_ = nullptr;
    std::mutex spareLock_;
    std::vector<std::unique_ptr<Spare>> spare_;
};

} // namespace
} // namespace quorvix
