// The search's arrays: they keep their elements and their charge right as they grow through
// every kind of block (from malloc, kept from an earlier search, reserved, and moved on past a
// reservation).

#include "memory.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace quorvix {
namespace {

constexpr std::size_t kKiB = 1024;

std::uint64_t pattern(std::size_t i) {
    return i * 0x9E3779B97F4A7C15ULL + 1;
}

void fill(MeteredArray<std::uint64_t>& a, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        a[i] = pattern(i);
}

std::size_t firstWrong(const MeteredArray<std::uint64_t>& a, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != pattern(i))
            return i;
    return n;
}

// Sizes in KiB that step from malloc's blocks to mapped ones, within a block's room, by a
// quarter past a megabyte, and across the megabyte where blocks stop being kept. An array made
// growable (a table among many) takes address space for all of that at its first, small
// block: on Linux it never moves.
TEST(MeteredArray, GrowsThroughEveryKindOfBlockKeepingItsElementsAndItsCharge) {
    enum class Start { Fresh, AfterKeptBlocks, Growable };
    for (const Start start : {Start::Fresh, Start::AfterKeptBlocks, Start::Growable}) {
        SCOPED_TRACE(start == Start::Fresh             ? "fresh blocks"
                     : start == Start::AfterKeptBlocks ? "blocks kept from an earlier array"
                                                       : "growable");
        Meter meter(0);
        if (start == Start::AfterKeptBlocks) {
            // Blocks given back now are kept, so the growth below finds some of them.
            for (const std::size_t kib : {128, 512}) {
                MeteredArray<std::uint64_t> earlier;
                earlier.allocate(kib * kKiB / sizeof(std::uint64_t), meter);
                for (std::size_t i = 0; i < kib * kKiB / sizeof(std::uint64_t); ++i)
                    earlier[i] = ~std::uint64_t{0};
            }
            ASSERT_EQ(meter.used(), 0u);
        }
        MeteredArray<std::uint64_t> a;
        std::size_t n = 0;
        if (start == Start::Growable) {
            n = kKiB / sizeof(std::uint64_t);
            a.allocate(n, meter, /*growable*/ true);
            fill(a, 0, n);
        }
        [[maybe_unused]] const std::uint64_t* first = a.data();
        for (const std::size_t kib : {1, 20, 64, 100, 128, 256, 700, 1024, 1300, 1625, 4096}) {
            const std::size_t next = kib * kKiB / sizeof(std::uint64_t);
            a.grow(next, meter);
            ASSERT_EQ(firstWrong(a, n), n) << "grown to " << kib << " KiB";
            fill(a, n, next);
            n = next;
            EXPECT_EQ(meter.used(), blockBytes(n * sizeof(std::uint64_t))) << kib << " KiB";
#if defined(__linux__)
            if (start == Start::Growable) {
                EXPECT_EQ(a.data(), first) << "moved on growing to " << kib << " KiB";
            }
#endif
        }
        a.release();
        EXPECT_EQ(meter.used(), 0u);
    }
}

// One given back while small may end as a block kept for reuse; whatever size it ends at, the
// blocks handed out after it go back the way they came (a mapping kept where a malloc block
// was expected would be handed to free()).
TEST(MeteredArray, AGrowableArrayGivenBackSmallLeavesTheKeptBlocksSound) {
    Meter meter(0);
    for (const std::size_t kib : {1, 4, 16, 32, 64, 256}) {
        SCOPED_TRACE(testing::Message() << kib << " KiB");
        const std::size_t n = kib * kKiB / sizeof(std::uint64_t);
        {
            MeteredArray<std::uint64_t> a;
            a.allocate(n, meter, /*growable*/ true);
            fill(a, 0, n);
        }
        // Every block of the size kept now is taken, written and given back.
        std::vector<void*> blocks;
        for (int i = 0; i < 10; ++i)
            blocks.push_back(allocateBlock(kib * kKiB));
        for (void* p : blocks) {
            std::memset(p, 0xA5, kib * kKiB);
            releaseBlock(p, kib * kKiB);
        }
        EXPECT_EQ(meter.used(), 0u);
    }
}

#if defined(__linux__)
// Past the address space it took at first, an array moves on to a larger mapping. Only a page
// in 256 is touched, so that the test holds a few megabytes.
TEST(MeteredArray, GrowsPastItsReservation) {
    constexpr std::size_t kStride = 256 * 4096 / sizeof(std::uint64_t);
    const auto valueAt = [](std::size_t i) { return i / kStride * 2654435761ULL + 7; };
    Meter meter(0);
    MeteredArray<std::uint64_t> a;
    std::size_t n = 0;
    for (const std::size_t bytes : {std::size_t{2} << 20, kReservedBytes / 2, kReservedBytes,
                                    kReservedBytes + (std::size_t{3} << 20)}) {
        const std::size_t next = bytes / sizeof(std::uint64_t);
        a.grow(next, meter);
        for (std::size_t i = 0; i < n; i += kStride)
            ASSERT_EQ(a[i], valueAt(i)) << "element " << i << " after growing to " << bytes;
        for (std::size_t i = n; i < next; i += kStride)
            a[i] = valueAt(i);
        n = next;
        EXPECT_EQ(meter.used(), bytes);
    }
    a.release();
    EXPECT_EQ(meter.used(), 0u);
}

