/*
 * Answers a request for a solution or a hint with a background search, then plays the moves it
 * finds or marks one button. A request stores a snapshot of the window's state and a search id,
 * and the answer is acted on only if both still match. Playing runs as a chain of single-shot
 * timers, each making one tilt through the window, while an event filter on the window and its
 * child widgets watches for input. A new request, or a tilt from outside the playing, ends
 * whatever is under way.
 */
#include "solution_player.h"

#include "announcer.h"
#include "host_services.h"
#include "level.h"
#include "spoken_texts.h"

#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace quorvix {

namespace {

const char* const kTitle = "Test Level";

// Covers the singular, so 1 gives "1 move" and 3 gives "3 moves".
QString movesCount(int n) {
    return n == 1 ? QStringLiteral("1 move") : QStringLiteral("%1 moves").arg(n);
}

// Only the start of an input counts; releases and mouse moves do not stop a playing.
bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin: return true;
    default: return false;
    }
}

} // namespace

SolutionPlayer::SolutionPlayer(PlayWindow& window, HostServices& host)
    : window_(window), host_(host) {
    connect(&solver_, &BackgroundSolver::finished, this, &SolutionPlayer::onFinished);
}

SolutionPlayer::~SolutionPlayer() {
    unwatch();
}

SolutionPlayer::Asked SolutionPlayer::current() const {
    return {window_.board(), window_.maxt(), window_.last()};
}

void SolutionPlayer::playSolution() {
    ask(Aid::Play);
}

void SolutionPlayer::showHint() {
    ask(Aid::Hint);
}

// Stopping first clears the old hint, search and playing even when the request then ends in a
// message. The check for moves left also keeps asked_.maxt positive, which the cast to size_t in
// onFinished relies on.
void SolutionPlayer::ask(Aid aid) {
    stop();
    const Asked now = current();
    if (!now.board.hasBlocks()) {
        tell(QStringLiteral("The board is already cleared."));
        return;
    }
    if (now.maxt <= 0) {
        tell(QStringLiteral("No moves are left."));
        return;
    }
    request_ = {};
    request_.board = now.board;
    // Play may not search past the moves left, but a hint may. With 3 moves left, a hint search
    // can find a 5-move solution, which onFinished reports as "Clears in 5 from here; 3 moves
    // left" instead of marking a button.
    request_.options.moveLimit =
        aid == Aid::Hint ? std::max<int>(now.maxt, kLargestMoveLimit) : int(now.maxt);
    request_.options.lastDirection = now.last;
    // Leaves one core free but never asks for less than one thread: 8 cores give 7, and 1 core
    // gives 1.
    request_.options.threads = std::max(1, availableCores() - 1);
    request_.options.memoryBudget = memoryBudget_;
    asked_ = now;
    pending_ = aid;
    pendingId_ = solver_.request(request_);
    window_.widget()->setCursor(Qt::BusyCursor);
}

void SolutionPlayer::onFinished(std::uint64_t id, const SolveResult& result) {
    // An answer to a cancelled or replaced search can still arrive; its id no longer matches, or
    // nothing is pending.
    if (pending_ == Aid::None || id != pendingId_)
        return;
    // Copied first because cancelSearch resets pending_. Cancelling before the checks below
    // restores the cursor even when the answer is dropped.
    const Aid aid = pending_;
    cancelSearch();
    // The board it was asked for is gone, or a turn is changing it right now.
    if (window_.turnRunning() || current() != asked_ || host_.ending())
        return;
    switch (result.status) {
    case SolveStatus::Solved:
        if (result.moves.empty())
            tell(QStringLiteral("The board is already cleared."));
        else if (result.moves.size() > std::size_t(asked_.maxt))
            tell(QStringLiteral("Clears in %1 from here; %2 left")
                     .arg(result.moves.size())
                     .arg(movesCount(asked_.maxt)));
        else if (aid == Aid::Play)
            startPlaying(result.moves);
        else
            markHint(result.moves.front(), result.shortestSolutions);
        break;
    case SolveStatus::Unsolvable:
        tell(QStringLiteral("No solution within the %1 left.").arg(movesCount(asked_.maxt)));
        break;
    case SolveStatus::GaveUp:
        if (result.reason == GiveUpReason::MemoryBudget) {
            QString text = QStringLiteral("No solution was found within the memory budget");
            if (result.provenDepth > 0)
                text +=
                    QStringLiteral("; none exists within %1").arg(movesCount(result.provenDepth));
            tell(text + QLatin1Char('.'));
        }
        break;
    }
}

