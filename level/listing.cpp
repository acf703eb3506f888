/*
 * Builds a level's listing in one private function that the public overloads share; they differ in
 * where the texts come from and in the line end they pass.
 */
#include "listing.h"

namespace quorvix {

namespace {

std::string format(const std::string& caption, const Board& board, const std::string& moveLimit,
                   const std::string& password, std::string_view lineEnd) {
    std::string out;
    out.reserve(caption.size() + moveLimit.size() + password.size() + 160);
    out += caption;
    out += ':';
    out += lineEnd;
    out += ".db ";
    // Each step writes the two cells 2p and 2p + 1 as one byte, so codes 1 and 5 become "$15". At
    // p = 3 the count 8 completes a row and a new ".db " line opens. At p = 31 the row is complete
    // too, but cell 63 is the last, so no further board line is opened.
    for (int p = 0; p < Board::kCells / 2; ++p) {
        out += '$';
        out += static_cast<char>('0' + board.at(2 * p));
        out += static_cast<char>('0' + board.at(2 * p + 1));
        if ((2 * p + 2) % Board::kSide != 0) {
            out += ',';
        } else if (2 * p + 1 != Board::kCells - 1) {
            out += lineEnd;
            out += ".db ";
        }
    }
    out += lineEnd;
    out += ".db ";
    out += moveLimit;
    out += !moveLimit.empty() && moveLimit.back() == '\r' ? std::string_view(kCrLf) : lineEnd;
    out += ".db \"";
    out += password;
    out += '"';
    return out;
}

} // namespace

std::string formatListing(const std::string& caption, const Board& board,
                          const std::string& moveLimit, const std::string& password) {
    return format(caption, board, moveLimit, password, kCrLf);
}

std::string formatListing(const Level& level) {
    return format(level.caption, level.board, level.moveLimit, level.password, kCrLf);
}

std::string formatListing(const Level& level, std::string_view lineEnd) {
    return format(level.caption, level.board, level.moveLimit, level.password, lineEnd);
}

} // namespace quorvix
