// UTF-8 helpers for texts as typed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvix {

// The length of the well-formed UTF-8 sequence that starts at `at` (1 to 4), or 0 when the byte
// there starts none: a stray continuation byte, an overlong form, a surrogate, a code point past
// U+10FFFF or a sequence cut short.
std::size_t utf8SequenceAt(std::string_view text, std::size_t at);

// The code point of the well-formed sequence of `length` bytes at `at`.
char32_t utf8CodePointAt(std::string_view text, std::size_t at, std::size_t length);

// Characters as a text field counts them (UTF-16 code units); a byte of no sequence counts one.
std::size_t utf16Length(std::string_view text);

// At most `characters` characters of an outside value, for a message, with "…" after a cut; a
// byte of no sequence counts as one character and is kept as it is.
inline constexpr std::size_t kQuotedCharacters = 40;
std::string excerpt(std::string_view text, std::size_t characters = kQuotedCharacters);

} // namespace quorvix
