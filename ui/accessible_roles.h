// The screen reader's roles for the program's own widgets.
#pragma once

namespace quorvix {

// Gives the program's own widgets, in every window, the roles a screen reader should announce: the
// two windows are windows, board cells are pictures, the boards are groups of them and the vertical
// line is a separator. Safe to call more than once.
void installAccessibleRoles();

} // namespace quorvix
