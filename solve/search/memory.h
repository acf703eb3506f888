#pragma once

// The search's memory: every allocation it makes goes through a Meter, which refuses any that
// would take the total past the budget. A refusal, like a real allocation failure, is a
// std::bad_alloc, which the search turns into "gave up".

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quorvix {

// Blocks from 4 KB to 1 MB are taken in sizes of a power of two, and a few that come back are
// kept for the next search: the live check searches after every click, and fresh memory costs
// it page faults, mappings and their unmapping that take longer than its search.
inline constexpr std::size_t kCachedFrom = std::size_t{1} << 12,
                             kCachedBelow = std::size_t{1} << 20;
inline constexpr std::size_t blockBytes(std::size_t bytes) {
    if (bytes < kCachedFrom || bytes >= kCachedBelow)
        return bytes;
    std::size_t size = kCachedFrom;
    while (size < bytes)
        size *= 2;
    return size;
}

#if defined(__linux__)
// Blocks of 64 KB and more come straight from the kernel, in whole pages, and go back to it in
// the background; smaller ones come from malloc. The bound is low because malloc keeps the
// blocks a growing table leaves behind, and a budget must hold for what the process keeps.
inline constexpr bool isMapped(std::size_t bytes) {
    return blockBytes(bytes) >= (std::size_t{1} << 16);
}
inline constexpr std::size_t pageRounded(std::size_t bytes) {
    constexpr std::size_t kPage = 4096;
    return (bytes + kPage - 1) / kPage * kPage;
}
// The mapping behind a mapped block of `bytes`.
inline constexpr std::size_t mappedBytes(std::size_t bytes) {
    return pageRounded(blockBytes(bytes));
}
// Gives a mapping of `bytes` (whole pages) back to the kernel, in the background.
void releaseMapping(void* p, std::size_t bytes);
// A mapped block of `oldBytes` made one of `bytes` by moving its pages, or null if the kernel
// would not (the block is then as it was).
void* growMapping(void* p, std::size_t oldBytes, std::size_t bytes);
// A block of the size allocateBlock(bytes) gives, kept from an earlier search, or null.
void* takeKeptBlock(std::size_t bytes);
// The address space a growing array takes at once, so that it grows by touching pages alone:
// asking the kernel for a larger mapping stops every other thread's page faults and, once
// pages move, interrupts every core the search runs on. Untouched, it costs no memory.
inline constexpr std::size_t kReservedBytes = std::size_t{1} << 30;
// A fresh reservation of kReservedBytes, or null where address space cannot be had without
// counting in full (strict overcommit, a limit on address space or data) or at all.
void* reserveMapping();
// Gives back a reservation whose first `bytes` were used.
void releaseReservation(void* p, std::size_t bytes);
#else
inline constexpr bool isMapped(std::size_t) {
    return false;
}
#endif

// Returns once the kernel has taken back every mapping given back so far: a large search that
// has let go of its lists waits for it before its tables take more, so that the process does
// not hold both.
void waitForReleases();

// Memory for the search's tables and buffers, blockBytes(bytes) of it, or null; mapped when
// isMapped(bytes).
void* allocateBlock(std::size_t bytes);
// Gives back a block from allocateBlock, of the size asked for then.
void releaseBlock(void* p, std::size_t bytes);

class Meter {
  public:
    explicit Meter(std::size_t budget) : budget_(budget ? budget : ~std::size_t{0}) {}

    void take(std::size_t bytes) {
        std::size_t now = used_.load(std::memory_order_relaxed);
        do {
            if (bytes > budget_ - now)
                throw std::bad_alloc();
        } while (!used_.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
        std::size_t peak = peak_.load(std::memory_order_relaxed);
        while (now + bytes > peak &&
               !peak_.compare_exchange_weak(peak, now + bytes, std::memory_order_relaxed)) {
        }
    }
    void give(std::size_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }

    // Takes `bytes`, then the memory from `get`; a null from it gives the bytes back. Either
    // failure is a std::bad_alloc.
    template <typename Get> void* charge(std::size_t bytes, Get&& get) {
        take(bytes);
        void* p = get();
        if (!p) {
            give(bytes);
            throw std::bad_alloc();
        }
        return p;
    }

    std::size_t used() const { return used_.load(std::memory_order_relaxed); }
    std::size_t peak() const { return peak_.load(std::memory_order_relaxed); }

  private:
    std::size_t budget_;
    std::atomic<std::size_t> used_{0}, peak_{0};
};

// An allocator for the search's buffers that charges its meter.
template <typename T> struct MeteredAllocator {
    using value_type = T;
    Meter* meter;

    explicit MeteredAllocator(Meter* m) : meter(m) {}
    template <typename U> MeteredAllocator(const MeteredAllocator<U>& other) : meter(other.meter) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        return static_cast<T*>(
            meter->charge(blockBytes(bytes), [bytes] { return allocateBlock(bytes); }));
    }
    // Out of line: GCC 12 otherwise warns, wrongly, of a use after free inside std::vector.
    [[gnu::noinline]] void deallocate(T* p, std::size_t n) {
        releaseBlock(p, n * sizeof(T));
        meter->give(blockBytes(n * sizeof(T)));
    }
    template <typename U> bool operator==(const MeteredAllocator<U>& other) const {
        return meter == other.meter;
    }
};

// An array of trivially copyable elements, left uninitialised, charged to a meter. Large ones
// come straight from the kernel as a reservation of address space, which they grow in by
// touching pages alone: no copy, no old and new array alive at once, no further call to the
// kernel. A block kept from an earlier search is used first, its pages being at hand, and
// copied out of when outgrown. They are left on small pages: huge pages cut the table
// lookups' TLB misses, but the searches measured slower with them here, as the kernel cleared
// each 2 MB page at its first touch, and the last, partly used page of every table stayed
// resident in full.
template <typename T> class MeteredArray {
  public:
    MeteredArray() = default;
    MeteredArray(const MeteredArray&) = delete;
    MeteredArray& operator=(const MeteredArray&) = delete;
    MeteredArray(MeteredArray&& other) noexcept { swap(other); }
    MeteredArray& operator=(MeteredArray&& other) noexcept {
        swap(other);
        return *this;
    }
    ~MeteredArray() { release(); }

    // Room for n elements, the old ones dropped. A growable array, one that is to grow large
    // from a small start, takes a reservation even while small, so that it never copies as it
    // grows, and never has to ask the kernel for a mapping on outgrowing a small block, which
    // many arrays outgrowing theirs at once, on many threads, would each wait for while the
    // others' page faults wait on them.
    void allocate(std::size_t n, Meter& meter, bool growable = false) {
        const std::size_t bytes = n * sizeof(T);
        bool reserved = false;
        void* p = meter.charge(blockBytes(bytes), [&] { return fresh(bytes, growable, reserved); });
        release();
        data_ = static_cast<T*>(p);
        bytes_ = bytes;
        reserved_ = reserved;
        meter_ = &meter;
    }

    // Keeps the first elements and makes room for n in all (n at least the present size).
    void grow(std::size_t n, Meter& meter) {
        const std::size_t bytes = n * sizeof(T);
        if (!data_) {
            allocate(n, meter);
            return;
        }
        if (bytes <= blockBytes(bytes_)) { // the block has room already
            bytes_ = bytes;
            return;
        }
        const std::size_t more = blockBytes(bytes) - blockBytes(bytes_);
#if defined(__linux__)
        if (reserved_ && bytes <= kReservedBytes) {
            meter.take(more);
            bytes_ = bytes;
            return;
        }
#endif
        bool reserved = false;
        data_ = static_cast<T*>(meter.charge(more, [&] { return moved(bytes, reserved); }));
        bytes_ = bytes;
        reserved_ = reserved;
    }

    // Gives the pages wholly past the first n elements back to the kernel, where the array is
    // a reservation, its charge and its room unchanged: they come back as zeros when touched.
    // Answers whether it did.
    bool discardFrom(std::size_t n) {
#if defined(__linux__)
        const std::size_t from = pageRounded(n * sizeof(T)), to = pageRounded(bytes_);
        return reserved_ && from < to &&
               madvise(reinterpret_cast<char*>(data_) + from, to - from, MADV_DONTNEED) == 0;
#else
        (void)n;
        return false;
#endif
    }
    void release() {
        if (!data_)
            return;
        meter_->give(blockBytes(bytes_));
        free();
    }

    T* data() {
        return data_;
    }
    const T* data() const {
        return data_;
    }
    T& operator[](std::size_t i) {
        return data_[i];
    }
    const T& operator[](std::size_t i) const {
        return data_[i];
    }

  private:
    // Memory for `bytes`: mapped sizes take a block kept from an earlier search, whose pages
    // are at hand, or else a reservation (setting `reserved`) to grow in; growable ones take
    // a reservation at any size.
    static void* fresh(std::size_t bytes, bool growable, bool& reserved) {
#if defined(__linux__)
        if ((growable || isMapped(bytes)) && bytes <= kReservedBytes) {
            if (!growable)
                if (void* p = takeKeptBlock(bytes))
                    return p;
            if (void* p = reserveMapping()) {
                reserved = true;
                return p;
            }
        }
#endif
        return allocateBlock(bytes);
    }

    // The elements moved to memory for `bytes`, or null with the array as it was. A mapping of
    // a megabyte or more (a reservation outgrown, or a block where none could be had) moves its
    // pages into a larger one; smaller blocks are copied.
    void* moved(std::size_t bytes, bool& reserved) {
#if defined(__linux__)
        if (reserved_ || bytes_ >= kCachedBelow) // blocks that large are always mapped
            if (void* p = growMapping(data_, reserved_ ? kReservedBytes : bytes_, bytes))
                return p;
#endif
        void* p = fresh(bytes, false, reserved);
        if (!p)
            return nullptr;
        std::memcpy(p, data_, bytes_);
        free();
        return p;
    }

    void free() {
        if (!data_)
            return;
#if defined(__linux__)
        if (reserved_)
            releaseReservation(data_, bytes_);
        else
#endif
            releaseBlock(data_, bytes_);
        data_ = nullptr;
        bytes_ = 0;
        reserved_ = false;
    }

    void swap(MeteredArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(bytes_, other.bytes_);
        std::swap(meter_, other.meter_);
        std::swap(reserved_, other.reserved_);
    }

    T* data_ = nullptr;
    Meter* meter_ = nullptr;
    std::size_t bytes_ = 0;
    bool reserved_ = false; // data_ starts a reservation of kReservedBytes
};

// A list of trivially copyable elements in one MeteredArray. Past a megabyte it grows by a
// quarter, by moving its pages: neither a copy nor the empty half of a doubling adds to the
// peak, which a search's layers of millions of states would feel.
template <typename T> class MeteredList {
  public:
    explicit MeteredList(Meter& meter) : meter_(&meter) {}

    void push_back(const T& value) {
        if (size_ == capacity_) [[unlikely]]
            grow();
        array_[size_++] = value;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return capacity_; }
    const T* data() const { return array_.data(); }
    const T* begin() const { return array_.data(); }
    const T* end() const { return array_.data() + size_; }
    const T& operator[](std::size_t i) const { return array_[i]; }

    void clear() { size_ = 0; }
    // Empties the list and gives its memory back.
    void release() {
        array_.release();
        size_ = capacity_ = 0;
    }

  private:
    void grow() {
        const std::size_t n = capacity_ * sizeof(T) < (std::size_t{1} << 20)
                                  ? std::max<std::size_t>(64, 2 * capacity_)
                                  : capacity_ + capacity_ / 4;
        array_.grow(n, *meter_);
        capacity_ = n;
    }

    Meter* meter_;
    MeteredArray<T> array_;
    std::size_t size_ = 0, capacity_ = 0;
};

} // namespace quorvix
