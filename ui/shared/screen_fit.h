// Keeping windows wholly on the screen.
#pragma once

#include <QMargins>
#include <QRect>

class QScreen;
class QWidget;

namespace quorvix {

// `frame` moved the least distance that puts it inside `area`; with `mayShrink`, first cut to
// the area's size where it is larger, else left at the area's top left corner.
QRect fitInto(const QRect& frame, const QRect& area, bool mayShrink);

// The window frame's margins around the inner area: the window's own once the window manager
// has framed it, else those of the program's other framed windows, else a usual title bar's.
QMargins frameMargins(const QWidget* window);

// The screen that holds most of `window`, else the primary one.
QScreen* screenOf(const QWidget* window);

// Moves `window` (and, with `mayShrink`, shortens or narrows it) so that its frame lies wholly in
// the available area of `screen`. Works before the window is first shown.
void keepOnScreen(QWidget* window, QScreen* screen, bool mayShrink);
// keepOnScreen now, and again once the window manager has framed the window (its frame's size
// is a guess until then). For a window about to be shown.
void keepOnScreenOnceFramed(QWidget* window, QScreen* screen, bool mayShrink);

} // namespace quorvix
