/*
 * Runs the checker through runTool with made-up arguments, standard input and environment, then
 * compares its output, error text and exit code. Most tests build their input in memory with
 * listing() and hand it over as standard input, or save it through the fixture's temporary folder
 * when the test is about files. The tests of limits use a level too big to prove and cut it short
 * with a memory budget or a stop request, then read the depth reached with provenDepth() or
 * onlyObject(). The environment stands in for the machine: physical memory, the clock, the stop
 * token and whether standard error is a terminal are set by the test. The picture and curve tests
 * load the written images again and compare pixels.
 */
#include "boards.h"
#include "check.h"
#include "curve_picture.h"
#include "listing.h"
#include "solver.h"
#include "tiles.h"
#include "tool_run.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <thread>

using namespace quorvix;

using quorvix::testing::kTwoMoves;
using quorvix::testing::Run;
using quorvix::testing::runTool;

namespace {

// With the arguments left out the checker gets no file name and reads `input` as `<stdin>`, as
// several tests do; a "-" in the arguments reads it too. A default environment is enough unless
// the test is about memory, time, stopping or a terminal.
Run check(const QStringList& args, const QByteArray& input = {},
          const ToolEnvironment& environment = {}) {
    return runTool(runCheck, args, input, environment);
}

// The limit is text, not a number, so that a test can write "07", ".5" or "0" just as a listing
// would hold it. The default password has four permitted characters and so adds no problem of its
// own. The result has 11 lines (label, eight rows, limit, password) and no line break after the
// last; tests that expect a line number count on both.
QByteArray listing(const char* caption, const char* picture, const char* limit,
                   const char* password = "GKMW") {
    return QByteArray::fromStdString(
        formatListing(caption, Board::fromPicture(picture), limit, password));
}

// Two levels to check: one solved at once, one never cleared whose full proof takes gigabytes
// and many seconds, so every test here cuts it short.
const QString kEasy = QStringLiteral(QUORVIX_CHECK_DATA "/easy.asm");
// Its move limit is 99, so a proof that was cut short must report a depth below 99.
const QString kHard = QStringLiteral(QUORVIX_CHECK_DATA "/hard.asm");

// The depth in `out` when it is just the line of Hard not proven and `ending`, else -1.
int provenDepth(const QByteArray& out, const QString& ending) {
    // `ending` is escaped because it goes into the pattern as plain text. The anchors make a
    // second level's line in the output a mismatch, so callers also learn that nothing else was
    // reported.
    const QRegularExpression line(
        QStringLiteral("^Hard: not proven: no solution within (\\d+) moves; %1\n$")
            .arg(QRegularExpression::escape(ending)));
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(out));
    // 0 is a real depth, so a mismatch has to be -1; callers test for `>= 0`.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Trimming drops the final line break, which would otherwise split off an empty second item. With
// more than one line the answer is an empty object, so the caller's comparison of a field fails
// instead of reading the wrong level.
QJsonObject onlyObject(const QByteArray& out) {
    const QList<QByteArray> lines = out.trimmed().split('\n');
    return lines.size() == 1 ? QJsonDocument::fromJson(lines[0]).object() : QJsonObject();
}

// A single C has no partner to vanish with, so the level is unsolvable at whatever limit, yet
// small enough to be proven so in full.
const char* kLone = "........"
                    "...C...."
                    "........"
                    "........"
                    "........"
                    "........"
                    "........"
                    "........";

} // namespace

