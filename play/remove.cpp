/*
 * Blanks pairs of like blocks in two sweeps, one over horizontal and one over vertical neighbours,
 * both comparing tiles in the snapshot and writing only to the board.
 */
#include "remove.h"

namespace quorvix {

std::int16_t removePairs(Board& board) {
    constexpr int n = Board::kSide;
    const Board snapshot = board;
    std::int16_t result = 0;
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n - 1; ++column) {
            TileCode t = snapshot.at(column, row);
            if (pairs(t) && t == snapshot.at(column + 1, row)) {
                // A cell may be blanked twice: of three like blocks in columns 0 to 2, the pairs
                // 0-1 and 1-2 both match in the snapshot, so all three vanish.
                board.set(column + n * row, Blank);
                board.set(column + n * row + 1, Blank);
                result = 1;
            }
        }
    }
    for (int row = 0; row < n - 1; ++row) {
        for (int column = 0; column < n; ++column) {
            TileCode t = snapshot.at(column, row);
            if (pairs(t) && t == snapshot.at(column, row + 1)) {
                board.set(column + n * row, Blank);
                board.set(column + n * (row + 1), Blank);
                result = 1;
            }
        }
    }
    return result;
}

} // namespace quorvix
