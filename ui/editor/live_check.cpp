#include "live_check.h"

#include "edit_speech.h"
#include "level.h"
#include "status_lines.h"
#include "verdict_text.h"

#include <algorithm>

namespace quorvix {

LiveCheck::LiveCheck(StatusLines& lines, std::size_t memoryBudget, QObject* parent)
    : QObject(parent), lines_(lines), memoryBudget_(memoryBudget),
      // Half the cores, not all but one: where the cores are shared with other machines, as
      // in a virtual machine, a search on all of them gets the window's thread descheduled
      // for tens of milliseconds at a time.
      threads_(std::max(1, availableCores() / 2)) {
    checkingDelay_.setSingleShot(true);
    checkingDelay_.setInterval(kCheckingDelayMs);
    connect(&checkingDelay_, &QTimer::timeout, this,
            [this] { lines_.setCheck(QStringLiteral("Checking\u2026"), QString(), QString()); });
    connect(&solver_, &BackgroundSolver::finished, this, &LiveCheck::show);
}

void LiveCheck::check(const Board& board, int limit) {
    limit_ = limit;
    reach_ = std::max(limit_, kLargestMoveLimit);
    SolveOptions options;
    options.moveLimit = reach_;
    if (const std::optional<SolveResult> decided = answerWithoutSearch(board, options)) {
        awaited_ = 0;
        checkingDelay_.stop();
        if (solver_.started())
            solver_.cancel();
        showResult(*decided);
        return;
    }
    // First a quick search on one thread: most levels are decided within a few ten thousand
    // states, which one thread searches sooner than many threads get going. A level that
    // outgrows it is searched again in full.
    request_.board = board;
    request_.options.moveLimit = reach_;
    quick_ = memoryBudget_ == 0 || memoryBudget_ > kQuickBudget;
    request_.options.threads = quick_ ? 1 : threads_;
    request_.options.memoryBudget = quick_ ? kQuickBudget : memoryBudget_;
    awaited_ = solver_.request(request_);
    state_ = State::Checking;
    // A "Checking…" already showing stays; otherwise the old answer stays for a moment.
    if (!checkingDelay_.isActive() && lines_.checkOutcome() != QStringLiteral("Checking\u2026"))
        checkingDelay_.start();
    emit stateChanged();
}

std::optional<int> LiveCheck::shortest() const {
    if (state_ != State::Clears && state_ != State::Needs)
        return std::nullopt;
    return shortest_;
}

void LiveCheck::show(std::uint64_t id, const SolveResult& result) {
    if (id != awaited_)
        return;
    if (quick_ && result.status == SolveStatus::GaveUp &&
        result.reason == GiveUpReason::MemoryBudget) {
        quick_ = false;
        request_.options.threads = threads_;
        request_.options.memoryBudget = memoryBudget_;
        awaited_ = solver_.request(request_);
        return;
    }
    awaited_ = 0;
    checkingDelay_.stop();
    showResult(result);
}

void LiveCheck::showResult(const SolveResult& result) {
    QString moves, movesTip, spokenMoves;
    shortestCount_.clear();
    switch (result.status) {
    case SolveStatus::Solved:
        shortest_ = static_cast<int>(result.moves.size());
        state_ = shortest_ <= limit_ ? State::Clears : State::Needs;
        moves = movesTip = QString::fromStdString(movesText(result.moves));
        if (!result.moves.empty()) {
            spokenMoves = movesWords(result.moves);
            shortestCount_ =
                QString::fromStdString(shortestSolutionsText(result.shortestSolutions));
            QString count = shortestCount_;
            count[0] = count[0].toUpper();
            movesTip += QLatin1Char('\n') + count;
        }
        break;
    case SolveStatus::Unsolvable: state_ = State::Unsolvable; break;
    case SolveStatus::GaveUp: state_ = State::Unproven; break;
    }
    const QString outcome = QString::fromStdString(
        verdictText(result.status, shortest_, limit_, reach_, result.provenDepth));
    lines_.setCheck(outcome, moves, movesTip);
    emit stateChanged();
    const QString spoken =
        spokenMoves.isEmpty() ? outcome : outcome + QStringLiteral(": ") + spokenMoves;
    const bool changed = spoken != lastAnswer_;
    lastAnswer_ = spoken;
    emit answered(spoken, changed);
}

} // namespace quorvix
