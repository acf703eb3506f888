/*
 * Proves what painting one tile into each cell would do, and keeps the answers next to one for the
 * unchanged board. restart() clears them and hands the board to the workers, whose results come
 * back one at a time through the event loop to arrived(). Each result carries the number of its
 * start, and one from an earlier start is dropped. Whatever changes, showCells() writes all the
 * cells again from the stored answers, so tooltips, spoken words and notes stay in step.
 */
#include "what_if_map.h"

#include "announcer.h"
#include "board_grid.h"
#include "level.h"
#include "live_check.h"
#include "movelimit.h"

#include <QMetaObject>

#include <algorithm>

namespace quorvix {

WhatIfMap::WhatIfMap(BoardGrid& grid, std::size_t memoryBudget, QObject* parent)
    : QObject(parent), grid_(grid), memoryBudget_(memoryBudget),
      // One core stays for the window and the live check.
      workers_(std::max(1, availableCores() - 1)) {
    proofs_ = std::make_unique<WhatIfProofs>(
        [this](std::uint64_t start, int cell, const SolveResult& result) {
            // The callback may run on a worker, so the result is queued to this object's thread.
            // Cells and widgets are then touched from that thread alone, and need no lock.
            QMetaObject::invokeMethod(
                this, [this, start, cell, result] { arrived(start, cell, result); },
                Qt::QueuedConnection);
        });
}

WhatIfMap::~WhatIfMap() {
    proofs_.reset(); // no worker calls back into a half-destroyed map
}

void WhatIfMap::setShown(bool shown) {
    if (shown == shown_)
        return;
    shown_ = shown;
    if (shown_) {
        restart();
        return;
    }
    // Results already queued when the map is hidden no longer match this number.
    ++start_;
    proofs_->stop();
    showCells();
    emit changed();
}

// The marked cell is stored but is no reason to restart: moving the mark alone keeps every proof,
// and the new mark counts from the next start. While hidden, the level is only remembered for
// setShown().
void WhatIfMap::follow(const Board& board, TileCode tile, int limit, int marked) {
    const bool same = board == board_ && tile == tile_ && limit == limit_;
    board_ = board;
    tile_ = tile;
    limit_ = limit;
    marked_ = marked;
    if (shown_ && !same)
        restart();
}

void WhatIfMap::restart() {
    WhatIfProofs::Options options;
    // The search may go beyond the level's own Max, so that a solution that is too long still gets
    // its length. wordsFor() marks it as past Max.
    options.moveLimit = std::max(limit_, kLargestMoveLimit);
    options.workers = workers_;
    options.memoryBudget = memoryBudget_;
    asItIs_ = {};
    cells_.fill({});
    startCell_ = marked_;
    start_ = proofs_->start(board_, tile_, cellsNearestFirst(marked_), options);
    showCells();
    emit changed();
}

void WhatIfMap::arrived(std::uint64_t start, int cell, const SolveResult& result) {
    if (start != start_ || !shown_)
        return;
    // Both are read before the result is stored, since tellNews() compares them with what holds
    // afterwards.
    const QString markedBefore = spokenWords(grid_.focusedCell());
    const bool completeBefore = complete();
    Cell& c = cell == WhatIfProofs::kAsItIs ? asItIs_ : cells_[cell];
    c.proved = true;
    c.result = result;
    showCells();
    tellNews(markedBefore, completeBefore);
    emit changed();
}

void WhatIfMap::tellNews(const QString& markedBefore, bool completeBefore) {
    if (!grid_.hasFocus())
        return;
    // A screen reader does not read a focused cell's new description: the window tells it.
    const QString marked = spokenWords(grid_.focusedCell());
    // Words that were already final are not told again. At the start cell "clears in 5; now
    // checking…" still counts as waiting, so the board's own length is told when it arrives.
    if (marked != markedBefore && markedBefore.contains(QStringLiteral("checking\u2026")))
        announce(&grid_, marked);
    if (!completeBefore && complete())
        announce(&grid_, QStringLiteral("What-if map complete"));
}

// Cells that already hold the tile are passed over: painting them changes nothing, so no proof is
// waited for. The unchanged board's proof is needed too.
bool WhatIfMap::complete() const {
    if (!shown_ || !asItIs_.proved)
        return false;
    for (int i = 0; i < Board::kCells; ++i)
        if (board_.at(i) != tile_ && !cells_[i].proved)
            return false;
    return true;
}

std::optional<SolveResult> WhatIfMap::proof(int cell) const {
    const Cell& c = cell == WhatIfProofs::kAsItIs ? asItIs_ : cells_[cell];
    if (!shown_ || !c.proved)
        return std::nullopt;
    return c.result;
}

QString WhatIfMap::nowText() const {
    if (!asItIs_.proved)
        return QStringLiteral("checking\u2026");
    const SolveResult& r = asItIs_.result;
    switch (r.status) {
    case SolveStatus::Solved: return QString::number(r.moves.size());
    case SolveStatus::Unsolvable: return QStringLiteral("unsolvable");
    case SolveStatus::GaveUp: break;
    }
    return QStringLiteral("unproven past %1").arg(r.provenDepth);
}

QString WhatIfMap::words(int cell) const {
    return wordsFor(cell, false);
}

QString WhatIfMap::spokenWords(int cell) const {
    return wordsFor(cell, true);
}

QString WhatIfMap::wordsFor(int cell, bool spoken) const {
    if (!shown_)
        return QString();
    const QString here = QLatin1String(tileName(tile_)) + QStringLiteral(" here: ");
    // The tooltip always ends with the board's present state. Speech has it only at the start
    // cell, so that moving through the cells does not repeat it.
    const QString now =
        !spoken || cell == startCell_ ? QStringLiteral("; now ") + nowText() : QString();
    if (board_.at(cell) == tile_)
        return here + QStringLiteral("no change") + now;
    const Cell& c = cells_[cell];
    if (!c.proved)
        return here + QStringLiteral("checking\u2026");
    QString what;
    switch (c.result.status) {
    case SolveStatus::Solved:
        what = QStringLiteral("clears in %1").arg(c.result.moves.size());
        if (spoken && static_cast<int>(c.result.moves.size()) > limit_)
            what += QStringLiteral(", past Max");
        break;
    case SolveStatus::Unsolvable: what = QStringLiteral("could no longer be cleared"); break;
    case SolveStatus::GaveUp:
        what = QStringLiteral("unproven past %1").arg(c.result.provenDepth);
        break;
    }
    return here + what + now;
}

// Takes the range from the solved cells alone and then rewrites every cell. One new length can
// widen the range and so recolour cells proved earlier.
void WhatIfMap::showCells() {
    // The colour runs from green for the shortest length on the map to red for the longest.
    int shortest = -1, longest = -1;
    for (const Cell& c : cells_)
        if (c.proved && c.result.solved()) {
            const int n = static_cast<int>(c.result.moves.size());
            shortest = shortest < 0 ? n : std::min(shortest, n);
            longest = std::max(longest, n);
        }
    for (int i = 0; i < Board::kCells; ++i) {
        GridCell* cell = grid_.cell(i);
        const QString text = words(i);
        if (cell->toolTip() != text)
            cell->setToolTip(text);
        cell->setWords(spokenWords(i));
        const Cell& c = cells_[i];
        // A cell without an answer to show loses its old note, which is also how hiding the map
        // clears the board.
        if (!shown_ || !c.proved || board_.at(i) == tile_) {
            cell->setNote(QString());
            continue;
        }
        switch (c.result.status) {
        case SolveStatus::Solved: {
            const int n = static_cast<int>(c.result.moves.size());
            // With lengths from 3 to 7, a 5 gives t = 0.5 and hue 60, yellow. When all lengths are
            // equal t is 0, which avoids dividing by zero and paints them green.
            const double t = longest > shortest ? double(n - shortest) / (longest - shortest) : 0;
            cell->setNote(QString::number(n), QColor::fromHsv(int(120 * (1 - t)), 120, 255),
                          Qt::black);
            break;
        }
        case SolveStatus::Unsolvable:
            cell->setNote(QStringLiteral("\u00d7"), QColor(40, 40, 40), Qt::white);
            break;
        case SolveStatus::GaveUp:
            cell->setNote(QStringLiteral("?"), QColor(200, 200, 200), Qt::black);
            break;
        }
    }
}

} // namespace quorvix
