// The move-limit text read as a number, the ways the test window reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvix {

// The move-limit field read as a number: blanks around it, an optional sign, then digits with an
// optional fraction ("12", "-3", "2.5", "4.") or a fraction alone (".5"). Anything else is not a
// number. Both conversions clamp to the signed 16-bit range and give 0 for a non-number, which
// refuses every tilt.

// Rounded down, as the test window does on activation (".6" gives 0, "-0.5" gives -1).
std::int16_t moveLimitRoundedDown(std::string_view text);

// Rounded to nearest with halves to the even neighbour, as Reload Level does (".5" gives 0).
std::int16_t moveLimitRoundedEven(std::string_view text);

// The whole number the text holds exactly ("07", "4.0"), or nothing for a fraction or a
// non-number. Out-of-range values clamp like the conversions above.
std::optional<std::int16_t> moveLimitWhole(std::string_view text);

} // namespace quorvix
