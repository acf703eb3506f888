/*
 * Builds a level's assembler listing by appending to one string; the Level overload only passes
 * its fields on.
 */
#include "listing.h"

namespace quorvix {

std::string formatListing(const std::string& caption, const Board& board,
                          const std::string& moveLimit, const std::string& password) {
    std::string out;
    out.reserve(caption.size() + moveLimit.size() + password.size() + 160);
    out += caption;
    out += ':';
    out += kCrLf;
    out += ".db ";
    // Byte p holds cells 2p and 2p + 1. At p = 3 these are 6 and 7, which end a row, so a new .db
    // line starts instead of a comma; at p = 31 cell 63 is the last and none is opened.
    for (int p = 0; p < Board::kCells / 2; ++p) {
        out += '$';
        out += static_cast<char>('0' + board.at(2 * p));
        out += static_cast<char>('0' + board.at(2 * p + 1));
        if ((2 * p + 2) % Board::kSide != 0) {
            out += ',';
        } else if (2 * p + 1 != Board::kCells - 1) {
            out += kCrLf;
            out += ".db ";
        }
    }
    out += kCrLf;
    out += ".db ";
    out += moveLimit;
    out += kCrLf;
    out += ".db \"";
    out += password;
    out += '"';
    return out;
}

std::string formatListing(const Level& level) {
    return formatListing(level.caption, level.board, level.moveLimit, level.password);
}

} // namespace quorvix
