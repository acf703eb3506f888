#include "boards.h"
#include "engine.h"
#include "parse.h"
#include "random_board.h"
#include "remove.h"
#include "slide.h"
#include "solver.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stop_token>
#include <thread>

namespace quorvix {
namespace {

SolveResult solveUpTo(const Board& board, int limit, bool portable = false) {
    SolveOptions options;
    options.moveLimit = limit;
    options.portable = portable;
    return solve(board, options);
}

using testing::randomBoard;

// A whole tilt by the play rules.
Board playTilt(Board b, int d) {
    do
        slide(b, d);
    while (removePairs(b) == 1);
    return b;
}

TEST(TiltEngine, AgreesWithThePlayRulesOnAMillionBoards) {
#if defined(QUORVIX_SANITIZED_BUILD)
    constexpr int kBoards = 100'000; // the plain build runs the full million
#else
    constexpr int kBoards = 1'000'000;
#endif
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> direction(1, 4), density(0, 120);
    for (int n = 0; n < kBoards; ++n) {
        const Board b = randomBoard(rng, density(rng));
        const int d = direction(rng);
        const TiltEngine engine(b);
        const Board fast = engine.toBoard(engine.tilt(engine.start(), d));
        ASSERT_EQ(fast, playTilt(b, d)) << "direction " << d << "\n" << b.picture();
    }
}

// The test that skips the tilts one move short of the goal must never skip one that clears:
// tried on every tilt of sparse random boards, where many clear, and on a few by hand.
TEST(TiltEngine, MayClearHoldsForEveryTiltThatClears) {
    struct Case {
        std::string board;
        int direction;
        bool mayClear;
    };
    const Case cases[] = {
        // Two in a row meet; rows 0 and 1 meet in a column after the slide.
        {"A..A............................................................", 1, true},
        {"A.........A.....................................................", 1, true},
        // Rows 0 and 2 never meet in a tilt left; up, the column brings them together.
        {"A...............A...............................................", 1, false},
        {"A...............A...............................................", 3, true},
        // A third block with no like one near its line.
        {"AA" + std::string(22, '.') + "B" + std::string(38, '.') + "B", 2, false},
        {"AA" + std::string(22, '.') + "B" + std::string(38, '.') + "B", 4, false},
        {"AA......................................................BB......", 1, true},
    };
    for (const Case& c : cases) {
        const TiltEngine engine(Board::fromPicture(c.board));
        EXPECT_EQ(TiltEngine::mayClear(engine.start(), c.direction), c.mayClear)
            << c.board << " direction " << c.direction;
    }

    std::mt19937 rng(77);
    std::uniform_int_distribution<int> density(150, 900);
    int clearing = 0, skipped = 0;
    for (int n = 0; n < 200'000; ++n) {
        const Board b = randomBoard(rng, density(rng));
        const TiltEngine engine(b);
        for (int d = 1; d <= 4; ++d) {
            const bool clears = TiltEngine::cleared(engine.tilt(engine.start(), d)) &&
                                !TiltEngine::cleared(engine.start());
            const bool may = TiltEngine::mayClear(engine.start(), d);
            ASSERT_TRUE(may || !clears) << "direction " << d << "\n" << b.picture();
            clearing += clears;
            skipped += !may;
        }
    }
    EXPECT_GT(clearing, 1000);
    EXPECT_GT(skipped, 100'000);
}

TEST(TiltEngine, KeepsWallsAndRoundTripsBoards) {
    const Board b = Board::fromPicture("#.A.B.C."
                                       "s......#"
                                       "........"
                                       "...##..."
                                       "........"
                                       "C......."
                                       "........"
                                       ".......A");
    const TiltEngine engine(b);
    EXPECT_EQ(engine.toBoard(engine.start()), b);
    EXPECT_EQ(TiltEngine::tiles(engine.start()), 6);
    EXPECT_FALSE(TiltEngine::cleared(engine.start()));
    EXPECT_TRUE(
        TiltEngine::cleared(TiltEngine(Board::fromPicture(std::string(62, '.') + "s#")).start()));
}

struct Known {
    const char* name;
    const char* board;
    int limit;
    bool solved;
    const char* moves;
};

class KnownLevels : public ::testing::TestWithParam<Known> {};

TEST_P(KnownLevels, ShortestSolutionOrProof) {
    const Known& k = GetParam();
    const SolveResult r = solveUpTo(Board::fromPicture(k.board), k.limit);
    EXPECT_EQ(r.solved(), k.solved);
    EXPECT_EQ(movesText(r.moves, ""), k.moves);
    EXPECT_GE(r.states, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KnownLevels,
    ::testing::Values(Known{"OneTilt", quorvix::testing::kRowEnds, 4, true, "L"},
                      Known{"ChainInOneTilt",
                            "A......."
                            "........"
                            "B......."
                            "B......."
                            "........"
                            "A......."
                            "........"
                            "C.......",
                            1, false, ""}, // the C stays
                      Known{"ChainClears",
                            "A......."
                            "........"
                            "B......."
                            "B......."
                            "........"
                            "A......."
                            "........"
                            "........",
                            3, true, "U"}, // up packs A B B A too, and comes first
                      Known{"TwoMovesFirstInOrder",
                            "A......."
                            "........"
                            "........"
                            "........"
                            "........"
                            "........"
                            "........"
                            ".......A",
                            5, true, "LU"},
                      Known{"LimitTooShort",
                            "A......."
                            "........"
                            "........"
                            "........"
                            "........"
                            "........"
                            "........"
                            ".......A",
                            1, false, ""},
                      Known{"AlreadyClear",
                            "#......s"
                            "........"
                            "........"
                            "........"
                            "........"
                            "........"
                            "........"
                            "........",
                            3, true, ""},
                      Known{"TwoTiltsAroundWalls",
                            "A#......"
                            "........"
                            "......#A"
                            "........"
                            "........"
                            "........"
                            "........"
                            "........",
                            6, true, "DL"},
                      Known{"LoneBlockNeverClears",
                            "........"
                            "...C...."
                            "........"
                            "........"
                            "........"
                            "........"
                            "........"
                            "........",
                            50, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Solve, ProvesALoneBlockUnsolvableByExhaustingItsStates) {
    const Board lone = Board::fromPicture(std::string(27, '.') + "C" + std::string(36, '.'));
    SolveOptions plain;
    plain.moveLimit = 1000;
    plain.pruneDead = false;
    const SolveResult r = solve(lone, plain);
    EXPECT_EQ(r.status, SolveStatus::Unsolvable);
    EXPECT_TRUE(r.exhausted);
    // The start, the four edge middles (one way into each) and the four corners (two ways
    // into each).
    EXPECT_EQ(r.states, 13u);

    // Pruned, the answer comes from the first state alone.
    const SolveResult pruned = solveUpTo(lone, 1000);
    EXPECT_EQ(pruned.status, SolveStatus::Unsolvable);
    EXPECT_TRUE(pruned.exhausted);
    EXPECT_EQ(pruned.states, 1u);
    EXPECT_EQ(pruned.provenDepth, 1000);
    EXPECT_EQ(pruned.peakBytes, 0u);
}

struct LoneCase {
    const char* name;
    std::string board;
    bool dead;
};

class LoneBlocks : public ::testing::TestWithParam<LoneCase> {};

TEST_P(LoneBlocks, RegionsBoundedByWalls) {
    EXPECT_EQ(hasLoneBlock(Board::fromPicture(GetParam().board)), GetParam().dead);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoneBlocks,
    ::testing::Values(LoneCase{"PairInOneRegion", "A......A" + std::string(56, '.'), false},
                      // A wall column splits the board: each A is alone in its half.
                      LoneCase{"PairSplitByAWall",
                               "A..#...A"
                               "...#...."
                               "...#...."
                               "...#...."
                               "...#...."
                               "...#...."
                               "...#...."
                               "...#....",
                               true},
                      // The same column with a gap: one region again.
                      LoneCase{"GapJoinsTheHalves",
                               "A..#...A"
                               "...#...."
                               "...#...."
                               "........"
                               "...#...."
                               "...#...."
                               "...#...."
                               "...#....",
                               false},
                      // Diagonal cells are not neighbours.
                      LoneCase{"CornerCellClosedDiagonally",
                               "A#....A."
                               "#......."
                               "........"
                               "........"
                               "........"
                               "........"
                               "........"
                               "........",
                               true},
                      // Stones never vanish and do not count.
                      LoneCase{"StonesOnly", "s......s" + std::string(56, '.'), false},
                      LoneCase{"OddCountsAreFine", "AAA.BBB." + std::string(56, '.'), false},
                      LoneCase{"OneOfThreeKinds", "AA.BB.C." + std::string(56, '.'), true}),
    [](const auto& info) { return std::string(info.param.name); });

// The reference: breadth first on Boards with the play rules, a set of (board, last).
struct Reference {
    bool solved = false;
    int length = 0;
    std::uint64_t states = 1; // the start and every (board, last) met, when not solved
};

Reference plainSearch(const Board& start, int limit) {
    if (!start.hasBlocks())
        return {true, 0};
    std::set<std::pair<std::string, int>> seen;
    std::vector<std::pair<Board, int>> layer{{start, 0}};
    for (int depth = 1; depth <= limit && !layer.empty(); ++depth) {
        std::vector<std::pair<Board, int>> next;
        for (const auto& [board, last] : layer) {
            for (int d = 1; d <= 4; ++d) {
                if (d == last)
                    continue;
                Board child = playTilt(board, d);
                if (!child.hasBlocks())
                    return {true, depth};
                if (seen.insert({child.picture(), d}).second)
                    next.push_back({child, d});
            }
        }
        layer = std::move(next);
    }
    return {false, 0, 1 + seen.size()};
}

TEST(Solve, MatchesAPlainSearchOnSmallRandomLevels) {
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> cell(0, 63), count(2, 7), limit(1, 7);
    int solvedSeen = 0;
    for (int round = 0; round < 300; ++round) {
        Board b;
        for (int i = count(rng); i > 0; --i)
            b.set(cell(rng), static_cast<TileCode>(3 + i % 3));
        for (int i = count(rng) / 2; i > 0; --i)
            b.set(cell(rng), i % 2 ? Wall : Stone);
        const int l = limit(rng);
        const Reference want = plainSearch(b, l);
        const SolveResult got = solveUpTo(b, l);
        ASSERT_EQ(got.solved(), want.solved) << b.picture() << "limit " << l;
        if (!got.solved()) {
            // Every state the rules reach is stored, none skipped as met before unless it was:
            // tilts that remove pairs on the way back are where shortcuts go wrong.
            SolveOptions plain;
            plain.moveLimit = l;
            plain.pruneDead = false;
            ASSERT_EQ(solve(b, plain).states, want.states) << b.picture() << "limit " << l;
            continue;
        }
        ++solvedSeen;
        ASSERT_EQ(static_cast<int>(got.moves.size()), want.length) << b.picture();
        // The moves really clear the board under the turn's rules.
        Board replay = b;
        int last = 0;
        for (int d : got.moves) {
            ASSERT_NE(d, last) << "a direction repeated";
            replay = playTilt(replay, d);
            last = d;
        }
        EXPECT_FALSE(replay.hasBlocks()) << b.picture() << movesText(got.moves);
    }
    EXPECT_GT(solvedSeen, 30);
}

// Every move sequence tried, by the play rules: the fewest moves that clear the board and how
// many sequences of that length do.
struct Counted {
    int length = -1;
    std::uint64_t sequences = 0;
};

std::uint64_t clearingSequences(const Board& b, int last, int movesLeft) {
    if (movesLeft == 0)
        return b.hasBlocks() ? 0 : 1;
    std::uint64_t n = 0;
    for (int d = 1; d <= 4; ++d)
        if (d != last)
            n += clearingSequences(playTilt(b, d), d, movesLeft - 1);
    return n;
}

Counted countByTrying(const Board& b, int last, int limit) {
    for (int length = 0; length <= limit; ++length)
        if (const std::uint64_t n = clearingSequences(b, last, length))
            return {length, n};
    return {};
}

TEST(Solve, CountsTheShortestSolutionsAsTryingEverySequenceDoes) {
    std::mt19937 rng(91);
    std::uniform_int_distribution<int> cell(0, 63), pairs(1, 3), count(0, 4), limit(3, 9),
        last(0, 4);
    int solved = 0, single = 0, many = 0;
    for (int round = 0; round < 300; ++round) {
        // Blocks in like pairs, so that most levels clear.
        Board b;
        for (int i = 2 * pairs(rng); i > 0; --i)
            b.set(cell(rng), static_cast<TileCode>(3 + i / 2 % 3));
        for (int i = count(rng); i > 0; --i)
            b.set(cell(rng), i % 2 ? Wall : Stone);
        SolveOptions options;
        options.moveLimit = limit(rng);
        options.lastDirection = last(rng);
        options.pruneDead = round % 3 != 0;
        const Counted want = countByTrying(b, options.lastDirection, options.moveLimit);
        for (const int threads : {1, 3, 8}) {
            options.threads = threads;
            const SolveResult got = solve(b, options);
            ASSERT_EQ(got.solved(), want.length >= 0) << b.picture();
            if (!got.solved())
                continue;
            ASSERT_EQ(static_cast<int>(got.moves.size()), want.length) << b.picture();
            ASSERT_EQ(got.shortestSolutions, want.sequences)
                << b.picture() << "last " << options.lastDirection << ", " << threads << " threads";
            // At each step of the solution, the tilts marked as leading are those from which
            // the rest of its moves still clear the board.
            ASSERT_EQ(got.leadingTilts.size(), got.moves.size());
            Board at = b;
            int before = options.lastDirection;
            for (std::size_t step = 0; step < got.moves.size(); ++step) {
                const int rest = want.length - static_cast<int>(step) - 1;
                unsigned leading = 0;
                for (int d = 1; d <= 4; ++d)
                    if (d != before && clearingSequences(playTilt(at, d), d, rest) > 0)
                        leading |= 1u << d;
                ASSERT_EQ(got.leadingTilts[step], leading)
                    << b.picture() << "step " << step << ", " << threads << " threads";
                at = playTilt(at, got.moves[step]);
                before = got.moves[step];
            }
        }
        if (want.length > 0) {
            ++solved;
            ++(want.sequences == 1 ? single : many);
        }
    }
    // Levels with one answer and with many, deep enough for ways to meet again.
    EXPECT_GT(single, 10);
    EXPECT_GT(many, 30);
    EXPECT_GT(solved, 50);
}

TEST(Solve, CountsOnLevelsWhereWaysMeetAndWhereNoMoveIsNeeded) {
    struct Case {
        const char* name;
        std::string board;
        int limit, last;
    };
    const Case cases[] = {
        // Left and right both clear it.
        {"TwoWaysInOne", "A......A" + std::string(56, '.'), 3, 0},
        // The start is not settled and left is barred: a tilt that moves nothing comes first.
        {"FirstTiltMovesNothing",
         "A......."
         "..A#...." +
             std::string(48, '.'),
         5, Left},
        // Many sequences of six end on the same few boards.
        {"OpenCornersSixDeep",
         "A......B"
         "........"
         "...s...."
         "........"
         "....#..."
         "........"
         "........"
         "B......A",
         9, 0},
        {"AlreadyClear", "s" + std::string(63, '.'), 4, 0},
        // Past a limit of 127 the search keeps depths in two bytes instead of one.
        {"LongLimit",
         "A......B"
         "........"
         "...s...."
         "........"
         "....#..."
         "........"
         "........"
         "B......A",
         300, 0},
    };
    for (const Case& c : cases) {
        const Board b = Board::fromPicture(c.board);
        const Counted want = countByTrying(b, c.last, c.limit);
        ASSERT_GE(want.length, 0) << c.name;
        for (const int threads : {1, 4}) {
            SolveOptions options;
            options.moveLimit = c.limit;
            options.lastDirection = c.last;
            options.threads = threads;
            const SolveResult got = solve(b, options);
            ASSERT_TRUE(got.solved()) << c.name;
            EXPECT_EQ(static_cast<int>(got.moves.size()), want.length) << c.name;
            EXPECT_EQ(got.shortestSolutions, want.sequences) << c.name << ", " << threads;
        }
    }
}

TEST(Solve, PortableSearchGivesTheSameAnswers) {
    std::mt19937 rng(5);
    for (int round = 0; round < 60; ++round) {
        const Board b = randomBoard(rng, 160);
        const SolveResult fast = solveUpTo(b, 12), portable = solveUpTo(b, 12, true);
        ASSERT_EQ(fast.solved(), portable.solved()) << b.picture();
        ASSERT_EQ(fast.moves, portable.moves) << b.picture();
        ASSERT_EQ(fast.shortestSolutions, portable.shortestSolutions) << b.picture();
        ASSERT_EQ(fast.states, portable.states) << b.picture();
        ASSERT_EQ(fast.exhausted, portable.exhausted) << b.picture();
    }
}

TEST(Solve, LevelsWithMoreTilesThanAPackedKeyHolds) {
    // 40 loose tiles: the search keys states by their full bit planes.
    Board b = Board::fromPicture("ABCABCAB"
                                 "........"
                                 "CABCABCA"
                                 "........"
                                 "BCABCABC"
                                 "........"
                                 "ssssssss"
                                 "ABABABAB");
    const SolveResult r = solveUpTo(b, 6);
    const SolveResult p = solveUpTo(b, 6, true);
    EXPECT_EQ(r.solved(), p.solved());
    EXPECT_EQ(r.moves, p.moves);
    EXPECT_EQ(r.states, p.states);
    if (r.solved()) {
        Board replay = b;
        for (int d : r.moves)
            replay = playTilt(replay, d);
        EXPECT_FALSE(replay.hasBlocks());
    }
    EXPECT_EQ(plainSearch(b, 6).solved, r.solved());
}

// The search keys a state by as few bytes as its tiles allow: up to 27 loose tiles keep their
// depth in the key, up to 30 pack their kinds, more keep the bit planes; a limit past 127 needs
// wider depths. Small puzzles in the bottom three rows, with stones walled off above to bring
// the loose tiles to each width's edge, give the same answers; the blocks come last in cell
// order, where a key keeps the kinds of its last tiles.
TEST(Solve, EveryKeyWidthGivesTheSameAnswers) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> puzzle(40, 63), stones(0, 31), count(2, 6);
    for (const int tiles : {27, 28, 30, 31}) {
        int solved = 0;
        for (int round = 0; round < 150; ++round) {
            Board b;
            for (int i = count(rng); i > 0; --i)
                b.set(puzzle(rng), static_cast<TileCode>(3 + i % 3));
            b.set(puzzle(rng), Wall);
            for (int c = 32; c < 40; ++c)
                b.set(c, Wall);
            for (int placed = TiltEngine::tiles(TiltEngine(b).start()); placed < tiles;) {
                const int at = stones(rng);
                if (b.at(at) == Blank) {
                    b.set(at, Stone);
                    ++placed;
                }
            }
            ASSERT_EQ(TiltEngine::tiles(TiltEngine(b).start()), tiles);
            const Reference want = plainSearch(b, 6);
            SolveOptions options;
            options.moveLimit = 6;
            options.threads = 1;
            const SolveResult near = solve(b, options);
            ASSERT_EQ(near.solved(), want.solved) << tiles << " tiles\n" << b.picture();
            if (!near.solved()) {
                options.pruneDead = false;
                ASSERT_EQ(solve(b, options).states, want.states) << tiles << " tiles\n"
                                                                 << b.picture();
                options.pruneDead = true;
                continue;
            }
            ++solved;
            ASSERT_EQ(static_cast<int>(near.moves.size()), want.length) << b.picture();
            options.moveLimit = 200;
            options.threads = 3;
            const SolveResult far = solve(b, options);
            EXPECT_EQ(far.moves, near.moves) << b.picture();
            EXPECT_EQ(far.leadingTilts, near.leadingTilts) << b.picture();
            EXPECT_EQ(far.shortestSolutions, near.shortestSolutions) << b.picture();
            EXPECT_EQ(far.states, near.states) << b.picture();
        }
        EXPECT_GT(solved, 10) << tiles << " tiles";
    }
}

// Levels of a few hundred thousand states whose last layers are wide, which the search leaves
// in its tables: the same answers, count and states as with a limit past 127, where each
// layer is listed.
TEST(Solve, WideLayersLeftInTheTablesGiveTheSameAnswers) {
    const char* const levels[] = {"sAsA..#A"
                                  "CC##A#B."
                                  ".#BA..B#"
                                  "s.s....A"
                                  "BBABC#.C"
                                  "sC#.sA#."
                                  "A#....#."
                                  "BA.A..#.",
                                  "s......C"
                                  ".B...A.#"
                                  "..CC..#C"
                                  "..CAC#B."
                                  ".....#BA"
                                  ".#CB.s.."
                                  "B.C##CC."
                                  "C##C...."};
    for (const char* picture : levels) {
        const Board b = Board::fromPicture(picture);
        SolveOptions listed;
        listed.moveLimit = 200;
        listed.threads = 1;
        const SolveResult want = solve(b, listed);
        ASSERT_TRUE(want.solved()) << picture;
        for (const int threads : {1, 3}) {
            SolveOptions options;
            options.moveLimit = 60;
            options.threads = threads;
            const SolveResult got = solve(b, options);
            EXPECT_EQ(got.moves, want.moves) << picture << threads << " threads";
            EXPECT_EQ(got.leadingTilts, want.leadingTilts) << picture << threads << " threads";
            EXPECT_EQ(got.shortestSolutions, want.shortestSolutions) << picture;
            EXPECT_EQ(got.states, want.states) << picture;
        }
    }
}

Board levelFile(const std::string& name) {
    std::ifstream in(std::string(QUORVIX_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const ParseResult parsed = parseListing(text.str());
    if (parsed.error || parsed.levels.empty())
        ADD_FAILURE() << "cannot read " << name;
    return parsed.levels.empty() ? Board() : parsed.levels[0].level.board;
}

// Levels of every kind: open and walled, sparse and crowded, with and without lone blocks.
std::vector<Board> mixedLevels(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> density(10, 200), walls(4, 24), cell(0, 63);
    std::vector<Board> levels;
    for (int n = 0; n < count; ++n) {
        Board b = randomBoard(rng, density(rng));
        if (n % 2) // walled: many walls around few blocks
            for (int i = walls(rng); i > 0; --i)
                b.set(cell(rng), Wall);
        levels.push_back(b);
    }
    return levels;
}

TEST(Solve, PruningKeepsTheAnswerAndTheFirstShortestSolution) {
    int solved = 0, dead = 0, unsolved = 0;
    std::uint64_t plainStates = 0, prunedStates = 0;
    for (const Board& b : mixedLevels(600, 11)) {
        SolveOptions options;
        options.moveLimit = 10;
        options.threads = 2;
        const SolveResult pruned = solve(b, options);
        options.pruneDead = false;
        const SolveResult plain = solve(b, options);
        ASSERT_EQ(pruned.status, plain.status) << b.picture();
        ASSERT_EQ(pruned.moves, plain.moves) << b.picture();
        ASSERT_EQ(pruned.provenDepth, plain.provenDepth) << b.picture();
        ASSERT_LE(pruned.states, plain.states) << b.picture();
        plainStates += plain.states;
        prunedStates += pruned.states;
        if (pruned.solved())
            ++solved;
        else if (hasLoneBlock(b))
            ++dead;
        else
            ++unsolved;
    }
    // The sample holds every kind of answer, and the pruning did remove work.
    EXPECT_GT(solved, 50);
    EXPECT_GT(dead, 50);
    EXPECT_GT(unsolved, 20);
    EXPECT_LT(prunedStates, plainStates / 2);
}

// What must not depend on the number of threads.
void expectSame(const SolveResult& a, const SolveResult& b, const std::string& what) {
    EXPECT_EQ(a.status, b.status) << what;
    EXPECT_EQ(a.moves, b.moves) << what;
    EXPECT_EQ(a.leadingTilts, b.leadingTilts) << what;
    EXPECT_EQ(a.shortestSolutions, b.shortestSolutions) << what;
    EXPECT_EQ(a.states, b.states) << what;
    EXPECT_EQ(a.provenDepth, b.provenDepth) << what;
    EXPECT_EQ(a.exhausted, b.exhausted) << what;
}

TEST(Solve, ThreadCountChangesNothingButTheTime) {
    // Dense1 unpruned makes 10^5 states and more, spread over many chunks and tables.
    const Board dense = levelFile("dense1.asm");
    for (const int limit : {12, 18, 22}) {
        SolveOptions options;
        options.moveLimit = limit;
        options.pruneDead = false;
        options.threads = 1;
        const SolveResult one = solve(dense, options);
        for (const int threads : {2, 5, 16}) {
            options.threads = threads;
            expectSame(one, solve(dense, options),
                       "dense1 limit " + std::to_string(limit) + " threads " +
                           std::to_string(threads));
        }
    }
    for (const Board& b : mixedLevels(80, 3)) {
        SolveOptions options;
        options.moveLimit = 14;
        options.threads = 1;
        const SolveResult one = solve(b, options);
        options.threads = 7;
        expectSame(one, solve(b, options), b.picture());
    }
}

TEST(Solve, GivesUpAtTheBudgetWithTheDepthItProved) {
    const Board dense = levelFile("dense1.asm");
    SolveOptions options;
    options.moveLimit = 40;
    options.pruneDead = false;
    options.threads = 3;
    options.memoryBudget = 8 << 20;
    int lastDepth = 0;
    std::size_t mostBytes = 0;
    options.progress = [&](const SolveProgress& p) {
        EXPECT_GE(p.depth, lastDepth);
        lastDepth = p.depth;
        mostBytes = std::max(mostBytes, p.bytes);
    };
    const SolveResult r = solve(dense, options);
    EXPECT_EQ(r.status, SolveStatus::GaveUp);
    EXPECT_EQ(r.reason, GiveUpReason::MemoryBudget);
    EXPECT_LE(r.peakBytes, options.memoryBudget);
    EXPECT_LE(mostBytes, options.memoryBudget);
    // The proven depth is the last one the search reported finished, and it is real: the same
    // search to that depth, without a budget, finds nothing either.
    EXPECT_EQ(r.provenDepth, lastDepth);
    EXPECT_GT(r.provenDepth, 5);
    EXPECT_LT(r.provenDepth, options.moveLimit);
    EXPECT_GT(r.states, 1000u);
    options.memoryBudget = 0;
    options.moveLimit = r.provenDepth;
    options.progress = nullptr;
    EXPECT_EQ(solve(dense, options).status, SolveStatus::Unsolvable);
}

// The budget bounds what the process holds, not only what the search counts: in a child
// process, the peak resident memory grows by at most the budget and 2 MB, on one thread and on
// several. A meter that charged arrays their asked-for size instead of their blocks' let a
// 48 MB search grow the process by 94 MB.
TEST(SolveDeathTest, TheBudgetBoundsWhatTheProcessHolds) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory counts as resident";
#endif
    const Board dense = levelFile("dense1.asm");
    for (const int threads : {1, 4}) {
        const auto peakGrowsWithinTheBudget = [&] {
            constexpr std::size_t kBudget = std::size_t{48} << 20;
            rusage before{};
            getrusage(RUSAGE_SELF, &before);
            SolveOptions options;
            options.moveLimit = 99;
            options.pruneDead = false;
            options.threads = threads;
            options.memoryBudget = kBudget;
            const SolveResult r = solve(dense, options);
            rusage after{};
            getrusage(RUSAGE_SELF, &after);
            const long grownKb = after.ru_maxrss - before.ru_maxrss;
            std::fprintf(stderr, "grew %ld KB\n", grownKb);
            std::exit(r.reason == GiveUpReason::MemoryBudget &&
                              grownKb <= static_cast<long>((kBudget >> 10) + 2048)
                          ? 0
                          : 1);
        };
        EXPECT_EXIT(peakGrowsWithinTheBudget(), ::testing::ExitedWithCode(0), "grew")
            << threads << " threads";
    }
}

TEST(Solve, StopsPromptlyWhenAskedFromAnotherThread) {
    // A search of well over 10^8 states: it runs until it is stopped.
    const Board huge = levelFile("huge1.asm");
    for (const int afterMs : {0, 30, 400}) {
        std::stop_source stop;
        SolveOptions options;
        options.moveLimit = 99;
        options.threads = 4;
        options.stop = stop.get_token();
        std::chrono::steady_clock::time_point asked;
        std::jthread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
            asked = std::chrono::steady_clock::now();
            stop.request_stop();
        });
        const SolveResult r = solve(huge, options);
        const auto returned = std::chrono::steady_clock::now();
        stopper.join();
        EXPECT_EQ(r.status, SolveStatus::GaveUp);
        EXPECT_EQ(r.reason, GiveUpReason::Stopped);
        // Honoured within milliseconds; the bound here is loose for busy test machines.
        EXPECT_LT(returned - asked, std::chrono::milliseconds(500)) << "stopped after " << afterMs;
        EXPECT_TRUE(r.moves.empty());
    }
}

TEST(Solve, TheFirstMoveNeverRepeatsTheLastDirection) {
    // Only left clears it at once (the wall holds the lower block against a right tilt).
    const Board b = Board::fromPicture("A......."
                                       "..A#...." +
                                       std::string(48, '.'));
    SolveOptions options;
    options.moveLimit = 5;
    EXPECT_EQ(movesText(solve(b, options).moves, ""), "L");
    options.lastDirection = Left;
    const SolveResult r = solve(b, options);
    ASSERT_TRUE(r.solved());
    EXPECT_EQ(movesText(r.moves, ""), "RL");
    options.lastDirection = Right;
    EXPECT_EQ(movesText(solve(b, options).moves, ""), "L");
    // With one move left and the only clearing direction just used, nothing clears it.
    options.moveLimit = 1;
    options.lastDirection = Left;
    EXPECT_EQ(solve(b, options).status, SolveStatus::Unsolvable);
}

#if !defined(QUORVIX_SANITIZED_BUILD)
TEST(SolveDeathTest, AFailedAllocationIsGivingUpNotACrash) {
    // A child process whose address space is capped far below what the search would take,
    // without a budget of its own: the allocation failure must come back as an answer.
    EXPECT_EXIT(
        {
            rlimit cap{};
            getrlimit(RLIMIT_AS, &cap);
            cap.rlim_cur = std::size_t{600} << 20;
            setrlimit(RLIMIT_AS, &cap);
            SolveOptions options;
            options.moveLimit = 99;
            options.threads = 2;
            const SolveResult r = solve(levelFile("huge1.asm"), options);
            std::exit(r.status == SolveStatus::GaveUp && r.reason == GiveUpReason::MemoryBudget &&
                              r.provenDepth > 10
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

} // namespace
} // namespace quorvix
