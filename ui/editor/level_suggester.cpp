#include "level_suggester.h"

#include "generator.h"
#include "solver.h"
#include "status_lines.h"

#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quorvix {

namespace {

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every proof together stays within what the live check may hold.
constexpr std::size_t kMemoryForAllProofs = std::size_t(1) << 30;

} // namespace

LevelSuggester::LevelSuggester(QWidget* window, StatusLines& lines)
    : QObject(window), lines_(lines) {
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape_->setContext(Qt::WindowShortcut);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, &LevelSuggester::stop);
    tick_.setInterval(250);
    connect(&tick_, &QTimer::timeout, this, &LevelSuggester::showRunning);
}

LevelSuggester::~LevelSuggester() = default;

void LevelSuggester::suggest(const Board& board, std::optional<int> moves) {
    stop();
    GenerateConstraints constraints;
    constraints.moves = moves.value_or(0);
    constraints.layout = board;
    constraints.blocks = blockCounts(board);
    if (!moves || *moves < 1) {
        lines_.setSuggestion(QStringLiteral("Cannot suggest"),
                             QStringLiteral("Max must be 1 or more"));
        emit finished();
        return;
    }
    if (const std::optional<std::string> problem = constraintsProblem(constraints)) {
        lines_.setSuggestion(QStringLiteral("Cannot suggest"), QString::fromStdString(*problem));
        emit finished();
        return;
    }
    wantedMoves_ = constraints.moves;
    started_ = secondsNow();
    const std::uint64_t id = running_ = ++requests_;
    GenerateOptions options;
    options.seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
        id;
    options.threads = std::max(1, availableCores() / 2);
    options.memoryBudget = kMemoryForAllProofs / static_cast<std::size_t>(options.threads);
    options.timeLimit = timeLimit_;
    worker_ = std::jthread([this, id, constraints, options](std::stop_token stop) mutable {
        options.stop = stop;
        const GenerateResult result = generate(constraints, options);
        std::optional<Board> found;
        if (!result.levels.empty())
            found = result.levels.front().board;
        // Queued to this object's thread; dropped with the object if it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, id, found] { deliver(id, found); }, Qt::QueuedConnection);
    });
    escape_->setEnabled(true);
    tick_.start();
    showRunning();
}

void LevelSuggester::stop() {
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

void LevelSuggester::deliver(std::uint64_t id, const std::optional<Board>& board) {
    if (id != running_)
        return;
    running_ = 0;
    tick_.stop();
    escape_->setEnabled(false);
    if (board)
        emit suggested(*board);
    else
        lines_.setSuggestion(
            QStringLiteral("No level found"),
            QStringLiteral("in %1 s").arg(static_cast<int>(std::ceil(timeLimit_))));
    emit finished();
}

} // namespace quorvix
