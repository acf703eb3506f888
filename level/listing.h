// The assembler listing of a level.
#pragma once

#include "board.h"
#include "level.h"

#include <string>
#include <string_view>

namespace quorvix {

// Line break of every text the program writes.
inline constexpr const char* kCrLf = "\r\n";

// The level's assembler listing: label line, eight `.db` board lines (two cells a byte, written
// as two decimal digits), the move limit and the quoted password, CR LF between lines and none
// after the last. The texts go in verbatim.
std::string formatListing(const std::string& caption, const Board& board,
                          const std::string& moveLimit, const std::string& password);
std::string formatListing(const Level& level);
// The same with `lineEnd` ("\r\n" or "\n") between lines; a move limit that ends in CR gets
// CR LF all the same, since a reader takes the CR before an LF as part of the line break.
std::string formatListing(const Level& level, std::string_view lineEnd);

} // namespace quorvix
