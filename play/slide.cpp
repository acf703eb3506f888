/*
 * Slides tiles in repeated passes, where each pull moves a tile one cell into a Blank neighbour.
 * slidePass visits the targets from the tilt edge inwards, and slide repeats it until a pass moves
 * nothing. This ends because every move brings a tile nearer to that edge.
 */
#include "slide.h"

namespace quorvix {

namespace {

// One pass; answers whether it moved anything.
bool slidePass(Board& board, int direction) {
    constexpr int n = Board::kSide;
    bool moved = false;
    auto pull = [&](int target, int source) {
        if (board.at(target) == Blank && slides(board.at(source))) {
            board.set(target, board.at(source));
            board.set(source, Blank);
            moved = true;
        }
    };
    // With a lone Stone in column 2 and a tilt to the left, the first pass takes it to column 1,
    // the second to column 0, and the third moves nothing.
    for (int outer = 0; outer < n; ++outer) {
        for (int step = 0; step < n - 1; ++step) {
            switch (direction) {
            case Left: // row `outer`, columns 0..6
                pull(step + n * outer, step + n * outer + 1);
                break;
            case Right: // columns 7..1
                pull((n - 1 - step) + n * outer, (n - 1 - step) + n * outer - 1);
                break;
            case Up: // column `outer`, rows 0..6
                pull(outer + n * step, outer + n * (step + 1));
                break;
            case Down: // rows 7..1
                pull(outer + n * (n - 1 - step), outer + n * (n - 2 - step));
                break;
            default: return false;
            }
        }
    }
    return moved;
}

} // namespace

void slide(Board& board, int direction) {
    while (slidePass(board, direction)) {
    }
}

} // namespace quorvix
