/*
 * Runs the level generator inside the test process and judges the packs it prints by parsing them
 * again and by passing them to the checker, which solves each level afresh. Fixed seeds make most
 * runs repeatable, and that is tested in its own right by comparing whole outputs across thread
 * counts and for a seed read back from the pack's first line. Refused arguments give exit code 2,
 * a time limit 3 and a stop request 130. After the last two the header line with the seed must
 * still be there.
 */
#include "check.h"
#include "constraints.h"
#include "generate.h"
#include "listing.h"
#include "parse.h"
#include "tool_run.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <stop_token>

using namespace quorvix;
using quorvix::testing::Run;
using quorvix::testing::runTool;

namespace {

// The environment carries what does not come from the arguments, such as the stop token; the
// default one never asks the run to stop.
Run generateWith(const QStringList& args, const QByteArray& input = {},
                 const ToolEnvironment& environment = {}) {
    return runTool(runGenerate, args, input, environment);
}

// quorvix-check with the count of shortest solutions on each line.
Run checkPack(const QByteArray& pack) {
    // The pack goes in through standard input, so the checker sees exactly the bytes that the
    // generator printed.
    return runTool(runCheck, {QStringLiteral("--count"), QStringLiteral("-")}, pack);
}

// A pack that does not parse gives an empty list, the same as a pack without levels. Compare the
// size before indexing into the result.
std::vector<Level> levelsOf(const QByteArray& pack) {
    const ParseResult parsed = parseListing(pack.toStdString());
    std::vector<Level> levels;
    if (!parsed.error)
        for (const ParsedLevel& p : parsed.levels)
            levels.push_back(p.level);
    return levels;
}

// Walls and stones of a template; the rest blank apart from a few blocks, which give the counts.
constexpr const char* kTemplate = "#...A..#"
                                  ".s..#..."
                                  "...#...s"
                                  "#.B....."
                                  "..s...#."
                                  "....#..B"
                                  ".#..C.s."
                                  "A..##.C.";

} // namespace

// Each slot runs the tool on its own and shares no state with the others, so they can run singly
// or in any order.
class GenerateCliTest : public QObject {
    Q_OBJECT

