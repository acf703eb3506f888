#pragma once

namespace quorvix {

// Call once the event loop has ended and before the QApplication goes. On X11 a selection lives
// only as long as its owner: when this process still owns CLIPBOARD and no clipboard manager
// runs to take it over, its content goes to a detached quorvix-clipboard-keeper that serves it
// from then on. Returns within about a second whatever happens; elsewhere it does nothing.
void keepClipboardAfterExit();

} // namespace quorvix
