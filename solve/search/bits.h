#pragma once

// Bit gathering and scattering for the state keys, and the hash mixer. Internal linkage: the
// search is built once per instruction set, and QUORVIX_PEXT picks the BMI2 instructions.

#include <cstdint>

#if defined(QUORVIX_PEXT)
#include <immintrin.h>
#endif

namespace quorvix {
namespace {

inline std::uint64_t extractBits(std::uint64_t value, std::uint64_t mask) {
#if defined(QUORVIX_PEXT)
    return _pext_u64(value, mask);
#else
    std::uint64_t out = 0;
    for (std::uint64_t bit = 1; mask; mask &= mask - 1, bit <<= 1)
        if (value & mask & -mask)
            out |= bit;
    return out;
#endif
}

inline std::uint64_t depositBits(std::uint64_t value, std::uint64_t mask) {
#if defined(QUORVIX_PEXT)
    return _pdep_u64(value, mask);
#else
    std::uint64_t out = 0;
    for (std::uint64_t bit = 1; mask; mask &= mask - 1, bit <<= 1)
        if (value & bit)
            out |= mask & -mask;
    return out;
#endif
}

inline std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ULL;
    return h ^ (h >> 32);
}

} // namespace
} // namespace quorvix
