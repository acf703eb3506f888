// The table of states met, as it grows: every key entered stays findable with its depth, and
// the steps it grows by are whole doublings, then quarters, never a short step that would cost
// a walk over every key for a few more slots.

#include "bucket_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace quorvix {
namespace {

using Table = BucketTable<CompactKey>;

// Tables given doubling sizes spread as the search spreads them (from 1024 groups to a quarter
// more), and the one table of a search on one thread.
TEST(BucketTable, GrowsByWholeStepsAndKeepsEveryKey) {
    constexpr std::size_t kKeys = 120000;
    std::mt19937_64 random(11);
    std::vector<CompactKey> keys(kKeys);
    for (CompactKey& k : keys)
        k = {random() | 1, random() & CompactKey::kKinds};
    const auto depthFor = [](std::size_t i) { return static_cast<std::uint8_t>(1 + i % 100); };
    for (const std::size_t groups : {1024, 1025, 1100, 1200, 1279, 8192}) {
        SCOPED_TRACE(testing::Message() << "doubling up to " << groups << " groups");
        Meter meter(0);
        Table table;
        table.setStaggeredGroups(groups);
        std::vector<std::size_t> sizes;
        for (std::size_t i = 0; i < kKeys; ++i) {
            ASSERT_TRUE(table.insert(keys[i], keys[i].hash(), depthFor(i), meter));
            if (i >= 10) {
                ASSERT_FALSE(table.insert(keys[i - 10], keys[i - 10].hash(), 0x7F, meter));
            }
            if (sizes.empty() || sizes.back() != table.slots())
                sizes.push_back(table.slots());
        }
        ASSERT_GE(sizes.size(), 4u);
        const std::size_t doubling = groups * 16;
        EXPECT_LT(sizes.front(), 32 * Table::kBucket);
        for (std::size_t j = 1; j < sizes.size(); ++j) {
            if (sizes[j - 1] < doubling)
                EXPECT_EQ(sizes[j], 2 * sizes[j - 1]) << "step " << j;
            else
                EXPECT_GE(sizes[j] * 4, sizes[j - 1] * 5 - 4 * Table::kBucket) << "step " << j;
        }
        // The doubling ends within a 15th above the size asked for, not below it.
        const auto last =
            std::find_if(sizes.begin(), sizes.end(), [&](std::size_t n) { return n >= doubling; });
        ASSERT_NE(last, sizes.end());
        EXPECT_LE(*last * 15, doubling * 16);
        EXPECT_EQ(table.size(), kKeys);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < kKeys; ++i)
            wrong += table.depthOf(keys[i], keys[i].hash()) != depthFor(i);
        EXPECT_EQ(wrong, 0u);
    }
}

// With slack the table fills past 7 slots in 8, by that many keys, before it grows; every key
// is still found at the higher fill.
TEST(BucketTable, SlackLetsItFillFurtherBeforeItGrows) {
    std::mt19937_64 random(5);
    for (const std::size_t slack : {std::size_t{0}, std::size_t{64}, std::size_t{512}}) {
        SCOPED_TRACE(testing::Message() << "slack " << slack);
        Meter meter(0);
        Table table;
        table.setStaggeredGroups(16);
        table.reserve(10000, meter);
        const std::size_t slots = table.slots();
        table.setSlack(slack);
        std::vector<CompactKey> keys;
        while (table.slots() == slots) {
            const CompactKey k{random() | 1, random() & CompactKey::kKinds};
            if (table.insert(k, k.hash(), 3, meter))
                keys.push_back(k);
        }
        // Grown on the key past the bound and the slack.
        EXPECT_EQ(keys.size(), slots / 8 * 7 + slack + 1);
        std::size_t lost = 0;
        for (const CompactKey& k : keys)
            lost += table.depthOf(k, k.hash()) != 3;
        EXPECT_EQ(lost, 0u);
    }
}

} // namespace
} // namespace quorvix
