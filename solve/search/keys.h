#pragma once

// A search state (settled board plus last direction) as a hashable key, and how a key's hash
// picks its table, its home and its tag.

#include "bits.h"
#include "engine.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace quorvix {
namespace {

// A state packed without loss: the occupancy, then the kind bits of the occupied cells only,
// with the last direction in two bits between them. Needs at most 30 loose tiles.
struct PackedKey {
    static constexpr int kMaxTiles = 30;
    std::uint64_t occ, kinds;
    static PackedKey of(const Position& p, int last) {
        return {p.occ, extractBits(p.k0, p.occ) | (std::uint64_t(last - 1) << 30) |
                           (extractBits(p.k1, p.occ) << 32)};
    }
    Position position() const {
        return {occ, depositBits(kinds & 0x3FFFFFFF, occ), depositBits(kinds >> 32, occ)};
    }
    int last() const { return static_cast<int>((kinds >> 30) & 3) + 1; }
    int blocks() const { return std::popcount((kinds | kinds >> 32) & 0x3FFFFFFF); }
    std::uint64_t occupied() const { return occ; }
    // Two marks that equality and the hash ignore: whether the tilt that made the state
    // removed no pair (bit 62), and whether the state is never to be expanded (bit 63).
    static constexpr std::uint64_t kStraight = std::uint64_t{1} << 62, kQuiet = kStraight << 1;
    static constexpr std::uint64_t kMarks = kStraight | kQuiet;
    bool straight() const { return kinds & kStraight; }
    void markStraight() { kinds |= kStraight; }
    bool quiet() const { return kinds & kQuiet; }
    void markQuiet() { kinds |= kQuiet; }
    bool operator==(const PackedKey& o) const {
        return occ == o.occ && ((kinds ^ o.kinds) & ~kMarks) == 0;
    }
    std::uint64_t hash() const {
        return mix(occ * 0x9E3779B97F4A7C15ULL ^
                   ((kinds & ~kMarks) + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL);
    }
};

// A state of at most 27 loose tiles in 15 bytes: the occupancy, then the kind bits of the
// occupied cells and the last direction. The top byte is left for the table, which keeps the
// state's depth there; keys made here have it clear, and equality and the hash ignore it.
struct CompactKey {
    static constexpr int kMaxTiles = 27;
    static constexpr std::uint64_t kKinds = (std::uint64_t{1} << 56) - 1;
    std::uint64_t occ, kinds;
    static CompactKey of(const Position& p, int last) {
        return {p.occ, extractBits(p.k0, p.occ) | (extractBits(p.k1, p.occ) << 27) |
                           (std::uint64_t(last - 1) << 54)};
    }
    Position position() const {
        return {occ, depositBits(kinds & 0x7FFFFFF, occ),
                depositBits((kinds >> 27) & 0x7FFFFFF, occ)};
    }
    int last() const { return static_cast<int>((kinds >> 54) & 3) + 1; }
    int blocks() const { return std::popcount((kinds | kinds >> 27) & 0x7FFFFFF); }
    std::uint64_t occupied() const { return occ; }
    // Whether the tilt that made the state removed no pair, and whether the state is never to
    // be expanded; kept in the top byte while the key waits in a list, which the table
    // overwrites with the depth.
    static constexpr std::uint64_t kStraight = std::uint64_t{1} << 56, kQuiet = kStraight << 1;
    bool straight() const { return kinds & kStraight; }
    void markStraight() { kinds |= kStraight; }
    bool quiet() const { return kinds & kQuiet; }
    void markQuiet() { kinds |= kQuiet; }
    bool operator==(const CompactKey& o) const {
        return occ == o.occ && ((kinds ^ o.kinds) & kKinds) == 0;
    }
    std::uint64_t hash() const {
        return mix(occ * 0x9E3779B97F4A7C15ULL ^
                   ((kinds & kKinds) + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL);
    }
    // The key without the table's byte.
    CompactKey clean() const { return {occ, kinds & kKinds}; }
    std::uint8_t tableByte() const { return static_cast<std::uint8_t>(kinds >> 56); }
    void setTableByte(std::uint8_t b) { kinds = (kinds & kKinds) | (std::uint64_t(b) << 56); }
};

// Any level: the bit planes as they are.
struct FullKey {
    std::uint64_t occ, k0, k1, direction;
    static FullKey of(const Position& p, int last) {
        return {p.occ, p.k0, p.k1, static_cast<std::uint64_t>(last)};
    }
    Position position() const { return {occ, k0, k1}; }
    int last() const { return static_cast<int>(direction & 7); }
    int blocks() const { return std::popcount(k0 | k1); }
    std::uint64_t occupied() const { return occ; }
    // The straight and quiet marks sit above the direction; equality and the hash ignore them.
    static constexpr std::uint64_t kStraight = 8, kQuiet = 16;
    bool straight() const { return direction & kStraight; }
    void markStraight() { direction |= kStraight; }
    bool quiet() const { return direction & kQuiet; }
    void markQuiet() { direction |= kQuiet; }
    bool operator==(const FullKey& o) const {
        return occ == o.occ && k0 == o.k0 && k1 == o.k1 && last() == o.last();
    }
    std::uint64_t hash() const {
        return mix((occ * 0x9E3779B97F4A7C15ULL) ^ (k0 * 0xC2B2AE3D27D4EB4FULL) ^
                   ((k1 + (direction & 7) + 0x165667B19E3779F9ULL) * 0x94D049BB133111EBULL));
    }
};

// The states are spread over this many tables by the top bits of their hash. A table belongs
// to one task at a time, so tables need no locks, and each grows on its own.
constexpr int kPartitionBits = 6;
constexpr std::size_t kPartitions = std::size_t{1} << kPartitionBits;
inline std::size_t partitionOf(std::uint64_t hash) {
    return hash >> (64 - kPartitionBits);
}
template <typename Key> inline std::uint64_t hashOf(const Key& key) {
    return key.hash();
}
inline std::uint8_t tagOf(std::uint64_t hash) {
    return static_cast<std::uint8_t>((hash >> 1) & 0x7F);
}

} // namespace
} // namespace quorvix
