/*
 * Reads the move-limit text with one parser and leaves the rounding to three small conversions.
 * The parser keeps the sign, the whole part and only the fraction's place relative to one half,
 * all taken from the decimal digits, so no floating-point error can tip a tie. Each conversion
 * applies its rounding first and clamps last.
 */
#include "movelimit.h"

#include <algorithm>
#include <limits>

namespace quorvix {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where the fraction lies relative to one half.
enum class Half { Zero, Below, Exactly, Above };

// The sign stands apart from the whole part because "-0.5" has whole 0, which could not carry it.
struct Number {
    bool negative = false;
    long long whole = 0; // saturates far beyond the 16-bit range
    Half fraction = Half::Zero;
};

std::optional<Number> parse(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    Number n;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        n.negative = text[i++] == '-';

    std::size_t digits = 0;
    // The cap keeps the next multiplication by ten from overflowing however many digits follow,
    // and it lies so far out that the clamped result is the same.
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits)
        n.whole = std::min<long long>(n.whole * 10 + (text[i] - '0'), 1'000'000'000LL);

    std::size_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        bool first = true, restNonZero = false;
        int firstDigit = 0;
        // The first digit and whether a later one is non-zero settle the case: "5" and "50" are
        // exactly half, "51" is above, "49" and "05" are below.
        for (; i < text.size() && isDigit(text[i]); ++i, ++fractionDigits) {
            if (first)
                firstDigit = text[i] - '0';
            else if (text[i] != '0')
                restNonZero = true;
            first = false;
        }
        if (fractionDigits > 0) {
            if (firstDigit > 5 || (firstDigit == 5 && restNonZero))
                n.fraction = Half::Above;
            else if (firstDigit == 5)
                n.fraction = Half::Exactly;
            else if (firstDigit > 0 || restNonZero)
                n.fraction = Half::Below;
        }
    }
    // Leftover characters, as in "5x" or "1 2", and a text without a digit, such as "", "+" or
    // ".", are no number. "4." passes, since it has a digit before the point.
    if (i != text.size() || digits + fractionDigits == 0)
        return std::nullopt;
    return n;
}

std::int16_t clamp16(long long value) {
    return static_cast<std::int16_t>(std::clamp<long long>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

} // namespace

std::int16_t moveLimitRoundedDown(std::string_view text) {
    auto n = parse(text);
    if (!n)
        return 0;
    if (!n->negative)
        return clamp16(n->whole);
    // Down means away from zero for negatives: "-2.5" gives -2 - 1 = -3, while "-2.0" stays -2.
    return clamp16(-n->whole - (n->fraction != Half::Zero ? 1 : 0));
}

std::int16_t moveLimitRoundedEven(std::string_view text) {
    auto n = parse(text);
    if (!n)
        return 0;
    long long magnitude = n->whole;
    // Works on the magnitude, so both signs round alike: 2.5 gives 2, 3.5 gives 4 and -2.5 gives
    // -2.
    if (n->fraction == Half::Above || (n->fraction == Half::Exactly && magnitude % 2 == 1))
        ++magnitude;
    return clamp16(n->negative ? -magnitude : magnitude);
}

std::optional<std::int16_t> moveLimitWhole(std::string_view text) {
    auto n = parse(text);
    if (!n || n->fraction != Half::Zero)
        return std::nullopt;
    return clamp16(n->negative ? -n->whole : n->whole);
}

} // namespace quorvix
