#pragma once

#include <string>
#include <string_view>

namespace quorvix::keeper {

// The text for the STRING target, which ICCCM defines as Latin-1: code points above U+00FF
// become '?', and so does each byte of broken or overlong UTF-8.
std::string latin1FromUtf8(std::string_view utf8);

} // namespace quorvix::keeper
