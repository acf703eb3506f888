/*
 * Turns direction numbers into letters and back, both through directionLetter, so the two ways
 * share one alphabet.
 */
#include "moves.h"

#include "direction.h"

namespace quorvix {

std::string movesText(const std::vector<int>& moves, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (i)
            out += separator;
        out += directionLetter(moves[i]);
    }
    return out;
}

std::optional<std::vector<int>> readMoves(std::string_view text) {
    std::vector<int> moves;
    for (char c : text) {
        if (c == ' ' || c == ',')
            continue;
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        int direction = Left;
        // Searches upward from Left for the matching letter; leaving the valid range means none
        // matched, which rejects the whole text.
        while (isDirection(direction) && directionLetter(direction) != upper)
            ++direction;
        if (!isDirection(direction))
            return std::nullopt;
        moves.push_back(direction);
    }
    // Empty text, or only blanks and commas, gives an empty list, not nullopt.
    return moves;
}

} // namespace quorvix