  private slots:
    // The columns after the arguments are what the pack must show. Without --limit the limit
    // equals the moves, as in the first and last rows. The first row also passes its values as
    // separate arguments, the others with an equals sign.
    void quorvixCheckProvesEveryLevelOfThePack_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("unique");
        QTest::newRow("defaults") << QStringList{QStringLiteral("--moves"), QStringLiteral("10"),
                                                 QStringLiteral("--count"), QStringLiteral("4")}
                                  << 10 << 10 << 4 << false;
        // With a limit of 12 over 7 moves the two numbers differ, so a mix-up of limit and
        // solution length in the pack or the report would show.
        QTest::newRow("limit above")
            << QStringList{QStringLiteral("--moves=7"),  QStringLiteral("--limit=12"),
                           QStringLiteral("--count=3"),  QStringLiteral("--blocks=2,2,0"),
                           QStringLiteral("--stones=0"), QStringLiteral("--walls=5")}
            << 7 << 12 << 3 << false;
        QTest::newRow("unique") << QStringList{QStringLiteral("--moves=14"),
                                               QStringLiteral("--count=4"),
                                               QStringLiteral("--unique")}
                                << 14 << 14 << 4 << true;
    }
    void quorvixCheckProvesEveryLevelOfThePack() {
        QFETCH(QStringList, args);
        QFETCH(int, moves);
        QFETCH(int, limit);
        QFETCH(int, count);
        QFETCH(bool, unique);
        // These options are common to all rows. A fixed seed keeps a failure repeatable, and the
        // caption is only a stem: the levels are named Gen_1, Gen_2 and so on.
        const Run run = generateWith(args + QStringList{QStringLiteral("--seed=9"),
                                                        QStringLiteral("--caption=Gen"),
                                                        QStringLiteral("--password=BCDF")});
        QCOMPARE(run.code, 0);
        QVERIFY(run.err.isEmpty());
        // The header is a comment line, so the parser and the checker skip it and the pack still
        // reads as a plain listing.
        QVERIFY(run.out.startsWith("; quorvix-generate --seed 9\r\n"));
        const std::vector<Level> levels = levelsOf(run.out);
        // Has to come before the loop, which indexes by the expected count and would run past the
        // end of a shorter list.
        QCOMPARE(static_cast<int>(levels.size()), count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(levels[i].caption, "Gen_" + std::to_string(i + 1));
            QCOMPARE(levels[i].moveLimit, std::to_string(limit));
            QCOMPARE(levels[i].password, std::string("BCDF"));
            // A level must not start with two blocks of a kind already side by side.
            QVERIFY(!likeBlocksTouch(levels[i].board));
        }
        // Each level's comment line names its moves and its count of shortest solutions;
        // quorvix-check proves the same.
        const QRegularExpression comment(
            QStringLiteral("^; (\\d+) moves, ([a-z0-9 ]+): ([LRUD ]+)\r$"),
            QRegularExpression::MultilineOption);
        // Both lists are filled in pack order, so entry i belongs to level Gen_(i + 1) and to line
        // i of the checker's report.
        QStringList solutions, counts;
        // In multiline mode $ matches before the line feed only, so the pattern names the carriage
        // return itself; otherwise it would find nothing in CRLF text.
        for (auto m = comment.globalMatch(QString::fromUtf8(run.out)); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            QCOMPARE(match.captured(1).toInt(), moves);
            counts << match.captured(2);
            solutions << match.captured(3);
        }
        // A comment of another shape would be missed without an error; comparing the number found
        // brings that to light.
        QCOMPARE(solutions.size(), count);
        const Run checked = checkPack(run.out);
        QCOMPARE(checked.code, 0);
        // Trimming first keeps the final line break from adding an empty line to the count.
        const QStringList lines = QString::fromUtf8(checked.out).trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), count);
        for (int i = 0; i < count; ++i) {
            // The generator's own claims become the pattern for the checker's line, so both must
            // agree on moves, count and solution. The claims are escaped to match as plain text,
            // and they go into one arg call so that neither is searched for place markers. Capture
            // 1 holds the traps and capture 2 the forced steps.
            const QRegularExpression line(
                QStringLiteral("^Gen_%1: solvable in %2 of %3 moves \\(%4; (\\d+) traps?, (\\d+) "
                               "forced steps?\\): %5$")
                    .arg(i + 1)
                    .arg(moves)
                    .arg(limit)
                    .arg(QRegularExpression::escape(counts[i]),
                         QRegularExpression::escape(solutions[i])));
            // For the unique row, with 14 moves and a limit of 14, capture 2 must therefore be 14.
            const QRegularExpressionMatch match = line.match(lines[i]);
            QVERIFY2(match.hasMatch(), qPrintable(lines[i]));
            // With the only shortest solution and no move to spare, every other tilt loses.
            if (unique && limit == moves)
                QCOMPARE(match.captured(2).toInt(), moves);
        }
        // Each of the count entries must be this one phrase; a single level with a second shortest
        // solution fails the row.
        if (unique)
            QCOMPARE(counts, QStringList(count, QStringLiteral("the only shortest solution")));
    }

    void theSameSeedGivesTheSamePackWithOneAndEightThreads() {
        // The seed has to be fixed, since a seed from the clock would make the two runs differ
        // whatever the number of threads.
        const QStringList args{QStringLiteral("--moves=11"), QStringLiteral("--count=5"),
                               QStringLiteral("--seed=123")};
        const Run one = generateWith(args + QStringList{QStringLiteral("--jobs=1")});
        const Run eight = generateWith(args + QStringList{QStringLiteral("--jobs=8")});
        QCOMPARE(one.code, 0);
        QCOMPARE(eight.code, 0);
        // Whole outputs are compared, so the order of the levels and their comments must match
        // too, not just the boards.
        QCOMPARE(one.out, eight.out);
        const Run other = generateWith({QStringLiteral("--moves=11"), QStringLiteral("--count=5"),
                                        QStringLiteral("--seed=124")});
        QVERIFY(other.out != one.out);
    }

    // Records rise, quorvix-check proves each, and a budget of boards makes the pack the same
    // on one thread and on eight.
    void theLongestWritesRisingRecordsThatDoNotDependOnTheJobs() {
        // The budget is a number of boards because a time limit would stop fast and slow runs at
        // different places. The limit of 40 is also written to each level, and the checker's lines
        // show it again below.
        const QStringList args{QStringLiteral("--longest"), QStringLiteral("--limit=40"),
                               QStringLiteral("--proofs=300"), QStringLiteral("--seed=5")};
        const Run one = generateWith(args + QStringList{QStringLiteral("--jobs=1")});
        const Run eight = generateWith(args + QStringList{QStringLiteral("--jobs=8")});
        QCOMPARE(one.code, 0);
        QCOMPARE(eight.code, 0);
        QCOMPARE(one.out, eight.out);
        // The digits must follow the semicolon directly, which leaves out the closing line "; the
        // longest: ...", or the last record would be counted twice.
        const QRegularExpression comment(QStringLiteral("^; (\\d+) moves, "),
                                         QRegularExpression::MultilineOption);
        QList<int> records;
        for (auto m = comment.globalMatch(QString::fromUtf8(one.out)); m.hasNext();)
            records << m.next().captured(1).toInt();
        // At least three records are needed for the comparison of neighbours below to say much;
        // with one record that loop would not run at all.
        QVERIFY2(records.size() >= 3, one.out.constData());
        // Starts at 1 because each record is compared with the one before it. Equal lengths fail,
        // as a record has to beat the last.
        for (qsizetype i = 1; i < records.size(); ++i)
            QVERIFY2(records[i] > records[i - 1], one.out.constData());
        // Levels are numbered from 1, so the number of records is also the number of the longest
        // level.
        QVERIFY(one.out.endsWith(QStringLiteral("; the longest: %1 moves, Level_%2\r\n")
                                     .arg(records.last())
                                     .arg(records.size())
                                     .toUtf8()));
        const Run checked = checkPack(one.out);
        QCOMPARE(checked.code, 0);
        const QStringList lines = QString::fromUtf8(checked.out).trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), records.size());
        // Only the start of the line is compared, since the counts and the solution after it are
        // not known here.
        for (qsizetype i = 0; i < records.size(); ++i)
            QVERIFY2(lines[i].startsWith(QStringLiteral("Level_%1: solvable in %2 of 40 moves")
                                             .arg(i + 1)
                                             .arg(records[i])),
                     qPrintable(lines[i]));
    }

    // The same template is given once as a path and once through standard input, and both must
    // lead to the same kind of pack.
    void aTemplateKeepsItsWallsAndStonesAndGivesTheBlockCounts() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("template.asm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A comment ahead of the level shows that a template may be any listing, not just a bare
        // level.
        file.write("; a comment first\r\n");
        file.write(QByteArray::fromStdString(
            formatListing("Mine", Board::fromPicture(kTemplate), "30", "GKMW")));
        // Closing writes out what is still buffered; the generator opens the path on its own and
        // could otherwise read a cut file.
        file.close();
        const Board layout = Board::fromPicture(kTemplate);
        for (const QString& source : {path, QStringLiteral("-")}) {
            QByteArray input;
            // Standard input gets the very bytes of the file, so a difference between the rounds
            // can only come from how the template is read.
            if (source == QStringLiteral("-")) {
                QFile again(path);
                QVERIFY(again.open(QIODevice::ReadOnly));
                input = again.readAll();
            }
            const Run run =
                generateWith({QStringLiteral("--moves=8"), QStringLiteral("--count=3"),
                              QStringLiteral("--seed=4"), QStringLiteral("--template"), source},
                             input);
            QCOMPARE(run.code, 0);
            const std::vector<Level> levels = levelsOf(run.out);
            QCOMPARE(levels.size(), std::size_t(3));
            for (const Level& level : levels) {
                // The template's own arrangement must not simply be handed back as a level.
                QVERIFY(level.board != layout);
                // The template has two each of A, B and C, and that is what every level must have,
                // wherever the blocks now lie.
                QCOMPARE(blockCounts(level.board), blockCounts(layout));
                for (int i = 0; i < Board::kCells; ++i) {
                    // Walls and stones are held in both directions: a cell that had one keeps the
                    // same tile, and no other cell may gain one. Blocks are free to move among the
                    // remaining cells.
                    const bool fixed = layout.at(i) == Wall || layout.at(i) == Stone;
                    QVERIFY(fixed ? level.board.at(i) == layout.at(i)
                                  : level.board.at(i) != Wall && level.board.at(i) != Stone);
                }
            }
        }
    }

    // Each row pairs arguments with a fragment of the message they must cause. Most rows give
    // --moves=5, so that the option under test is the reason for the refusal and not the missing
    // move count.
    void badOptionsAndConstraintsThatCanNeverBeMetExitWithTwo_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        // Turns the plain literals into Qt strings, which keeps a row to one short line. Control
        // characters in a literal pass through unchanged, as the last rows need.
        auto row = [](const char* name, std::initializer_list<const char*> args, const char* says) {
            QStringList list;
            for (const char* a : args)
                list << QString::fromUtf8(a);
            QTest::newRow(name) << list << QString::fromUtf8(says);
        };
        row("no moves", {"--count=2"}, "--moves N is required");
        row("moves not a number", {"--moves=ten"}, "--moves takes a whole number");
        row("moves negative", {"--moves=-3"}, "--moves takes a whole number");
        row("zero moves", {"--moves=0"}, "at least 1");
        row("limit below", {"--moves=9", "--limit=8"}, "below the 9 moves");
        // A lone B has no partner to vanish with, so a count of 1 is refused before any search
        // starts.
        row("single block", {"--moves=5", "--blocks=2,1,2"}, "single BlockB");
        row("no blocks", {"--moves=5", "--blocks=0,0,0"}, "needs blocks");
        // Blocks and walls make 30 + 33 = 63; the stones, left at their default, bring the total
        // past the 64 cells.
        row("too many tiles", {"--moves=5", "--blocks=10,10,10", "--walls=33"}, "65 tiles");
        // 60 walls and 4 blocks fill all 64 cells. The tiles fit, but nothing could move.
        row("no free cell", {"--moves=5", "--walls=60", "--stones=0", "--blocks=2,2,0"},
            "no cell of the 64 free");
        // The longest search looks for the move count itself, so a given one contradicts it.
        row("longest with moves", {"--longest", "--moves=20"}, "leave out --moves");
        row("proofs zero", {"--moves=5", "--proofs=0"}, "--proofs takes");
        row("memory too small", {"--moves=5", "--max-memory=1"}, "give at least 1M");
        row("blocks malformed", {"--moves=5", "--blocks=2,2"}, "three whole numbers");
        row("template and walls", {"--moves=5", "--template=x.asm", "--walls=3"},
            "leave out --stones and --walls");
        row("template missing", {"--moves=5", "--template=/nonexistent/x.asm"},
            "cannot read the template");
        // This source never ends, so the reader has to stop at a size of its own; reading to the
        // end would hang the test.
        row("template without end", {"--moves=5", "--template=/dev/zero"},
            "the template is more than 64M; not read");
        row("bad password", {"--moves=5", "--password=GKOW"}, "--password takes 4 characters");
        // A line break would split the caption over two lines of the listing, and the level would
        // not read back.
        row("caption with a line break", {"--moves=5", "--caption=A\nB"}, "--caption takes");
        row("count zero", {"--moves=5", "--count=0"}, "--count takes");
        row("jobs zero", {"--moves=5", "--jobs=0"}, "--jobs takes");
        row("memory", {"--moves=5", "--max-memory=lots"}, "--max-memory takes");
        row("time limit", {"--moves=5", "--time-limit=-1"}, "--time-limit takes");
        row("unknown option", {"--moves=5", "--fast"}, "Unknown option 'fast'");
        row("file argument", {"--moves=5", "pack.asm"}, "no file arguments");
        // Values and the parser's words reach the terminal as visible escapes.
        row("escape in a value", {"--moves=5", "--count=\x1b[31mX"}, "\\x1b[31mX");
        // The parser cuts the option at the equals sign, so the message names only the part before
        // it and the final \x07 does not appear.
        row("escape in an option", {"--moves=5", "--\x1b]52;c;SGVsbG8=\x07"},
            "Unknown option '\\x1b]52;c;SGVsbG8'");
    }
    void badOptionsAndConstraintsThatCanNeverBeMetExitWithTwo() {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        const Run run = generateWith(args);
        QCOMPARE(run.code, 2);
        // A refused run prints nothing to the output, not even the header, so a redirected pack
        // stays empty.
        QVERIFY(run.out.isEmpty());
        QVERIFY2(QString::fromUtf8(run.err).startsWith(QStringLiteral("quorvix-generate: ")),
                 run.err.constData());
        QVERIFY2(QString::fromUtf8(run.err).contains(says), run.err.constData());
        // Only printable bytes and line feeds may reach the terminal. The cast matters: where char
        // is signed, the bytes of a UTF-8 character are negative and would fail the comparison
        // with 0x20.
        for (const char c : run.err)
            QVERIFY2((static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) || c == '\n',
                     run.err.constData());
    }

    // The crowded board has 20 + 20 + 6 = 46 tiles and leaves 18 cells free.
    void theTimeLimitEndsWithThreeAndTheLevelsFound() {
        // Eight short levels come at once; sixty moves on so crowded a board do not.
        Run run = generateWith({QStringLiteral("--moves=60"), QStringLiteral("--stones=20"),
                                QStringLiteral("--walls=20"), QStringLiteral("--blocks=2,2,2"),
                                QStringLiteral("--seed=1"), QStringLiteral("--time-limit=0.3")});
        // Running out of time has its own code, so a script can tell a short pack from bad
        // arguments, which give 2.
        QCOMPARE(run.code, 3);
        QVERIFY(run.out.startsWith("; quorvix-generate --seed 1\r\n"));
        QVERIFY(levelsOf(run.out).empty());
        // The count was not given, so one level was wanted.
        QVERIFY(run.err.contains("the time limit came after 0 of 1 levels"));

        // A time limit that is not reached changes nothing.
        run = generateWith({QStringLiteral("--moves=3"), QStringLiteral("--count=8"),
                            QStringLiteral("--seed=1"), QStringLiteral("--time-limit=600")});
        QCOMPARE(run.code, 0);
        QCOMPARE(levelsOf(run.out).size(), std::size_t(8));
    }

    void aStopRequestEndsWithOneHundredThirty() {
        std::stop_source stop;
        // Asking before the run starts makes the outcome certain; a request from another thread
        // might come after the level was found.
        stop.request_stop();
        ToolEnvironment environment;
        environment.stop = stop.get_token();
        const Run run = generateWith({QStringLiteral("--moves=9"), QStringLiteral("--seed=2")}, {},
                                     environment);
        // 130 is what shells report for a program ended by Ctrl+C: 128 plus signal number 2.
        QCOMPARE(run.code, 130);
        QVERIFY(run.out.startsWith("; quorvix-generate --seed 2\r\n"));
        QVERIFY(run.err.contains("stopped after 0 of 1 levels"));
    }

    void theSeedFromTheClockIsPrintedAndRepeatsTheRun() {
        const Run first = generateWith({QStringLiteral("--moves=6"), QStringLiteral("--count=2")});
        QCOMPARE(first.code, 0);
        // The pattern is not multiline, so ^ is the very start of the output and the header must
        // be its first line.
        const QRegularExpressionMatch seed =
            QRegularExpression(QStringLiteral("^; quorvix-generate --seed (\\d+)\r\n"))
                .match(QString::fromUtf8(first.out));
        QVERIFY(seed.hasMatch());
        // The captured digits go back unchanged as text, so a large seed loses nothing on the way.
        // The other arguments must be the same as in the first run, or the packs would differ.
        const Run again = generateWith({QStringLiteral("--moves=6"), QStringLiteral("--count=2"),
                                        QStringLiteral("--seed"), seed.captured(1)});
        QCOMPARE(again.out, first.out);
    }
};

// Creates a QCoreApplication only, so the test runs without a display. The moc file is included
// below because the test class is defined in this source file.
QTEST_GUILESS_MAIN(GenerateCliTest)
#include "generate_cli_test.moc"
