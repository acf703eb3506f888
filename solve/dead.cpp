/*
 * Splits the non-wall cells into connected regions and counts the blocks of each kind in them at
 * the start. A single block marks the start as dead; two or more become an entry in checks_, which
 * dead() tests against later positions.
 */
#include "dead.h"

#include <bit>

namespace quorvix {

namespace {

// The column masks stop a sideways shift from wrapping into the next row; shifts by 8 simply drop
// bits at the board's ends.
std::uint64_t neighbours(std::uint64_t cells) {
    return ((cells << 1) & ~engine_detail::kColumn0) | ((cells >> 1) & ~engine_detail::kColumn7) |
           (cells << 8) | (cells >> 8);
}

} // namespace

int LoneBlockTest::regions(std::uint64_t walls, std::array<std::uint64_t, 32>& out) {
    std::uint64_t open = ~walls;
    int n = 0;
    while (open) {
        // Seeds the region with the lowest open cell: 0b1100 gives 0b0100. It then grows by its
        // open neighbours until nothing is added.
        std::uint64_t region = open & -open;
        for (;;) {
            const std::uint64_t grown = region | (neighbours(region) & open);
            if (grown == region)
                break;
            region = grown;
        }
        // Cells that are not neighbours form at most 32 regions on an 8 x 8 board.
        out[n++] = region;
        open &= ~region;
    }
    return n;
}

LoneBlockTest::LoneBlockTest(std::uint64_t walls, const Position& start) {
    std::array<std::uint64_t, 32> parts{};
    const int n = regions(walls, parts);
    const auto planes = engine_detail::blockPlanes(start);
    for (int r = 0; r < n; ++r) {
        for (int kind = 0; kind < 3; ++kind) {
            const int blocks = std::popcount(planes[kind] & parts[r]);
            if (blocks == 1)
                deadAtStart_ = true;
            else if (blocks >= 2)
                checks_[count_++] = {parts[r], kind};
        }
    }
}

} // namespace quorvix