// Qt Test runs each private slot as a test; where a slot with the same name and `_data` exists, it
// runs first and the test is repeated for each row it added. The temporary folder belongs to the
// one fixture object, so files written in a `_data` slot are still there when its rows run, and
// names are shared among the tests.
class CheckTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Writing over a name used before replaces the old content, since WriteOnly alone truncates.
    // The file is opened without the Text flag, so "\r\n" arrives as given on every platform. `f`
    // closes and flushes as the function returns, before the caller can hand the path to the
    // checker.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

  private slots:
    // The same board with limits 5 and 1 shows that the limit decides: its shortest solution takes
    // 2 moves. "07" is read as 7, and levels may be parted by CRLF, by bare LF or by a comment
    // line.
    void reportsEachLevel() {
        const QByteArray pack = listing("Two", kTwoMoves, "5") + "\r\n\r\n; next\r\n" +
                                listing("Lone", kLone, "07") + "\n\n" +
                                listing("Short", kTwoMoves, "1");
        const Run r = check({file(QStringLiteral("pack.asm"), pack)});
        QCOMPARE(r.out, QByteArray("Two: solvable in 2 of 5 moves: L U\n"
                                   "Lone: not solvable within 7 moves\n"
                                   "Short: not solvable within 1 moves\n"));
        // One failing level is enough for 1, though the first of the three is solvable; the next
        // line runs that level alone and gets 0.
        QCOMPARE(r.code, 1);
        QCOMPARE(check({file(QStringLiteral("two.asm"), listing("Two", kTwoMoves, "5"))}).code, 0);
    }

    // Each row breaks one thing only, so the expected output is a single line with a single reason
    // and no verdict on solvability. Characters are counted from 1: the O in "GKOW" is character
    // 3.
    void namesWhatIsWrongWithALevel_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("short password")
            << listing("P", kTwoMoves, "5", "GKM")
            << QByteArray(
                   "P: password \"GKM\" would be refused by Save: it must have 4 characters\n");
        QTest::newRow("vowel")
            << listing("V", kTwoMoves, "5", "GKOW")
            << QByteArray(
                   "V: password \"GKOW\" would be refused by Save: character 3 is not one of "
                   "BCDFGHJKLMNPQRSTVWXZ1234567\n");
        QTest::newRow("fraction") << listing("F", kTwoMoves, ".5")
                                  << QByteArray("F: move limit \".5\" is not a whole number\n");
        // The board holds a wall and a stone, so it is not empty; what it lacks is an A, B or C to
        // clear.
        QTest::newRow("no blocks")
            << listing("E", "#......s........................................................", "4")
            << QByteArray("E: no blocks at all\n");
        QTest::newRow("no moves") << listing("Z", kTwoMoves, "0")
                                  << QByteArray("Z: move limit \"0\" is out of range: it must be "
                                                "1 to 99\n");
    }
    void namesWhatIsWrongWithALevel() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, line);
        // "-" names standard input explicitly. A problem in a level is a finding, not a usage
        // error: it goes to standard output and the exit code is 1, not 2.
        const Run r = check({QStringLiteral("-")}, input);
        QCOMPARE(r.out, line);
        QCOMPARE(r.code, 1);
    }

    // The assembler refuses the second of two equal labels in one source, so the checker does.
    void aCaptionUsedTwiceInOneFileFails() {
        const QByteArray pack = listing("Two", kTwoMoves, "5") + "\r\n\r\n" +
                                listing("Other", kTwoMoves, "5") + "\r\n\r\n" +
                                listing("Two", kTwoMoves, "5", "GKOW") + "\r\n\r\n" +
                                listing("Two", kTwoMoves, "5");
        const QString path = file(QStringLiteral("twice.asm"), pack);
        Run r = check({path});
        QCOMPARE(r.out, QByteArray("Two: solvable in 2 of 5 moves: L U\n"
                                   "Other: solvable in 2 of 5 moves: L U\n"
                                   "Two: password \"GKOW\" would be refused by Save: character 3 "
                                   "is not one of BCDFGHJKLMNPQRSTVWXZ1234567; caption also used "
                                   "on line 1\n"
                                   "Two: caption also used on line 1\n"));
        QCOMPARE(r.code, 1);
        r = check({QStringLiteral("--json"), path});
        // Index 3 is the fourth level. value() gives an empty array when the line is missing, so a
        // short output fails the comparisons below instead of reading past the end.
        const QJsonObject last =
            QJsonDocument::fromJson(r.out.trimmed().split('\n').value(3)).object();
        QCOMPARE(last.value(QStringLiteral("status")).toString(), QStringLiteral("problem"));
        QCOMPARE(last.value(QStringLiteral("problems")).toArray(),
                 QJsonArray{QStringLiteral("caption also used on line 1")});
        // Three levels of 12 lines each, blank line included, come before it: 3 * 12 + 1 = 37.
        QCOMPARE(last.value(QStringLiteral("line")).toInt(), 37);
        // Separate files are separate sources; one file given twice is read afresh.
        const QString two = file(QStringLiteral("two.asm"), listing("Two", kTwoMoves, "5"));
        r = check({two, two});
        QCOMPARE(r.out, QByteArray("Two: solvable in 2 of 5 moves: L U\n").repeated(2));
        QCOMPARE(r.code, 0);
    }

    // Save ends a listing without a line break: two of them joined as they are share a line.
    void listingsJoinedWithoutALineBreakAreNamed() {
        const Run r =
            check({}, listing("One", kTwoMoves, "5") + listing("Two", kTwoMoves, "5") + "\r\n");
        QCOMPARE(r.err, QByteArray("<stdin>:11: a level's label follows the password on the same "
                                   "line: put a line break between levels\n"));
        QCOMPARE(r.code, 2);
    }

    // Exit code 2 covers input that can't be read as levels and arguments that can't be used, as
    // opposed to 1 for a level that was read and found wanting.
    void usageAndParseErrorsExitWithTwo() {
        const QString bad = file(QStringLiteral("bad.asm"),
                                 listing("Ok", kTwoMoves, "5") + "\r\n\r\nBroken:\r\n.db $00\r\n");
        Run r = check({bad});
        QCOMPARE(r.code, 2);
        QCOMPARE(QString::fromUtf8(r.err),
                 bad + QStringLiteral(":14: expected 4 items, found 1\n"));
        r = check({}, "Nope\n");
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, QByteArray("<stdin>:1: expected a label line ending in ':'\n"));
        QCOMPARE(check({QStringLiteral("--bogus")}).code, 2);
        // X is no direction, so the moves are refused as a whole; the L before it doesn't save
        // them.
        QCOMPARE(
            check({QStringLiteral("--play"), QStringLiteral("LX")}, listing("a", kTwoMoves, "5"))
                .code,
            2);
        QCOMPARE(check({dir.filePath(QStringLiteral("missing.asm"))}).code, 2);
        // Asked-for help is a success: code 0 and text on standard output.
        r = check({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("--play"));
        r = check({QStringLiteral("--version")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith("quorvix-check "));
    }

    // --play prints the levels as listings after the moves instead of judging them, so the code is
    // 0 even for the limit ".6", which a plain check would call a problem.
    void playReplaysMovesAsTheTestWindowDoes() {
        // Left, Left again (refused), Up: the pair meets and vanishes; two moves spent of 07.
        const Run r = check({QStringLiteral("--play"), QStringLiteral("LLU")},
                            listing("Two", kTwoMoves, "07") + "\r\n\r\n" +
                                listing("Zero", kTwoMoves, ".6", "BCDF"));
        QCOMPARE(r.code, 0);
        const QByteArray empty = ".db $00,$00,$00,$00\r\n";
        // The first board is empty after the moves and its limit is written as a plain 5 (7 less
        // the two moves that counted, without the leading zero). The second has no move to spend:
        // ".6" comes back as 0 and its picture is unchanged. A blank line parts the two listings.
        QByteArray expected = "Two:\r\n" + empty.repeated(8) + ".db 5\r\n.db \"GKMW\"\r\n" +
                              "\r\n" + listing("Zero", kTwoMoves, "0", "BCDF") + "\r\n";
        QCOMPARE(r.out, expected);
    }

    void jsonGivesTheSameFacts() {
        const Run r = check({QStringLiteral("--json"), QStringLiteral("-")},
                            listing("Two", kTwoMoves, "5") + "\n" + listing("Lone", kLone, "9"));
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        // JSON output is one object a line, one for each level, in the order of the input. This
        // check must come before the indexing below.
        QCOMPARE(lines.size(), 2);
        const QJsonObject two = QJsonDocument::fromJson(lines[0]).object();
        QCOMPARE(two.value(QStringLiteral("status")).toString(), QStringLiteral("solvable"));
        QCOMPARE(two.value(QStringLiteral("solution")).toString(), QStringLiteral("LU"));
        QCOMPARE(two.value(QStringLiteral("moves")).toInt(), 2);
        // L U, L D, R U, R D, U L, U R, D L and D R.
        QCOMPARE(two.value(QStringLiteral("shortestSolutions")).toInteger(), 8);
        QCOMPARE(two.value(QStringLiteral("line")).toInt(), 1);
        const QJsonObject lone = QJsonDocument::fromJson(lines[1]).object();
        QCOMPARE(lone.value(QStringLiteral("status")).toString(), QStringLiteral("unsolvable"));
        QCOMPARE(lone.value(QStringLiteral("exhausted")).toBool(), true);
        // The count is the solver's own, whatever pruning it does.
        SolveOptions nine;
        // Has to equal the limit "9" in the listing above; with another limit the solver could
        // visit a different number of states.
        nine.moveLimit = 9;
        QCOMPARE(lone.value(QStringLiteral("states")).toInteger(),
                 static_cast<qint64>(solve(Board::fromPicture(kLone), nine).states));
        QCOMPARE(r.code, 1);
    }

    // The rows pair the same board with a loose and a tight limit, because traps depend on the
    // moves left. In "many", with limit 5, Left then Right puts both As in the last column with 3
    // moves to go, and one more tilt joins them, so that is no trap. With limit 2 the same Right
    // uses the last move and counts as one.
    void countSaysHowManyShortestSolutions_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("many") << listing("Two", kTwoMoves, "5")
                              << QByteArray("Two: solvable in 2 of 5 moves (8 shortest solutions; "
                                            "0 traps, 0 forced steps): L U\n");
        // Right, then no move left, leaves the As apart; down brings them together at once.
        QTest::newRow("a trap") << listing("Two", kTwoMoves, "2")
                                << QByteArray("Two: solvable in 2 of 2 moves (8 shortest "
                                              "solutions; 1 trap, 0 forced steps): L U\n");
        // Right leaves the lower A against the wall; up and down part them.
        QTest::newRow("one") << listing("One",
                                        "A......."
                                        "..A#...."
                                        "........"
                                        "........"
                                        "........"
                                        "........"
                                        "........"
                                        "........",
                                        "3")
                             << QByteArray("One: solvable in 1 of 3 moves (the only shortest "
                                           "solution; 0 traps, 0 forced steps): L\n");
        // With a single move allowed, the three tilts other than Left all lose: 3 traps. Left is
        // the only one that doesn't, which makes the step forced. In "a trap" above, the second
        // step has both Up and Down to win with, so it isn't forced.
        QTest::newRow("forced") << listing("One",
                                           "A......."
                                           "..A#...."
                                           "........"
                                           "........"
                                           "........"
                                           "........"
                                           "........"
                                           "........",
                                           "1")
                                << QByteArray("One: solvable in 1 of 1 moves (the only shortest "
                                              "solution; 3 traps, 1 forced step): L\n");
        QTest::newRow("unsolvable")
            << listing("Lone", kLone, "5") << QByteArray("Lone: not solvable within 5 moves\n");
    }
    // One expected line drives three checks: the text with --count, the text without it, and the
    // numbers in the JSON. A new row needs only its input and its --count line.
    void countSaysHowManyShortestSolutions() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, line);
        QCOMPARE(check({QStringLiteral("--count")}, input).out, line);
        // Without --count the line is as it always was.
        QString plain = QString::fromUtf8(line);
        // Removes the bracketed part together with the space before it, turning "moves (8 shortest
        // ...): L U" into "moves: L U". The unsolvable row has no brackets and stays as it is.
        plain.remove(QRegularExpression(QStringLiteral(" \\(.*\\)")));
        QCOMPARE(QString::fromUtf8(check({}, input).out), plain);
        // JSON has the count and the traps either way.
        const QByteArray json = check({QStringLiteral("--json")}, input).out;
        QCOMPARE(check({QStringLiteral("--json"), QStringLiteral("--count")}, input).out, json);
        // The optional s accepts both "1 trap" and "0 traps". The unsolvable line doesn't match at
        // all, and then the JSON must not have the field either.
        const QRegularExpressionMatch traps =
            QRegularExpression(QStringLiteral("; (\\d+) traps?, (\\d+) forced"))
                .match(QString::fromUtf8(line));
        const QJsonObject object = onlyObject(json);
        QCOMPARE(object.contains(QStringLiteral("traps")), traps.hasMatch());
        if (traps.hasMatch()) {
            QCOMPARE(object.value(QStringLiteral("traps")).toInt(), traps.captured(1).toInt());
            QCOMPARE(object.value(QStringLiteral("forcedSteps")).toInt(),
                     traps.captured(2).toInt());
        }
    }

    // Sizes are written in the largest unit that divides them evenly: 2048K is exactly 2M, while
    // 1536K is one and a half M and stays in K. Suffixes are read in either case and written in
    // upper case.
    void memorySizes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qulonglong>("bytes"); // 0 when refused
        QTest::addColumn<QString>("written");
        QTest::newRow("K") << QStringLiteral("64K") << 65536ULL << QStringLiteral("64K");
        QTest::newRow("lower case") << QStringLiteral("64k") << 65536ULL << QStringLiteral("64K");
        QTest::newRow("K that is M")
            << QStringLiteral("2048K") << 2097152ULL << QStringLiteral("2M");
        QTest::newRow("K not M") << QStringLiteral("1536K") << 1572864ULL
                                 << QStringLiteral("1536K");
        QTest::newRow("G") << QStringLiteral("3g") << 3221225472ULL << QStringLiteral("3G");
        QTest::newRow("bytes") << QStringLiteral("1000") << 1000ULL << QStringLiteral("1000");
        QTest::newRow("bytes that are K")
            << QStringLiteral("4096") << 4096ULL << QStringLiteral("4K");
        QTest::newRow("one byte") << QStringLiteral("1") << 1ULL << QStringLiteral("1");
        // The last two are too big rather than malformed: 17179869184G is 2^34 * 2^30 bytes, and
        // the other is 2^64 written out, one more than 64 bits can hold. The rest have a zero
        // size, a sign, a fraction, a space, an unknown suffix or no digits.
        const char* refused[] = {"",     "0",    "0M",  "-1",           "+5",
                                 "1.5M", "1T",   "M",   "12KB",         " 1M",
                                 "1M ",  "0x10", "1e6", "17179869184G", "18446744073709551616"};
        for (const char* text : refused)
            QTest::newRow(text) << QString::fromLatin1(text) << 0ULL << QString();
    }
    void memorySizes() {
        QFETCH(QString, text);
        QFETCH(qulonglong, bytes);
        QFETCH(QString, written);
        const std::optional<std::size_t> parsed = parseMemorySize(text);
        // 0 can mark a refused text because a size of zero is itself refused, so it is never a
        // valid result.
        if (bytes == 0) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(*parsed, bytes);
        QCOMPARE(memorySizeText(*parsed), written);
        // Reading the written form back must give the same number of bytes; rounding in
        // memorySizeText would show here.
        QCOMPARE(parseMemorySize(written), parsed);
    }

    void threadAndMemoryOptions_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("named"); // in the message when refused
        // Gives the values their column types, so that a row can be written with plain literals.
        // `named` is the option that the error message has to mention.
        const auto row = [](const char* name, QStringList args, int code, const char* named) {
            QTest::newRow(name) << args << code << QByteArray(named);
        };
        row("one job", {QStringLiteral("--jobs"), QStringLiteral("1")}, 0, "");
        row("some memory", {QStringLiteral("--max-memory"), QStringLiteral("64M")}, 0, "");
        row("no jobs", {QStringLiteral("--jobs"), QStringLiteral("0")}, 2, "--jobs");
        row("negative jobs", {QStringLiteral("--jobs"), QStringLiteral("-3")}, 2, "--jobs");
        row("fraction of a job", {QStringLiteral("--jobs"), QStringLiteral("1.5")}, 2, "--jobs");
        row("jobs in words", {QStringLiteral("--jobs"), QStringLiteral("two")}, 2, "--jobs");
        row("jobs missing", {QStringLiteral("--jobs")}, 2, "--jobs");
        row("no memory", {QStringLiteral("--max-memory"), QStringLiteral("0")}, 2, "--max-memory");
        row("terabytes", {QStringLiteral("--max-memory"), QStringLiteral("1T")}, 2, "--max-memory");
        row("fraction of a size", {QStringLiteral("--max-memory"), QStringLiteral("0.5G")}, 2,
            "--max-memory");
    }
    void threadAndMemoryOptions() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QByteArray, named);
        // The file goes after the options. In the row "jobs missing" its path therefore stands
        // where the number belongs, and the run must still end with 2 and name --jobs.
        const Run r = check(args << kEasy);
        QCOMPARE(r.code, code);
        if (code == 0) {
            QCOMPARE(r.out, QByteArray("Two: solvable in 2 of 5 moves: L U\n"));
            QCOMPARE(r.err, QByteArray());
        } else {
            // A refused option stops the run before the first level: the solvable file at the end
            // leaves no trace on standard output.
            QCOMPARE(r.out, QByteArray());
            QVERIFY2(r.err.startsWith("quorvix-check: ") && r.err.contains(named), r.err);
        }
    }

    void helpNamesTheNewOptionsAndExitStatuses() {
        const Run r = check({QStringLiteral("--help")});
        // Searches the help text as printed, so these phrases must not be broken across two lines.
        for (const char* text : {"--jobs", "--max-memory", "--quiet", "--count",
                                 "No progress line on standard error.", " 3 when ", "130 when"})
            QVERIFY2(r.out.contains(text), text);
    }

    // The default budget is half the physical memory, shown with at most one decimal. 24680700K
    // halves to 12340350K, which is 11.77G and shows as 11.8G. In "rounds up to the next unit"
    // half is 1G less 40K, or 1023.96M; that would round to 1024M and must read 1G instead. Below
    // one K the size is given in bytes.
    void helpFitsEightyColumnsWithARoundedDefaultSize_data() {
        QTest::addColumn<qulonglong>("physical");
        QTest::addColumn<QString>("shown"); // half of it
        QTest::newRow("24G machine") << 24680700ULL * 1024 << QStringLiteral("11.8G");
        QTest::newRow("whole G") << (2ULL << 30) << QStringLiteral("1G");
        QTest::newRow("half a G") << (3ULL << 30) << QStringLiteral("1.5G");
        QTest::newRow("M") << 3ULL * 1024 * 1024 << QStringLiteral("1.5M");
        QTest::newRow("rounds up to the next unit")
            << ((2ULL << 30) - 80 * 1024) << QStringLiteral("1G");
        QTest::newRow("just below a K") << 2046ULL << QStringLiteral("1023 bytes");
    }
    void helpFitsEightyColumnsWithARoundedDefaultSize() {
        QFETCH(qulonglong, physical);
        QFETCH(QString, shown);
        ToolEnvironment environment;
        // Replaces the real machine's memory, so the expected text is the same wherever the test
        // runs.
        environment.physicalMemory = physical;
        const Run r = check({QStringLiteral("--help")}, {}, environment);
        const QString help = QString::fromUtf8(r.out);
        for (const QString& line : help.split(QLatin1Char('\n')))
            QVERIFY2(line.size() <= 80, qPrintable(line));
        // The help is wrapped to fit 80 columns, so a phrase may be cut at any space. Folding each
        // run of white space into one space lets the searches below ignore where the breaks fall.
        QString joined = help;
        joined.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        QVERIFY2(joined.contains(QStringLiteral("here %1)").arg(shown)), qPrintable(help));
        QVERIFY2(joined.contains(QStringLiteral(
                     "Exit status: 0 when every level is fine and solvable within its limit, 1 "
                     "when one is not, 2 on a usage or parse error, 3 when a search gave up for "
                     "want of memory and no level failed otherwise, 130 when Ctrl+C stopped a "
                     "search.")),
                 qPrintable(help));
    }

    // Giving up is neither a pass nor a failure of the level: the exit code is 3, and the output
    // says how deep the search had proven that there is no solution.
    void aSearchOverItsBudgetGivesUp() {
        Run r = check({QStringLiteral("--max-memory"), QStringLiteral("64K"), kHard});
        const int depth = provenDepth(r.out, QStringLiteral("gave up at 64K"));
        QVERIFY2(depth >= 0 && depth < 99, r.out);
        QCOMPARE(r.code, 3);

        r = check({QStringLiteral("--json"), QStringLiteral("--max-memory"),
                   QStringLiteral("1536K"), kHard});
        QCOMPARE(r.code, 3);
        const QJsonObject hard = onlyObject(r.out);
        QCOMPARE(hard.value(QStringLiteral("status")).toString(), QStringLiteral("gave-up"));
        QCOMPARE(hard.value(QStringLiteral("reason")).toString(), QStringLiteral("memory"));
        QCOMPARE(hard.value(QStringLiteral("limit")).toInt(), 99);
        // The default of -1 makes a missing field fail here; toInt() alone would give 0, which is
        // a valid depth.
        QVERIFY(hard.value(QStringLiteral("provenDepth")).toInt(-1) >= 0);
        QVERIFY(hard.value(QStringLiteral("provenDepth")).toInt() < 99);
        QVERIFY(hard.value(QStringLiteral("states")).isDouble());
        // An unsolvable level has this field, as its proof was finished; a search that gave up
        // can't claim it.
        QVERIFY(!hard.contains(QStringLiteral("exhausted")));

        // Without --max-memory a search may hold half the physical memory.
        ToolEnvironment small;
        // 128 << 10 is 128K, so the default budget is 64K, the same figure the first run set by
        // hand.
        small.physicalMemory = std::size_t{128} << 10;
        r = check({kHard}, {}, small);
        QVERIFY2(provenDepth(r.out, QStringLiteral("gave up at 64K")) >= 0, r.out);
        const QString help = QString::fromUtf8(check({QStringLiteral("--help")}, {}, small).out);
        QVERIFY2(help.contains(QRegularExpression(QStringLiteral("here\\s+64K"))),
                 qPrintable(help));
    }

    // Gives the order of precedence when levels end differently: a parse error (2) outranks a
    // failed level (1), which outranks a search that gave up (3). A solvable level changes
    // nothing. The rows put the hard level both first and last, so the order of the files can't
    // decide the code.
    void exitStatusWithALevelThatGaveUp_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("code");
        const QString lone = file(QStringLiteral("lone.asm"), listing("Lone", kLone, "9"));
        const QString refused =
            file(QStringLiteral("refused.asm"), listing("Refused", kTwoMoves, "5", "GKOW"));
        const QString broken = file(QStringLiteral("broken.asm"), "Broken:\r\n.db $00\r\n");
        QTest::newRow("alone") << QStringList{kHard} << 3;
        QTest::newRow("with a solvable level") << QStringList{kEasy, kHard} << 3;
        QTest::newRow("with an unsolvable level") << QStringList{kHard, lone} << 1;
        QTest::newRow("with a level Save refuses") << QStringList{refused, kHard} << 1;
        QTest::newRow("with a parse error") << QStringList{kHard, broken, kEasy} << 2;
    }
    void exitStatusWithALevelThatGaveUp() {
        QFETCH(QStringList, files);
        QFETCH(int, code);
        // 8M is far below what the full proof of the hard level needs, so it gives up in every
        // row.
        const Run r =
            check(QStringList{QStringLiteral("--max-memory"), QStringLiteral("8M")} + files);
        // Holds for the parse error row too: a file that can't be read doesn't keep the others
        // from being checked.
        QVERIFY2(r.out.contains("Hard: not proven: no solution within "), r.out);
        QCOMPARE(r.code, code);
    }

    void aStopEndsTheRun_data() {
        QTest::addColumn<bool>("json");
        QTest::addColumn<int>("delayMs"); // -1: asked before the run starts
        QTest::newRow("before the first level") << false << -1;
        QTest::newRow("during a search") << false << 300;
        QTest::newRow("during a search, as JSON") << true << 300;
    }
    void aStopEndsTheRun() {
        QFETCH(bool, json);
        QFETCH(int, delayMs);
        std::stop_source source;
        ToolEnvironment environment;
        environment.stop = source.get_token();
        // The stop is already set when the run begins. The thread below then skips its loop and
        // asks again, which has no effect on a stop source that was already asked.
        if (delayMs < 0)
            source.request_stop();
        // Sleeps in steps of 10 ms so that it can end early: when the test returns, also through a
        // failed check, the jthread's destructor sets `done` and joins. `source` is captured by
        // reference and so must be declared before the thread, to be destroyed after it.
        std::jthread stopper([&source, delayMs](std::stop_token done) {
            for (int ms = 0; ms < delayMs && !done.stop_requested(); ms += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            source.request_stop();
        });
        // The easy level in front is solved well before the stop comes, the hard one is what it
        // interrupts, and the last must not be reported at all.
        QStringList args{QStringLiteral("--jobs"), QStringLiteral("1"), kEasy, kHard, kEasy};
        if (json)
            args.prepend(QStringLiteral("--json"));
        const Run r = check(args, {}, environment);
        QCOMPARE(r.code, 130);
        // A stop is not an error: the exit code tells of it and standard error stays empty.
        QCOMPARE(r.err, QByteArray());
        if (delayMs < 0) {
            QCOMPARE(r.out, QByteArray());
            return;
        }
        // Cuts after the first line break, which stays with `first`. If there is none, indexOf
        // gives -1, `first` is empty and the comparisons below fail. `rest` uses `first`, so their
        // order in the declaration matters.
        const QByteArray first = r.out.left(r.out.indexOf('\n') + 1),
                         rest = r.out.mid(first.size());
        if (!json) {
            QCOMPARE(first, QByteArray("Two: solvable in 2 of 5 moves: L U\n"));
            // Needs `rest` to be the hard level's line alone, which also proves that the second
            // easy level was not started.
            const int depth = provenDepth(rest, QStringLiteral("stopped"));
            QVERIFY2(depth >= 0 && depth < 99, rest);
            return;
        }
        QCOMPARE(QJsonDocument::fromJson(first).object().value(QStringLiteral("status")),
                 QStringLiteral("solvable"));
        const QJsonObject hard = onlyObject(rest);
        QCOMPARE(hard.value(QStringLiteral("caption")).toString(), QStringLiteral("Hard"));
        QCOMPARE(hard.value(QStringLiteral("status")).toString(), QStringLiteral("gave-up"));
        QCOMPARE(hard.value(QStringLiteral("reason")).toString(), QStringLiteral("stopped"));
        // Here the default is 99, so that a missing depth fails the test.
        QVERIFY(hard.value(QStringLiteral("provenDepth")).toInt(99) < 99);
    }

    // The line needs both a terminal and no --quiet. Of the four combinations, quiet without a
    // terminal is left out.
    void progressLineOnlyOnATerminal_data() {
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<bool>("quiet");
        QTest::newRow("terminal") << true << false;
        QTest::newRow("terminal, quiet") << true << true;
        QTest::newRow("not a terminal") << false << false;
    }
    void progressLineOnlyOnATerminal() {
        QFETCH(bool, terminal);
        QFETCH(bool, quiet);
        ToolEnvironment environment;
        environment.errIsTerminal = terminal;
        // Every reading 0.6 s later than the one before: the second report is past a second.
        double now = 0;
        environment.clock = [&now] { return now += 0.6; };
        QStringList args{QStringLiteral("--max-memory"), QStringLiteral("16M"), kHard};
        if (quiet)
            args << QStringLiteral("--quiet");
        // The budget ends the search, not the clock, so the run gives up with 3 whether or not
        // progress is shown.
        const Run r = check(args, {}, environment);
        QCOMPARE(r.code, 3);
        QVERIFY2(provenDepth(r.out, QStringLiteral("gave up at 16M")) > 0, r.out);
        if (!terminal || quiet) {
            QCOMPARE(r.err, QByteArray());
            return;
        }
        // Counts in groups of three digits: 1,234,567.
        const QString count = QStringLiteral("\\d{1,3}(?:,\\d{3})*");
        // Each report starts with a carriage return to overwrite the one before and ends with the
        // escape sequence that erases to the end of the line, so a shorter text leaves no remains.
        // After the last report the line is cleared the same way. arg() fills both places of %1,
        // the states and the states per second.
        const QRegularExpression lines(
            QStringLiteral("^(?:\\rHard: depth \\d+, %1 states, %1 states/s, \\d+ MB\\x1b\\[K)+"
                           "\\r\\x1b\\[K$")
                .arg(count));
        QVERIFY2(lines.match(QString::fromUtf8(r.err)).hasMatch(), r.err);
    }

    void picturesUseTheTileDesignsAndStayInsideTheirFolder() {
        QTemporaryDir out;
        const QString pics = out.filePath(QStringLiteral("pics"));
        // The first board is a row with one of each tile followed by 56 blanks, 64 cells in all,
        // so the pixel check below needs to look at the top row only. The other captions try a
        // repeat, slashes and dots, and an empty name.
        const QByteArray input = listing("Plain", "#sABC..." + QByteArray(56, '.'), "3") + "\n" +
                                 listing("../../escape/x", kTwoMoves, "5") + "\n" +
                                 listing("/etc/passwd", kTwoMoves, "5") + "\n" +
                                 listing("Plain", kLone, "5") + "\n" + listing("", kLone, "5");
        const Run r = check({QStringLiteral("--png"), pics, QStringLiteral("-")}, input);
        // The code comes from the levels (Lone's board can't be cleared, for one); pictures are
        // written for those as well.
        QCOMPARE(r.code, 1);
        QStringList written = QDir(pics).entryList(QDir::Files, QDir::Name);
        // Dots and slashes in a caption each become an underscore: "../../" turns into six of
        // them. A name already used gets "-2", and an empty caption becomes "level".
        QCOMPARE(written,
                 (QStringList{QStringLiteral("Plain-2.png"), QStringLiteral("Plain.png"),
                              QStringLiteral("______escape_x.png"),
                              QStringLiteral("_etc_passwd.png"), QStringLiteral("level.png")}));
        // The folder did not exist before, so the run made it, and nothing was written beside it.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("pics")});
        // The message gives the caption as the listing has it, together with the name the file
        // really got.
        QVERIFY(r.err.contains("../../escape/x: picture written to " +
                               QDir(pics).filePath(QStringLiteral("______escape_x.png")).toUtf8()));

        const QImage image(QDir(pics).filePath(QStringLiteral("Plain.png")));
        // Eight cells of 16 pixels each way make 128.
        QCOMPARE(image.size(), QSize(128, 128));
        const TileCode row[] = {Wall, Stone, BlockA, BlockB, BlockC, Blank};
        for (int c = 0; c < 6; ++c)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    QCOMPARE(qGray(image.pixel(16 * c + x, y)) < 128, tilePixelBlack(row[c], x, y));
    }

    // The pixels of level i's bar counted up from the base line, to the first white one.
    static int barHeight(const QImage& image, const CurveLayout& layout, int i) {
        // QRect's bottom() is the last row inside the rectangle, so the count starts on the base
        // line itself with height 0. The bound keeps the walk inside the column when the bar
        // reaches its top. Whatever isn't white counts, a mark on top of the bar included.
        const QRect column = layout.column(i);
        const int x = column.center().x();
        int height = 0;
        while (height < column.height() &&
               image.pixel(x, column.bottom() - height) != qRgb(255, 255, 255))
            ++height;
        return height;
    }
    // The distinct greys in the middle of level i's bar, as a printout in grey would show it.
    static QSet<int> greysOfBar(const QImage& image, const CurveLayout& layout, int i, int height) {
        // Leaves out the bar's edges, so that an outline doesn't count as a second grey. With a
        // height of 10 it reads the 7 rows from bottom - 8 to bottom - 2. A bar of 3 pixels or
        // less gives an empty set.
        QSet<int> greys;
        const QRect column = layout.column(i);
        for (int y = column.bottom() - height + 2; y < column.bottom() - 1; ++y)
            for (int x = column.left() + 2; x < column.right() - 1; ++x)
                greys.insert(qGray(image.pixel(x, y)));
        return greys;
    }

    void curveShowsEachLevelsMovesInPackOrder() {
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("curve.png"));
        const QByteArray one = "A......."
                               "..A#...."
                               "........"
                               "........"
                               "........"
                               "........"
                               "........"
                               "........";
        // 2, 19, 1 (easier than the one before), unsolvable, not checked (refused), 2.
        const QByteArray input =
            listing("Two", kTwoMoves, "5") + "\n" +
            listing("Nineteen", testing::kNineteenMoves, "20") + "\n" +
            listing("One", one.constData(), "3") + "\n" + listing("Lone", kLone, "5") + "\n" +
            listing("Refused", kTwoMoves, "9", "GKM") + "\n" + listing("Again", kTwoMoves, "2");
        const Run r = check({QStringLiteral("--curve"), path, QStringLiteral("-")}, input);
        // Two levels fail, the unsolvable one and the refused one, yet the curve is still written
        // and counts all six.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("curve of 6 levels written to " + path.toUtf8()), r.err);
        const QImage image(path);
        // The same six levels as the checker should see them: moves of the shortest solution (none
        // where there is no solution), limit, and whether the level went unchecked. This list must
        // be kept in step with `input`, since the expected picture and layout are drawn from it.
        const std::vector<CurveLevel> levels{{2, 5, false},  {19, 20, false}, {1, 3, false},
                                             {{}, 5, false}, {{}, 9, true},   {2, 2, false}};
        const CurveLayout layout(levels, 1);
        QCOMPARE(image.size(), layout.size());
        // An image read from a PNG file may come in another pixel format, and QImage calls two
        // images equal only if their formats agree.
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), curvePicture(levels));

        const int two = barHeight(image, layout, 0), nineteen = barHeight(image, layout, 1),
                  single = barHeight(image, layout, 2);
        QVERIFY(nineteen > two && two > single && single > 0);
        // Heights are exact multiples, so the scale is linear and starts at zero.
        QCOMPARE(two, 2 * layout.pixelsPerMove());
        QCOMPARE(nineteen, 19 * layout.pixelsPerMove());
        // The last level's Max sits on its bar: a mark as tall as the bar and two pixels more.
        QCOMPARE(barHeight(image, layout, 5), two + 1);
        // The drop stands out in grey too: its bar is patterned where a plain bar is one grey.
        QCOMPARE(greysOfBar(image, layout, 0, two).size(), 1);
        // Level 2 needs 1 move after a level of 19, so it is the drop; level 0, with nothing
        // before it, is the plain bar.
        QVERIFY(greysOfBar(image, layout, 2, single).size() >= 2);
        QVERIFY(greysOfBar(image, layout, 2, single) != greysOfBar(image, layout, 0, two));
        // Not checked: an outline up to its Max, hatched, neither solid nor empty.
        const QSet<int> pending = greysOfBar(image, layout, 4, 9 * layout.pixelsPerMove());
        // This level has no moves to measure, so the height comes from its limit of 9. White must
        // be among the greys, as the gaps between the hatching, along with at least one other.
        QVERIFY(pending.contains(255) && pending.size() >= 2);
        // Nor may the hatching use the colour at the foot of the first level's bar, or an
        // unchecked level could pass for a solved one.
        QVERIFY(!pending.contains(
            qGray(image.pixel(layout.column(0).center().x(), layout.column(0).bottom()))));

        // Twice the zoom, twice the picture.
        QCOMPARE(curvePicture(levels, 2).size(), 2 * layout.size());
        // --play checks nothing to draw.
        QCOMPARE(check({QStringLiteral("--curve"), path, QStringLiteral("--play"),
                        QStringLiteral("L"), kEasy})
                     .code,
                 2);
    }
};

// The tests need no event loop, so no application object is made. The moc file has to be included
// after the class, because a Q_OBJECT class defined in a source file gets its meta-object code
// from there.
QTEST_APPLESS_MAIN(CheckTest)
#include "check_test.moc"
