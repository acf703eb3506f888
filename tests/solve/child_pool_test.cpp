// The blocks that carry a chunk's children from the threads that expand it to the tables.

#include "child_pool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace quorvix {
namespace {

struct TestKey {
    std::uint64_t occ, kinds;
};

using Pool = ChildPool<TestKey>;

std::vector<std::uint64_t> chainOf(const Pool& pool, const Pool::Chains& chains,
                                   std::size_t table) {
    std::vector<std::uint64_t> out;
    for (Pool::Cursor c(pool, chains, table); !c.done(); c.advance())
        out.push_back(c.key().occ);
    return out;
}

// More writers than reserved for take blocks beyond the pool; every chain still reads back in
// the order written, across block edges, and the spare blocks go back to the meter.
TEST(ChildPool, ChainsReadBackInOrderAcrossBlocksAndBeyondThePool) {
    Meter meter(0);
    Pool pool;
    pool.reserve(/*parents*/ 10, /*threads*/ 1, /*tables*/ 2, meter);
    const std::size_t reserved = meter.used();
    // Keys per writer and table: none, one, a block exactly, a block and one, several blocks.
    const std::size_t counts[][2] = {{0, 1}, {64, 65}, {150, 0}, {1, 128}};
    std::vector<Pool::Chains> writers(std::size(counts));
    for (std::size_t w = 0; w < writers.size(); ++w)
        for (std::size_t t = 0; t < 2; ++t)
            for (std::size_t i = 0; i < counts[w][t]; ++i)
                pool.push(writers[w], t, TestKey{w * 100000 + t * 10000 + i + 1, 0});
    EXPECT_GT(meter.used(), reserved);
    for (std::size_t w = 0; w < writers.size(); ++w) {
        std::size_t total = 0;
        for (std::size_t t = 0; t < 2; ++t) {
            std::vector<std::uint64_t> want;
            for (std::size_t i = 0; i < counts[w][t]; ++i)
                want.push_back(w * 100000 + t * 10000 + i + 1);
            EXPECT_EQ(chainOf(pool, writers[w], t), want) << "writer " << w << ", table " << t;
            total += counts[w][t];
        }
        EXPECT_EQ(writers[w].keys, total);
        EXPECT_TRUE(chainOf(pool, writers[w], 2).empty());
    }
    pool.reset();
    EXPECT_EQ(meter.used(), reserved);
    for (auto& w : writers)
        w.clear();
    EXPECT_TRUE(pool.fits(10, 1, 2));
    EXPECT_FALSE(pool.fits(1000, 1, 2));
    pool.release();
    EXPECT_EQ(meter.used(), 0u);
}

#if defined(__linux__)
long residentKiB() {
    long size = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A pool that a wide layer filled keeps the pages a narrow one needs and gives back the rest,
// and fills again as before when a wide layer comes back; after a layer as wide as the widest
// it gives back nothing.
TEST(ChildPool, GivesBackWhatANarrowLayerLeavesUntouched) {
    Meter meter(0);
    Pool pool;
    pool.reserve(/*parents*/ 200000, /*threads*/ 1, /*tables*/ 2, meter);
    const std::size_t charged = meter.used();
    Pool::Chains chains;
    const auto chunk = [&](std::size_t keys) {
        for (std::size_t i = 0; i < keys; ++i)
            pool.push(chains, i % 2, TestKey{i + 1, 0});
        std::vector<std::uint64_t> even;
        for (std::size_t i = 0; i < keys; i += 2)
            even.push_back(i + 1);
        EXPECT_EQ(chainOf(pool, chains, 0), even) << keys << " keys";
        chains.clear();
        pool.reset();
    };
    const std::size_t wide = 600000; // 9.6 MB of keys
    // Only the trims are measured: the checks' own vectors may stay resident (under ASan they
    // do).
    chunk(wide);
    pool.trim();
    chunk(wide);
    long before = residentKiB();
    pool.trim();
    EXPECT_GT(residentKiB(), before - 1024) << "a layer as wide as the last gave back its pages";
    chunk(2000);
    before = residentKiB();
    pool.trim();
    EXPECT_LT(residentKiB(), before - 8 * 1024);
    EXPECT_EQ(meter.used(), charged); // the room stays, and so does its charge
    chunk(wide);
    pool.release();
    EXPECT_EQ(meter.used(), 0u);
}
#endif

} // namespace
} // namespace quorvix
