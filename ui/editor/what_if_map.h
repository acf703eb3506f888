// The what-if map: what painting each cell would do.
#pragma once

#include "board.h"
#include "solver.h"
#include "what_if.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace quorvix {

class BoardGrid;

// The editor board's what-if map: for every cell, what painting the selected tile there would do
// to the level, proved in the background on all cores but one. Each cell shows the shortest
// solution's length in small digits, coloured from short to long, or a cross where the level
// could no longer be cleared, and says it in words in its tooltip and accessible description.
// Every change of the board, the tile or the move limit starts the map again; hidden, it does no
// work and leaves the cells as they were.
class WhatIfMap : public QObject {
    Q_OBJECT
  public:
    // `memoryBudget`: the most one proof may hold, as the live check's.
    WhatIfMap(BoardGrid& grid, std::size_t memoryBudget, QObject* parent = nullptr);
    ~WhatIfMap() override;

    bool isShown() const { return shown_; }
    void setShown(bool shown);
    // The level now: starts again when shown and anything changed; `marked` is proved first.
    void follow(const Board& board, TileCode tile, int limit, int marked);

    // Every cell's proof has arrived.
    bool complete() const;
    // Some proof is still waiting or running on the workers.
    bool working() const { return proofs_->busy(); }
    int workers() const { return workers_; }
    // The proof for the tile painted in `cell`, or the board as it is for
    // WhatIfProofs::kAsItIs; nothing while unproved or for a cell that already holds the tile.
    std::optional<SolveResult> proof(int cell) const;
    // What the cell's tooltip says, empty while hidden.
    QString words(int cell) const;
    // What a screen reader hears for the cell: the tooltip's words, a length past Max marked
    // so, and the board's own length only for the cell the map began at.
    QString spokenWords(int cell) const;

  signals:
    // A proof arrived, or the map started again or went.
    void changed();

  private:
    struct Cell {
        bool proved = false;
        SolveResult result;
    };
    void restart();
    void arrived(std::uint64_t start, int cell, const SolveResult& result);
    void showCells();
    QString nowText() const;
    QString wordsFor(int cell, bool spoken) const;
    // Tells the marked cell's words when they replace "checking…" while it is focused, and
    // the map's end once.
    void tellNews(const QString& markedBefore, bool completeBefore);

    BoardGrid& grid_;
    std::size_t memoryBudget_;
    int workers_;
    bool shown_ = false;
    Board board_;
    TileCode tile_ = Blank;
    int limit_ = 0;
    int marked_ = 0;
    int startCell_ = 0; // the marked cell when the map began
    std::uint64_t start_ = 0;
    Cell asItIs_;
    std::array<Cell, Board::kCells> cells_{};
    std::unique_ptr<WhatIfProofs> proofs_; // last: its workers end before the rest goes
};

} // namespace quorvix
