#pragma once

#include "board.h"
#include "form1.h"

#include <QRadioButton>

namespace quorvix::testing {

// Paints `picture` into the editor cell by cell, choosing each cell's tile first, as an author
// does; the last tile painted stays chosen.
inline void paintBoard(Form1& editor, const char* picture) {
    const Board b = Board::fromPicture(picture);
    for (int i = 0; i < Board::kCells; ++i) {
        editor.option(b.at(i) + 1)->click();
        editor.cellClick(i);
    }
}

} // namespace quorvix::testing
