/*
 * Runs one search at a time for a level with the wanted number of moves and brings its answer back
 * to the window's thread. A request is first checked and may be refused; otherwise a worker thread
 * runs the generator on copies of its input and queues the outcome. The number in running_ ties
 * the two sides together: an outcome whose number no longer matches is dropped, so stopping needs
 * no wait for the worker. An accepted outcome becomes a signal or a box that offers the nearest
 * level.
 */
#include "level_suggester.h"

#include "announcer.h"
#include "generator.h"
#include "solver.h"
#include "status_lines.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quorvix {

namespace {

// Steady time, so setting the system clock during a search cannot distort the seconds shown.
double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every proof together stays within what the live check may hold.
constexpr std::size_t kMemoryForAllProofs = std::size_t(1) << 30;

} // namespace

LevelSuggester::LevelSuggester(QWidget* window, StatusLines& lines)
    : QObject(window), window_(window), lines_(lines) {
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape_->setContext(Qt::WindowShortcut);
    // Enabled while a search runs, so that at other times Escape keeps its usual meaning in the
    // window.
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, &LevelSuggester::stop);
    tick_.setInterval(250);
    connect(&tick_, &QTimer::timeout, this, &LevelSuggester::showRunning);
}

// worker_ is the last member and so is destroyed first: its destructor requests a stop and joins
// while the members the thread uses still exist.
LevelSuggester::~LevelSuggester() = default;

void LevelSuggester::suggest(const Board& board, std::optional<int> moves, bool unique) {
    // Runs before the checks, so even a refused request ends the previous search and takes its
    // offer away.
    stop();
    GenerateConstraints constraints;
    constraints.uniqueShortest = unique;
    constraints.moves = moves.value_or(0);
    constraints.layout = board;
    constraints.blocks = blockCounts(board);
    if (!moves || *moves < 1) {
        refuse(QStringLiteral("Max must be 1 or more"));
        return;
    }
    if (const std::optional<std::string> problem = constraintsProblem(constraints)) {
        refuse(QString::fromStdString(*problem));
        return;
    }
    wantedMoves_ = constraints.moves;
    started_ = secondsNow();
    // Numbers start at 1, which leaves 0 free to mean that no search is awaited.
    const std::uint64_t id = running_ = ++requests_;
    GenerateOptions options;
    options.seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
        id;
    // With one core the division gives 0, hence the lower bound of 1. With 8 cores, 4 threads get
    // a quarter of the memory each.
    options.threads = std::max(1, availableCores() / 2);
    options.memoryBudget = kMemoryForAllProofs / static_cast<std::size_t>(options.threads);
    options.timeLimit = timeLimit_;
    // Assigning over a thread that is still winding down requests its stop and joins it, so this
    // line can block until the earlier search has returned.
    worker_ = std::jthread([this, id, constraints, options](std::stop_token stop) mutable {
        options.stop = stop;
        const GenerateResult result = generate(constraints, options);
        Outcome outcome;
        if (!result.levels.empty()) {
            outcome.level = result.levels.front().board;
        } else if (result.nearest) {
            outcome.nearest = result.nearest->board;
            outcome.nearestMoves = static_cast<int>(result.nearest->solution.size());
        }
        // Queued to this object's thread; dropped with the object if it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, id, outcome] { deliver(id, outcome); }, Qt::QueuedConnection);
    });
    escape_->setEnabled(true);
    tick_.start();
    showRunning();
    announce(window_,
             QStringLiteral("Suggesting a level of %1 %2\u2026")
                 .arg(wantedMoves_)
                 .arg(wantedMoves_ == 1 ? QStringLiteral("move") : QStringLiteral("moves")));
}

void LevelSuggester::refuse(const QString& why) {
    lines_.setSuggestion(QStringLiteral("Cannot suggest"), why);
    announce(window_, QStringLiteral("Cannot suggest: ") + why);
    emit finished();
}

// Clearing running_ before the signal makes a nested call harmless: it finds nothing running and
// emits no second finished().
void LevelSuggester::stop() {
    closeOffer();
    lines_.clearSuggestion();
    if (!running())
        return;
    running_ = 0;
    tick_.stop();
    escape_->setEnabled(false);
    worker_.request_stop();
    emit finished();
}

void LevelSuggester::showRunning() {
    const int seconds = static_cast<int>(secondsNow() - started_);
    lines_.setSuggestion(QStringLiteral("Suggesting\u2026"),
                         QStringLiteral("%1 moves, %2 s").arg(wantedMoves_).arg(seconds));
}

void LevelSuggester::deliver(std::uint64_t id, const Outcome& outcome) {
    // An outcome may already be queued when its search is stopped or replaced; its number then
    // differs from running_.
    if (id != running_)
        return;
    running_ = 0;
    tick_.stop();
    escape_->setEnabled(false);
    lines_.clearSuggestion();
    if (outcome.level)
        emit suggested(*outcome.level);
    else if (outcome.nearest)
        offerNearest(*outcome.nearest, outcome.nearestMoves);
    else
        offerNearest(Board(), 0);
    emit finished();
}

// Not modal: the author may look at the board, edit it (which takes the offer away) or search
// again with the same key from the box as from the window.
void LevelSuggester::offerNearest(const Board& board, int moves) {
    closeOffer();
    // Rounded up, so that a limit of 0.2 seconds reads as 1 s and not 0 s.
    const int seconds = static_cast<int>(std::ceil(timeLimit_));
    const QString again =
        keepLooking_ ? QStringLiteral("%1 again keeps looking.")
                           .arg(keepLooking_->shortcut().toString(QKeySequence::NativeText))
                     : QString();
    offer_ = new QMessageBox(window_);
    offer_->setObjectName(QStringLiteral("NearestOffer"));
    offer_->setWindowTitle(QStringLiteral("Suggest Level"));
    offer_->setWindowModality(Qt::NonModal);
    offer_->setAttribute(Qt::WA_DeleteOnClose);
    // Zero moves stands for no nearest level; the board passed with it is ignored.
    if (moves > 0) {
        offer_->setIcon(QMessageBox::Question);
        offer_->setText(QStringLiteral("Nearest: %1 moves. Use it?").arg(moves));
        offer_->setInformativeText(
            QStringLiteral("No level of exactly %1 moves was found in %2 s. %3")
                .arg(wantedMoves_)
                .arg(seconds)
                .arg(again)
                .trimmed());
        QPushButton* use = offer_->addButton(QStringLiteral("Use It"), QMessageBox::AcceptRole);
        offer_->addButton(QMessageBox::Close);
        offer_->setDefaultButton(use);
        connect(use, &QPushButton::clicked, this, [this, board] {
            // The offer goes first, so slots of suggested() already find offer() null.
            closeOffer();
            emit suggested(board);
        });
    } else {
        offer_->setIcon(QMessageBox::Information);
        offer_->setText(QStringLiteral("No level found in %1 s.").arg(seconds));
        offer_->setInformativeText(again);
        offer_->addButton(QMessageBox::Close);
    }
    if (keepLooking_)
        offer_->addAction(keepLooking_);
    // Deletion comes later than closing, and a newer box may be in offer_ by then. The comparison
    // keeps the old box from clearing the new pointer.
    connect(offer_, &QObject::destroyed, this, [this, box = offer_] {
        if (offer_ == box)
            offer_ = nullptr;
    });
    offer_->show();
}

void LevelSuggester::closeOffer() {
    if (!offer_)
        return;
    QMessageBox* box = offer_;
    offer_ = nullptr;
    box->close(); // deleted on close
}

} // namespace quorvix