// Pages past the elements kept go back to the kernel while the array keeps its charge and its
// room: the elements before are intact, and those past read as zeros and take writes again.
// Only a reservation does it; a block that may share its pages with malloc's does not.
TEST(MeteredArray, DiscardsThePagesPastTheElementsKept) {
    constexpr std::size_t kPage = 4096;
    const auto resident = [](const std::uint64_t* p, std::size_t bytes) {
        std::vector<unsigned char> pages(bytes / kPage);
        EXPECT_EQ(mincore(const_cast<std::uint64_t*>(p), bytes, pages.data()), 0);
        std::size_t n = 0;
        for (const unsigned char c : pages)
            n += c & 1;
        return n;
    };
    Meter meter(0);
    MeteredArray<std::uint64_t> a;
    const std::size_t n = 2048 * kKiB / sizeof(std::uint64_t), kept = n / 4 + 3;
    a.allocate(n, meter);
    fill(a, 0, n);
    const std::size_t charged = meter.used();
    ASSERT_EQ(resident(a.data(), n * sizeof(std::uint64_t)), n * sizeof(std::uint64_t) / kPage);

    ASSERT_TRUE(a.discardFrom(kept));
    const std::size_t keptPages = (kept * sizeof(std::uint64_t) + kPage - 1) / kPage;
    EXPECT_EQ(resident(a.data(), n * sizeof(std::uint64_t)), keptPages);
    EXPECT_EQ(firstWrong(a, kept), kept);
    EXPECT_EQ(a[keptPages * kPage / sizeof(std::uint64_t)], 0u);
    EXPECT_EQ(meter.used(), charged);
    fill(a, kept, n);
    EXPECT_EQ(firstWrong(a, n), n);
    a.grow(2 * n, meter); // and it grows as before
    EXPECT_EQ(firstWrong(a, n), n);
    a.release();
    EXPECT_EQ(meter.used(), 0u);

    MeteredArray<std::uint64_t> small;
    small.allocate(2 * kKiB / sizeof(std::uint64_t), meter);
    fill(small, 0, 2 * kKiB / sizeof(std::uint64_t));
    EXPECT_FALSE(small.discardFrom(0));
    EXPECT_EQ(firstWrong(small, 2 * kKiB / sizeof(std::uint64_t)),
              2 * kKiB / sizeof(std::uint64_t));
}

// Blocks of one size, as a large search gives back, fill the room kept for reuse; a block of
// another size given back after them is still kept, in place of the oldest. Else every small
// search after a large one maps its blocks afresh and faults their pages in again.
TEST(KeptBlocks, ALatecomerPushesOutTheOldestInsteadOfBeingRefused) {
    constexpr std::size_t kSmall = 64 * kKiB, kLarge = 128 * kKiB;
    std::vector<void*> held; // no block of the small size is kept while the test runs
    while (void* p = takeKeptBlock(kSmall))
        held.push_back(p);
    // Eight of the large size fill the megabyte kept.
    std::vector<void*> large;
    for (int i = 0; i < 8; ++i)
        large.push_back(allocateBlock(kLarge));
    for (void* p : large)
        releaseBlock(p, kLarge);

    void* small = allocateBlock(kSmall);
    releaseBlock(small, kSmall);
    EXPECT_EQ(takeKeptBlock(kSmall), small);
    std::vector<void*> left;
    while (void* p = takeKeptBlock(kLarge))
        left.push_back(p);
    // The first given back went; the others come back newest first.
    EXPECT_EQ(left, std::vector<void*>(large.rbegin(), large.rend() - 1));

    releaseBlock(small, kSmall);
    for (void* p : left)
        releaseBlock(p, kLarge);
    for (void* p : held)
        releaseBlock(p, kSmall);
}
#endif

// A refusal leaves the array as it was: a search that runs out of budget still frees it.
TEST(MeteredArray, ARefusedGrowthLeavesTheArrayWhole) {
    Meter meter(600 * kKiB);
    MeteredArray<std::uint64_t> a;
    const std::size_t n = 300 * kKiB / sizeof(std::uint64_t);
    a.grow(n, meter);
    fill(a, 0, n);
    EXPECT_THROW(a.grow(2 * n, meter), std::bad_alloc);
    EXPECT_EQ(firstWrong(a, n), n);
    EXPECT_EQ(meter.used(), blockBytes(n * sizeof(std::uint64_t)));
    a.release();
    EXPECT_EQ(meter.used(), 0u);
}

} // namespace
} // namespace quorvix
