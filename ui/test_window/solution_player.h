// Play Solution and Show Hint.
#pragma once

#include "background_solver.h"
#include "board.h"
#include "play_window.h"

#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvix {

class HostServices;

// The test window's two aids: Play Solution tilts through a shortest solution of the window's
// current board, moves left and last direction, one normal turn after another; Show Hint marks
// the button of its next move. The search runs in the background; its answer is used only while
// the window still holds the state it was asked for, and any change of that state drops it.
class SolutionPlayer : public QObject {
    Q_OBJECT
  public:
    static constexpr std::size_t kMemoryBudget = kWindowSearchMemory;
    // Between the end of one played tilt and the start of the next, so a person can follow.
    static constexpr int kStepPauseMs = 500;

    SolutionPlayer(PlayWindow& window, HostServices& host);
    ~SolutionPlayer() override;

    // Both answer at once; the search, the message or the playing follow later.
    void playSolution();
    void showHint();

    // The window completed a tilt: the hint is spent, and a tilt that is not one of the
    // playing's own ends the playing and drops a pending search.
    void tiltMade();
    // The window took a fresh copy of the level, hid, or was asked to stop: forget everything.
    void stop();

    // For later searches; kMemoryBudget unless changed.
    void setMemoryBudget(std::size_t bytes) { memoryBudget_ = bytes; }

    bool searching() const { return pending_ != Aid::None; }
    bool playing() const { return playing_; }
    QPushButton* hinted() const { return hinted_; }
    // The newest search asked for, for tests.
    const BackgroundSolver::Request& lastRequest() const { return request_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Aid { None, Play, Hint };
    struct Asked {
        Board board;
        std::int16_t maxt = 0;
        std::int16_t last = 0;
        bool operator==(const Asked&) const = default;
    };

    Asked current() const;
    void ask(Aid aid);
    void onFinished(std::uint64_t id, const SolveResult& result);
    void startPlaying(std::vector<int> moves);
    void step();
    void stepLater(int ms);
    void stopPlaying();
    // Takes the input watch off the window and its controls.
    void unwatch();
    void markHint(int direction, std::uint64_t solutions);
    void clearHint();
    void cancelSearch();
    void tell(const QString& text);

    PlayWindow& window_;
    HostServices& host_;
    BackgroundSolver solver_;
    BackgroundSolver::Request request_;
    Aid pending_ = Aid::None;
    std::uint64_t pendingId_ = 0;
    Asked asked_;
    std::vector<int> moves_;
    std::size_t next_ = 0;
    std::size_t memoryBudget_ = kMemoryBudget;
    std::uint64_t run_ = 0; // counts playings, so a step left over from an old one does nothing
    bool playing_ = false;
    bool stepping_ = false;  // inside one of the playing's own tilts
    bool stopAsked_ = false; // input arrived: stop after the current tilt
    std::vector<QPointer<QObject>> watched_;
    QPointer<QPushButton> hinted_;
};

} // namespace quorvix
