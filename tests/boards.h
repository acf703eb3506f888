#pragma once

// Boards that several suites play, one row a line: '.' blank, '#' wall, 's' stone, 'A' 'B' 'C'
// blocks.

namespace quorvix::testing {

inline constexpr const char* kEmpty = "........"
                                      "........"
                                      "........"
                                      "........"
                                      "........"
                                      "........"
                                      "........"
                                      "........";

// Opposite corners: no single tilt clears it; left, then up brings the As together in column 0.
inline constexpr const char* kTwoMoves = "A......."
                                         "........"
                                         "........"
                                         "........"
                                         "........"
                                         "........"
                                         "........"
                                         ".......A";

} // namespace quorvix::testing
