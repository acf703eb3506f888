// The search's arrays: they keep their elements and their charge right as they grow through
// every kind of block (from malloc, kept from an earlier search, mapped and moved).

#include "memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quorvix {
namespace {

constexpr std::size_t kKiB = 1024;

void fill(MeteredArray<std::uint64_t>& a, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        a[i] = i * 0x9E3779B97F4A7C15ULL + 1;
}

std::size_t firstWrong(const MeteredArray<std::uint64_t>& a, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != i * 0x9E3779B97F4A7C15ULL + 1)
            return i;
    return n;
}

// Sizes in KiB that step from malloc's blocks to mapped ones, within a block's room, by a
// quarter past a megabyte, and across the megabyte where blocks stop being kept.
TEST(MeteredArray, GrowsThroughEveryKindOfBlockKeepingItsElementsAndItsCharge) {
    for (const bool withKeptBlocks : {false, true}) {
        SCOPED_TRACE(withKeptBlocks ? "blocks kept from an earlier array" : "fresh blocks");
        Meter meter(0);
        if (withKeptBlocks) {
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
        for (const std::size_t kib : {1, 20, 64, 100, 128, 256, 700, 1024, 1300, 1625, 4096}) {
            const std::size_t next = kib * kKiB / sizeof(std::uint64_t);
            a.grow(next, meter);
            ASSERT_EQ(firstWrong(a, n), n) << "grown to " << kib << " KiB";
            fill(a, n, next);
            n = next;
            EXPECT_EQ(meter.used(), blockBytes(n * sizeof(std::uint64_t))) << kib << " KiB";
        }
        a.release();
        EXPECT_EQ(meter.used(), 0u);
    }
}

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
