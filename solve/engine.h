#pragma once

#include "board.h"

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
    case 1: settle<1, kColumn0>(p, walls); break;  // left: towards index - 1
    case 2: settle<-1, kColumn7>(p, walls); break; // right: towards index + 1
    case 3: settle<8, 0>(p, walls); break;         // up: towards index - 8
    case 4: settle<-8, 0>(p, walls); break;        // down: towards index + 8
    default: break;
    }
}

[[gnu::always_inline]] inline std::uint64_t pairCells(std::uint64_t x) {
    const std::uint64_t across = x & (x >> 1) & ~kColumn7; // cell i and i + 1
    const std::uint64_t down = x & (x >> 8);               // cell i and i + 8
    return across | (across << 1) | down | (down << 8);
}

[[gnu::always_inline]] inline bool removeBits(Position& p) {
    const std::uint64_t a = p.k0 & ~p.k1, b = p.k1 & ~p.k0, c = p.k0 & p.k1;
    const std::uint64_t gone = pairCells(a) | pairCells(b) | pairCells(c);
    if (!gone)
        return false;
    p.occ &= ~gone;
    p.k0 &= ~gone;
    p.k1 &= ~gone;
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
    static int tiles(const Position& p);

    Board toBoard(const Position& p) const;

  private:
    std::uint64_t walls_ = 0;
    Position start_;
};

} // namespace quorvix
