#include "memory.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <sys/resource.h>
#endif

namespace quorvix {

#if defined(__linux__)
namespace {

// Unmaps large regions on a thread of its own, started with the first of them. It lives as long
// as the process, asleep while there is nothing to unmap.
class Unmapper {
  public:
    Unmapper() {
        std::thread([this] { run(); }).detach();
    }

    void add(void* p, std::size_t bytes) {
        {
            std::lock_guard lock(mutex_);
            work_.emplace_back(p, bytes);
        }
        wake_.notify_one();
    }

    // Returns once every region added so far is unmapped.
    void drain() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return work_.empty() && !busy_; });
    }

  private:
    void run() {
        for (;;) {
            std::vector<std::pair<void*, std::size_t>> batch;
            {
                std::unique_lock lock(mutex_);
                busy_ = false;
                idle_.notify_all();
                wake_.wait(lock, [this] { return !work_.empty(); });
                batch.swap(work_);
                busy_ = true;
            }
            // The pages go first, under the kernel's shared lock, so that the unmapping,
            // which takes it alone, is short and the searches' own mappings wait little.
            for (const auto& [p, bytes] : batch) {
                madvise(p, bytes, MADV_DONTNEED);
                munmap(p, bytes);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<std::pair<void*, std::size_t>> work_;
    bool busy_ = false; // a batch taken from work_ is being unmapped
};

// Set once the first region is given back; never destroyed, as the thread may still be at
// work when the process ends.
std::atomic<Unmapper*> theUnmapper{nullptr};

} // namespace

void releaseMapping(void* p, std::size_t bytes) {
    // Giving back a gigabyte takes the kernel about a tenth of a second, which a stopped search
    // must not wait for.
    try {
        static Unmapper* unmapper = [] {
            auto* u = new Unmapper;
            theUnmapper.store(u, std::memory_order_release);
            return u;
        }();
        unmapper->add(p, bytes);
    } catch (...) {
        // No thread to be had: unmap here.
        munmap(p, bytes);
    }
}

void waitForReleases() {
    if (Unmapper* u = theUnmapper.load(std::memory_order_acquire))
        u->drain();
}
#else
void waitForReleases() {}
#endif

namespace {

// Gives a block back for good, as it was allocated: mapped or from malloc.
void releaseUncached(void* p, std::size_t bytes) {
#if defined(__linux__)
    if (isMapped(bytes)) {
        releaseMapping(p, mappedBytes(bytes));
        return;
    }
#endif
    std::free(p);
}

// The blocks of power-of-two sizes given back and kept for reuse, at most kKeepBytes of them.
// A block that does not fit pushes out those kept longest: the next search asks again for the
// sizes the last one gave back, while the sizes a larger search left behind would otherwise
// fill the room for good, and every small search after it would map and fault in fresh pages.
class BlockCache {
  public:
    void* take(std::size_t size) {
        const int c = sizeClass(size);
        std::lock_guard lock(mutex_);
        if (count_[c] == 0)
            return nullptr;
        kept_ -= size;
        return blocks_[c][--count_[c]].p;
    }
    // Whether a block of this size would be kept.
    bool hasRoom(std::size_t size) {
        std::lock_guard lock(mutex_);
        return fits(size);
    }
    bool keep(void* p, std::size_t size) {
        const int c = sizeClass(size);
        struct PushedOut {
            void* p;
            std::size_t bytes;
        } out[kClasses * kPerClass]; // only the first pushedOut are set
        std::size_t pushedOut = 0;
        {
            std::lock_guard lock(mutex_);
            if (!fits(size))
                return false;
            while (kept_ + size > kKeepBytes) {
                int oldest = -1;
                for (int k = 0; k < kClasses; ++k)
                    if (count_[k] && (oldest < 0 || blocks_[k][0].stamp < blocks_[oldest][0].stamp))
                        oldest = k;
                // Within a size, blocks are kept in the order they came.
                Kept* row = blocks_[oldest];
                out[pushedOut++] = {row[0].p, classBytes(oldest)};
                std::copy(row + 1, row + count_[oldest], row);
                --count_[oldest];
                kept_ -= classBytes(oldest);
            }
            kept_ += size;
            blocks_[c][count_[c]++] = {p, ++stamp_};
        }
        for (std::size_t i = 0; i < pushedOut; ++i)
            releaseUncached(out[i].p, out[i].bytes);
        return true;
    }

  private:
    static constexpr std::size_t kKeepBytes = std::size_t{1} << 20;
    static constexpr int kClasses = 20, kPerClass = 8;
    static int sizeClass(std::size_t size) { return std::countr_zero(size) - 12; }
    static std::size_t classBytes(int c) { return std::size_t{1} << (c + 12); }
    // Whether a block of this size is kept, once older ones make room for it.
    bool fits(std::size_t size) const {
        return size <= kKeepBytes && count_[sizeClass(size)] < kPerClass;
    }

    // A kept block and when it came.
    struct Kept {
        void* p = nullptr;
        std::size_t stamp = 0;
    };

    std::mutex mutex_;
    Kept blocks_[kClasses][kPerClass] = {};
    int count_[kClasses] = {};
    std::size_t kept_ = 0, stamp_ = 0;
};

BlockCache& cache() {
    // Never destroyed: searches may still end while the process does.
    static BlockCache* c = new BlockCache;
    return *c;
}

bool isCached(std::size_t bytes) {
    return bytes >= kCachedFrom && bytes < kCachedBelow;
}

} // namespace

#if defined(__linux__)
void* growMapping(void* p, std::size_t oldBytes, std::size_t bytes) {
    void* q = mremap(p, mappedBytes(oldBytes), mappedBytes(bytes), MREMAP_MAYMOVE);
    return q == MAP_FAILED ? nullptr : q;
}

void* reserveMapping() {
    // Under strict overcommit every mapping is committed in full, used or not, and under a
    // limit on address space or data a reservation would count against it in full.
    static const bool reservable = [] {
        if constexpr (sizeof(void*) < 8)
            return false;
        for (const int limit : {RLIMIT_AS, RLIMIT_DATA}) {
            rlimit r{};
            if (getrlimit(limit, &r) != 0 || r.rlim_cur != RLIM_INFINITY)
                return false;
        }
        int mode = 0;
        if (std::FILE* f = std::fopen("/proc/sys/vm/overcommit_memory", "r")) {
            if (std::fscanf(f, "%d", &mode) != 1)
                mode = 0;
            std::fclose(f);
        }
        return mode != 2;
    }();
    if (!reservable)
        return nullptr;
    void* r = mmap(nullptr, kReservedBytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return r == MAP_FAILED ? nullptr : r;
}

void releaseReservation(void* p, std::size_t bytes) {
    // A small one ends as a block of the size it would have had, kept for the next search
    // where there is room for it: the part never used goes back at once, with no pages in it.
    // Below the mapped sizes, kept blocks come from malloc and go back to it.
    const std::size_t used = mappedBytes(bytes);
    if (isCached(bytes) && isMapped(bytes) && cache().hasRoom(blockBytes(bytes)) &&
        munmap(static_cast<char*>(p) + used, kReservedBytes - used) == 0) {
        if (!cache().keep(p, blockBytes(bytes)))
            releaseMapping(p, used);
        return;
    }
    releaseMapping(p, kReservedBytes);
}

void* takeKeptBlock(std::size_t bytes) {
    return isCached(bytes) ? cache().take(blockBytes(bytes)) : nullptr;
}
#endif

void* allocateBlock(std::size_t bytes) {
    if (isCached(bytes)) {
        const std::size_t size = blockBytes(bytes);
        if (void* p = cache().take(size))
            return p;
    }
#if defined(__linux__)
    if (isMapped(bytes)) {
        void* p = mmap(nullptr, mappedBytes(bytes), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
    }
#endif
    return std::malloc(bytes ? blockBytes(bytes) : 1);
}

void releaseBlock(void* p, std::size_t bytes) {
    if (isCached(bytes) && cache().keep(p, blockBytes(bytes)))
        return;
    releaseUncached(p, bytes);
}

} // namespace quorvix
