#pragma once

#include "board.h"
#include "direction.h"

#include <array>
#include <cstdint>

namespace quorvix {

// A board as bit planes, bit i = cell i. Walls never move, so they stay outside the position.
// Each loose tile is set in `occ`; its kind is the two bits (k1, k0): stone 00, BlockA 01,
// BlockB 10, BlockC 11. k0 and k1 are always subsets of occ.
struct Position {
    std::uint64_t occ = 0, k0 = 0, k1 = 0;
    bool operator==(const Position&) const = default;
};

namespace engine_detail {

constexpr std::uint64_t kColumn0 = 0x0101010101010101ULL;
constexpr std::uint64_t kColumn7 = kColumn0 << 7;

// Moves every tile whose neighbour towards the tilt edge is empty one cell, until none can;
// the tiles thus end packed in order against the edge or a wall, as the passes leave them.
template <int Shift, std::uint64_t Blocked>
[[gnu::always_inline]] inline void settle(Position& p, std::uint64_t walls) {
    for (;;) {
        const std::uint64_t empty = ~(p.occ | walls);
        // Movers: tiles whose target cell (index - Shift for Shift > 0) is empty.
        std::uint64_t m;
        if constexpr (Shift > 0)
            m = p.occ & (empty << Shift) & ~Blocked;
        else
            m = p.occ & (empty >> -Shift) & ~Blocked;
        if (!m)
            return;
        auto move = [m](std::uint64_t plane) {
            const std::uint64_t moving = plane & m;
            if constexpr (Shift > 0)
                return (plane & ~m) | (moving >> Shift);
            else
                return (plane & ~m) | (moving << -Shift);
        };
        p.occ = move(p.occ);
        p.k0 = move(p.k0);
        p.k1 = move(p.k1);
    }
}

[[gnu::always_inline]] inline void slideBits(Position& p, std::uint64_t walls, int direction) {
    switch (direction) {
    case Left: settle<1, kColumn0>(p, walls); break;   // towards index - 1
    case Right: settle<-1, kColumn7>(p, walls); break; // towards index + 1
    case Up: settle<8, 0>(p, walls); break;            // towards index - 8
    case Down: settle<-8, 0>(p, walls); break;         // towards index + 8
    default: break;
    }
}

[[gnu::always_inline]] inline std::uint64_t pairCells(std::uint64_t x) {
    const std::uint64_t across = x & (x >> 1) & ~kColumn7; // cell i and i + 1
    const std::uint64_t down = x & (x >> 8);               // cell i and i + 8
    return across | (across << 1) | down | (down << 8);
}

// The cells of each block kind: BlockA, BlockB, BlockC.
[[gnu::always_inline]] inline std::array<std::uint64_t, 3> blockPlanes(const Position& p) {
    return {p.k0 & ~p.k1, p.k1 & ~p.k0, p.k0 & p.k1};
}

[[gnu::always_inline]] inline bool removeBits(Position& p) {
    const auto [a, b, c] = blockPlanes(p);
    const std::uint64_t gone = pairCells(a) | pairCells(b) | pairCells(c);
    if (!gone)
        return false;
    p.occ &= ~gone;
    p.k0 &= ~gone;
    p.k1 &= ~gone;
    return true;
}

// The cells of x in each row, byte r for row r.
[[gnu::always_inline]] inline std::uint64_t rowCounts(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    return (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
}

// Bit r of `one`: line r of x (row r, or column r with `columns`) holds a cell of it; of
// `two`: at least two.
template <bool columns>
[[gnu::always_inline]] inline void linesHolding(std::uint64_t x, unsigned& one, unsigned& two) {
    if constexpr (columns) {
        one = two = 0;
        for (int r = 0; r < 8; ++r) {
            const unsigned row = static_cast<unsigned>(x >> (8 * r)) & 0xFF;
            two |= one & row;
            one |= row;
        }
    } else {
        // A row's count of 1 or more (2 or more) reaches its byte's top bit once 0x7F (0x7E) is
        // added, with no carry into the next.
        const std::uint64_t n = rowCounts(x);
        constexpr std::uint64_t kLow = kColumn0;
        // The low bit of byte r to bit r.
        const auto gather = [](std::uint64_t bits) {
            return static_cast<unsigned>((bits * 0x0102040810204080ULL) >> 56);
        };
        one = gather(((n + 0x7F * kLow) >> 7) & kLow);
        two = gather(((n + 0x7E * kLow) >> 7) & kLow);
    }
}

// Whether every cell of each plane has another of that plane in its own line or in a line
// next to it.
template <bool columns>
[[gnu::always_inline]] inline bool
eachHasANeighbourLine(const std::array<std::uint64_t, 3>& planes) {
    for (const std::uint64_t x : planes) {
        unsigned one, two;
        linesHolding<columns>(x, one, two);
        if (one & ~two & ~((one << 1) | (one >> 1)))
            return false;
    }
    return true;
}

} // namespace engine_detail

// The whole tilt of a turn on bit planes: slide, then remove like pairs and slide again while
// any vanish. Gives the same board as slide and removePairs on a Board.
class TiltEngine {
  public:
    explicit TiltEngine(const Board& board);

    Position start() const { return start_; }
    std::uint64_t walls() const { return walls_; }

    // 1 <= direction <= 4. Always inlined: the search calls it for every child, and a call
    // that passes the planes through memory costs as much as the tilt.
    [[gnu::always_inline]] Position tilt(Position p, int direction) const {
        bool removed;
        return tilt(p, direction, removed);
    }

    // The same, and whether any pair vanished on the way.
    [[gnu::always_inline]] Position tilt(Position p, int direction, bool& removed) const {
        engine_detail::slideBits(p, walls_, direction);
        removed = engine_detail::removeBits(p);
        if (removed)
            do
                engine_detail::slideBits(p, walls_, direction);
            while (engine_detail::removeBits(p));
        return p;
    }

    // No block left; stones may stay.
    static bool cleared(const Position& p) { return (p.k0 | p.k1) == 0; }

    // Whether the tilt `direction` may clear the board; false only where it cannot. A tile
    // keeps to its row in a tilt left or right, and to its column up or down, and a block
    // vanishes only beside a like one: so each block needs another of its kind in its own
    // line or the next one over. Far cheaper than the tilt.
    [[gnu::always_inline]] static bool mayClear(const Position& p, int direction) {
        const auto planes = engine_detail::blockPlanes(p);
        return direction <= 2 ? engine_detail::eachHasANeighbourLine<false>(planes)
                              : engine_detail::eachHasANeighbourLine<true>(planes);
    }
    static int tiles(const Position& p);

    Board toBoard(const Position& p) const;

  private:
    std::uint64_t walls_ = 0;
    Position start_;
};

} // namespace quorvix
