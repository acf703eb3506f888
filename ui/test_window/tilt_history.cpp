#include "tilt_history.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace quorvix {

TiltHistory::TiltHistory(QWidget* window, std::function<void()> stepBack) : QObject(window) {
    // Shortcuts, not key handlers: the push buttons take neither key, and the arrows stay the
    // window's own.
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Backspace), QKeySequence(QKeySequence::Undo)}) {
        auto* shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, this, stepBack);
    }
}

bool TiltHistory::pop(Step& into) {
    if (steps_.empty())
        return false;
    into = std::move(steps_.back());
    steps_.pop_back();
    return true;
}

} // namespace quorvix
