#pragma once

#include "engine.h"

#include <array>
#include <cstdint>

namespace quorvix {

// Recognises states that can never be cleared.
//
// Why it is sound: a tile moves only into a free neighbouring cell, so it never leaves its
// region (a set of non-wall cells connected through left, right, up and down neighbours), and
// walls never move. A block vanishes only when a like block is its neighbour at that moment,
// so it vanishes together with a like block of its own region, and vanishing is the only way
// the number of blocks of a kind in a region changes. A region holding exactly one block of a
// kind keeps that block for ever: every state reached from such a state is uncleared, and so is
// every state reached from those.
//
// A region holding none of a kind at the start never holds one, so only the pairs of region and
// kind that start with two or more need watching.
class LoneBlockTest {
  public:
    LoneBlockTest(std::uint64_t walls, const Position& start);

    bool deadAtStart() const { return deadAtStart_; }

    [[gnu::always_inline]] bool dead(const Position& p) const {
        const auto planes = engine_detail::blockPlanes(p);
        for (int i = 0; i < count_; ++i) {
            const std::uint64_t x = planes[checks_[i].kind] & checks_[i].region;
            if (x && !(x & (x - 1)))
                return true;
        }
        return false;
    }

    // The regions of the non-wall cells, each as a bit mask.
    static int regions(std::uint64_t walls, std::array<std::uint64_t, 32>& out);

  private:
    struct Check {
        std::uint64_t region;
        int kind; // 0 BlockA, 1 BlockB, 2 BlockC
    };
    std::array<Check, 96> checks_{};
    int count_ = 0;
    bool deadAtStart_ = false;
};

} // namespace quorvix
