#pragma once

#include <string>
#include <string_view>

namespace quorvix {

// Text made safe to show on a terminal: a line break (LF, or CR LF) stays as it is, every other
// control character becomes a visible escape ("\x1b" for C0 and DEL, "\u009b" for C1), and so
// does every byte of no well-formed UTF-8 sequence ("\xff"). Anything else is kept byte for byte.
std::string terminalSafe(std::string_view text);

} // namespace quorvix
