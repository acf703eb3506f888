#pragma once

namespace quorvix {

// Gives the windows' own controls the roles a screen reader should announce: board cells are
// pictures, the boards are groups of them, and the vertical line is a separator. Safe to call
// more than once.
void installAccessibleRoles();

} // namespace quorvix
