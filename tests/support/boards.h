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

// Two As at the two ends of the top row: one tilt left or right clears them.
inline constexpr const char* kRowEnds = "A......A"
                                        "........"
                                        "........"
                                        "........"
                                        "........"
                                        "........"
                                        "........"
                                        "........";

// Two As a tilt left apart.
inline constexpr const char* kOneMove = "A.A....."
                                        "........"
                                        "........"
                                        "........"
                                        "........"
                                        "........"
                                        "........"
                                        "........";

// Cleared in 19 moves at the fewest, after a few hundred states: the size of search the live
// check makes after every click.
inline constexpr const char* kNineteenMoves = "........"
                                              "........"
                                              ".C....A."
                                              "C...A..."
                                              "......B."
                                              "#......B"
                                              "..#B...."
                                              "..BsC#..";

// Cleared in 18 moves at the fewest, after some 70 000 states: an ordinary level near the top.
inline constexpr const char* kOrdinary = "s#s.AC.s"
                                         "...s..AA"
                                         ".Cs#BA.A"
                                         ".ss...A#"
                                         "#..A#A#C"
                                         ".#CA...."
                                         ".#sCA##A"
                                         ".Bs...B.";

// Cleared in 33 moves at the fewest, after a search of some 20 million states: seconds of work.
inline constexpr const char* kDense = ".sB#.sB#"
                                      "#ss....s"
                                      ".s.s.sBs"
                                      "C.ssA##."
                                      "#C.sss#s"
                                      ".ssAss.."
                                      "sssBssss"
                                      "AsCsssB#";

} // namespace quorvix::testing