// stepping_ tells the playing's own tilts from others, so a tilt made by step does not end its own
// playing.
void SolutionPlayer::tiltMade() {
    clearHint();
    if (!stepping_) {
        cancelSearch();
        stopPlaying();
    }
}

void SolutionPlayer::stop() {
    clearHint();
    cancelSearch();
    stopPlaying();
}

void SolutionPlayer::cancelSearch() {
    if (pending_ == Aid::None)
        return;
    pending_ = Aid::None;
    solver_.cancel();
    window_.widget()->unsetCursor();
}

void SolutionPlayer::startPlaying(std::vector<int> moves) {
    moves_ = std::move(moves);
    next_ = 0;
    stopAsked_ = false;
    playing_ = true;
    // Timers left from an earlier playing hold the old number and so do nothing in this one.
    ++run_;
    // Any input on the window or its controls ends the playing after the current tilt.
    watched_.clear();
    watched_.emplace_back(window_.widget());
    window_.widget()->installEventFilter(this);
    for (QWidget* child : window_.widget()->findChildren<QWidget*>()) {
        child->installEventFilter(this);
        watched_.emplace_back(child);
    }
    announce(window_.widget(), solutionText(moves_));
    step();
}

void SolutionPlayer::step() {
    if (!playing_)
        return;
    // Checked before each tilt, so a stop request, the end of the moves, a closing host or a
    // hidden window ends the playing without another tilt.
    if (stopAsked_ || next_ >= moves_.size() || host_.ending() || !window_.widget()->isVisible()) {
        stopPlaying();
        return;
    }
    // Tries again on the next pass of the event loop until the running turn is over; next_ has not
    // advanced, so no move is skipped.
    if (window_.turnRunning()) {
        stepLater(0);
        return;
    }
    const int direction = moves_[next_++];
    // Set only around the turn, so that tiltMade and eventFilter can tell a tilt in progress from
    // the pause between two.
    stepping_ = true;
    const bool made = window_.turn(direction);
    stepping_ = false;
    if (!made || stopAsked_) {
        stopPlaying();
        return;
    }
    stepLater(kStepPauseMs);
}

void SolutionPlayer::stepLater(int ms) {
    // Between two tilts control returns to the event loop, so held requests and input run.
    QTimer::singleShot(ms, this, [this, run = run_] {
        if (run == run_)
            step();
    });
}

// Does nothing when no playing is active, so callers need not check. A timer still waiting finds
// playing_ false and returns.
void SolutionPlayer::stopPlaying() {
    if (!playing_)
        return;
    playing_ = false;
    moves_.clear();
    unwatch();
}

void SolutionPlayer::unwatch() {
    // The entries are QPointers, so a control destroyed during the playing reads as null and is
    // skipped.
    for (const auto& w : watched_)
        if (w)
            w->removeEventFilter(this);
    watched_.clear();
}

// Only notes the stop; the event still goes on to its widget, so the key or click that ends the
// playing also has its usual effect. During a tilt, step sees stopAsked_ once the turn returns.
bool SolutionPlayer::eventFilter(QObject* watched, QEvent* event) {
    if (playing_ && isInput(event->type()) && !stopAsked_) {
        stopAsked_ = true;
        // Between two tilts the playing ends now, not at the end of the pause.
        if (!stepping_)
            stepLater(0);
    }
    return QObject::eventFilter(watched, event);
}

// Without a button for the direction, nothing is marked or announced. Otherwise hinted_ remembers
// the button so clearHint can undo the default state, description and tooltip; the focus stays
// where it was moved.
void SolutionPlayer::markHint(int direction, std::uint64_t solutions) {
    QPushButton* button = window_.directionButton(direction);
    if (!button)
        return;
    hinted_ = button;
    button->setDefault(true);
    const QString hint = solutions == 1
                             ? QStringLiteral("Hint: the next move of the only shortest solution")
                             : QStringLiteral("Hint: the next move of one of %1 shortest solutions")
                                   .arg(QString::number(solutions));
    button->setAccessibleDescription(hint);
    button->setToolTip(hint);
    button->setFocus(Qt::OtherFocusReason);
    announce(window_.widget(), hintText(direction));
}

void SolutionPlayer::clearHint() {
    if (!hinted_)
        return;
    hinted_->setDefault(false);
    hinted_->setAccessibleDescription(QString());
    hinted_->setToolTip(QString());
    hinted_ = nullptr;
}

void SolutionPlayer::tell(const QString& text) {
    host_.showMessage(text.toStdString(), kStyleInformation, kTitle);
}

} // namespace quorvix
