#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvix {

// Moves as letters (directionLetter): L, R, U and D for directions 1..4.
std::string movesText(const std::vector<int>& moves, const char* separator = " ");
// The directions of a text of letters in either case, with blanks or commas between them
// allowed; nothing when any other character stands in it.
std::optional<std::vector<int>> readMoves(std::string_view text);

} // namespace quorvix
