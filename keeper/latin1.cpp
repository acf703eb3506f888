#include "latin1.h"

#include <cstdint>

namespace quorvix::keeper {

namespace {

// The length of the sequence that starts with this byte; 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xe)
        return 3;
    if ((lead >> 3) == 0x1e)
        return 4;
    return 0;
}

} // namespace

std::string latin1FromUtf8(std::string_view utf8) {
    // The smallest code point each length may carry; anything below is overlong.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = sequenceLength(lead);
        bool valid = length != 0 && i + length <= utf8.size();
        std::uint32_t code = length == 1 ? lead : lead & (0x7fu >> length);
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xc0) == 0x80;
            code = (code << 6) | (next & 0x3fu);
        }
        if (!valid || code < kSmallest[length]) {
            out += '?';
            ++i;
            continue;
        }
        out += code <= 0xff ? static_cast<char>(code) : '?';
        i += length;
    }
    return out;
}

} // namespace quorvix::keeper
