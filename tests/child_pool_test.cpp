// The blocks that carry a chunk's children from the threads that expand it to the tables.

#include "child_pool.h"

#include <gtest/gtest.h>

#include <vector>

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

} // namespace
} // namespace quorvix
