// Tilts taken back with Backspace.
#pragma once

#include "board.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace quorvix {

// The test window's tilts since the last copy, for taking them back one at a time: each step is
// the play state just before that tilt. Backspace and Ctrl+Z in the window ask for a step back.
class TiltHistory : public QObject {
    Q_OBJECT
  public:
    struct Step {
        Board board;
        std::int16_t maxt = 0;
        std::int16_t last = 0;
        QString label; // the moves label's text
    };

    TiltHistory(QWidget* window, std::function<void()> stepBack);

    void push(Step before) { steps_.push_back(std::move(before)); }
    // The state before the last tilt, which leaves the history; nothing to take back: false.
    bool pop(Step& into);
    void clear() { steps_.clear(); }
    int size() const { return static_cast<int>(steps_.size()); }

  private:
    std::vector<Step> steps_;
};

} // namespace quorvix
