/*
 * Runs the checker inside the test process and compares its exit code, output and error text with
 * exact expectations. Boards are drawn as 64-character pictures, turned into listings and handed
 * over through standard input or a file in a temporary folder; memory buffers catch what comes
 * back. Exit code 0 means that all went well, 1 that a level failed its check, and 2 that the
 * arguments or the input could not be used. Further cases cover replayed moves, JSON lines and the
 * pictures written to disk.
 */
#include "check.h"
#include "listing.h"
#include "tiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvix;

namespace {

// What one run leaves behind. Output and error text stay apart so that a test can tell on which of
// the two a message came.
struct Run {
    int code;
    QByteArray out, err;
};

// The buffers are opened here because runCheck gets devices that are ready for use. With no input
// given, standard input is simply empty.
Run check(const QStringList& args, const QByteArray& input = {}) {
    QByteArray inBytes = input, outBytes, errBytes;
    QBuffer in(&inBytes), out(&outBytes), err(&errBytes);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code = runCheck(args, in, out, err);
    // QBuffer writes straight into its byte array, so the arrays are complete here without closing
    // the buffers.
    return {code, outBytes, errBytes};
}

// The limit is text, not a number, so that odd spellings such as ".5" or "07" reach the checker as
// typed. The default password is one that Save accepts.
QByteArray listing(const char* caption, const char* picture, const char* limit,
                   const char* password = "GKMW") {
    return QByteArray::fromStdString(
        formatListing(caption, Board::fromPicture(picture), limit, password));
}

// Solved by L U: Left slides the lower A to the left edge while the upper one stays in its corner,
// then Up brings the lower one against it and the pair vanishes.
const char* kTwoMoves = "A......."
                        "........"
                        "........"
                        "........"
                        "........"
                        "........"
                        "........"
                        ".......A";
// A block needs a partner of its own kind to vanish, so no limit makes this board solvable.
const char* kLone = "........"
                    "...C...."
                    "........"
                    "........"
                    "........"
                    "........"
                    "........"
                    "........";

} // namespace

class CheckTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Returns the path of a new file in the temporary folder. The QFile closes as the function
    // returns, so the bytes are on disk before the checker opens the path. The folder goes away
    // with the test object.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

  private slots:
    void reportsEachLevel() {
        // The levels are parted by CRLF with a comment in one place and by bare line feeds in the
        // other, and both must read. "07" is reported as 7, and Short has the board of Two with a
        // limit one below the 2 moves it needs.
        const QByteArray pack = listing("Two", kTwoMoves, "5") + "\r\n\r\n; next\r\n" +
                                listing("Lone", kLone, "07") + "\n\n" +
                                listing("Short", kTwoMoves, "1");
        const Run r = check({file(QStringLiteral("pack.asm"), pack)});
        QCOMPARE(r.out, QByteArray("Two: solvable in 2 of 5 moves: L U\n"
                                   "Lone: not solvable within 7 moves\n"
                                   "Short: not solvable within 1 moves\n"));
        // One failing level is enough for exit code 1; the solvable level alone gives 0.
        QCOMPARE(r.code, 1);
        QCOMPARE(check({file(QStringLiteral("two.asm"), listing("Two", kTwoMoves, "5"))}).code, 0);
    }

    void namesWhatIsWrongWithALevel_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("short password")
            << listing("P", kTwoMoves, "5", "GKM")
            << QByteArray(
                   "P: password \"GKM\" would be refused by Save: it must have 4 characters\n");
        // Positions in the message count from 1, so the O in GKOW is character 3.
        QTest::newRow("vowel")
            << listing("V", kTwoMoves, "5", "GKOW")
            << QByteArray(
                   "V: password \"GKOW\" would be refused by Save: character 3 is not one of "
                   "BCDFGHJKLMNPQRSTVWXZ1234567\n");
        QTest::newRow("fraction") << listing("F", kTwoMoves, ".5")
                                  << QByteArray("F: move limit \".5\" is not a whole number\n");
        // A wall and a stone but nothing to clear: this is reported as a fault, not as a level
        // solved in 0 moves.
        QTest::newRow("no blocks")
            << listing("E", "#......s........................................................", "4")
            << QByteArray("E: no blocks at all\n");
    }
    void namesWhatIsWrongWithALevel() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, line);
        const Run r = check({QStringLiteral("-")}, input);
        // A fault in a level is a result, so it goes to the output with exit code 1, unlike a
        // parse error, which goes to the error text with 2.
        QCOMPARE(r.out, line);
        QCOMPARE(r.code, 1);
    }

    void usageAndParseErrorsExitWithTwo() {
        const QString bad = file(QStringLiteral("bad.asm"),
                                 listing("Ok", kTwoMoves, "5") + "\r\n\r\nBroken:\r\n.db $00\r\n");
        Run r = check({bad});
        QCOMPARE(r.code, 2);
        QCOMPARE(QString::fromUtf8(r.err),
                 bad + QStringLiteral(":14: expected 4 items, found 1\n"));
        // Without arguments the checker reads standard input and names it <stdin> in messages.
        r = check({}, "Nope\n");
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, QByteArray("<stdin>:1: expected a label line ending in ':'\n"));
        QCOMPARE(check({QStringLiteral("--bogus")}).code, 2);
        // X is not a direction, so the moves are refused although the level is fine.
        QCOMPARE(
            check({QStringLiteral("--play"), QStringLiteral("LX")}, listing("a", kTwoMoves, "5"))
                .code,
            2);
        QCOMPARE(check({dir.filePath(QStringLiteral("missing.asm"))}).code, 2);
        r = check({QStringLiteral("--help")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("--play"));
        r = check({QStringLiteral("--version")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith("quorvix-check "));
    }

    void playReplaysMovesAsTheTestWindowDoes() {
        // Left, Left again (refused), Up: the pair meets and vanishes; two moves spent of 07.
        const Run r = check({QStringLiteral("--play"), QStringLiteral("LLU")},
                            listing("Two", kTwoMoves, "07") + "\r\n\r\n" +
                                listing("Zero", kTwoMoves, ".6", "BCDF"));
        QCOMPARE(r.code, 0);
        const QByteArray empty = ".db $00,$00,$00,$00\r\n";
        // The limit comes back as 7 - 2 = 5, without the leading zero. Zero has a limit of .6,
        // which allows no whole move, so its board stays as it was and its limit is written as 0.
        QByteArray expected = "Two:\r\n" + empty.repeated(8) + ".db 5\r\n.db \"GKMW\"\r\n" +
                              "\r\n" + listing("Zero", kTwoMoves, "0", "BCDF") + "\r\n";
        QCOMPARE(r.out, expected);
    }

    void jsonGivesTheSameFacts() {
        const Run r = check({QStringLiteral("--json"), QStringLiteral("-")},
                            listing("Two", kTwoMoves, "5") + "\n" + listing("Lone", kLone, "9"));
        // There is one object per line; trimming drops the last line break, which would otherwise
        // add an empty third entry.
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        const QJsonObject two = QJsonDocument::fromJson(lines[0]).object();
        QCOMPARE(two.value(QStringLiteral("status")).toString(), QStringLiteral("solvable"));
        QCOMPARE(two.value(QStringLiteral("solution")).toString(), QStringLiteral("LU"));
        QCOMPARE(two.value(QStringLiteral("moves")).toInt(), 2);
        QCOMPARE(two.value(QStringLiteral("line")).toInt(), 1);
        const QJsonObject lone = QJsonDocument::fromJson(lines[1]).object();
        QCOMPARE(lone.value(QStringLiteral("status")).toString(), QStringLiteral("unsolvable"));
        // Exhausted tells that the search ran out of positions, a stronger finding than having
        // reached the limit of 9.
        QCOMPARE(lone.value(QStringLiteral("exhausted")).toBool(), true);
        QCOMPARE(lone.value(QStringLiteral("states")).toInt(), 13);
        QCOMPARE(r.code, 1);
    }

    void picturesUseTheTileDesignsAndStayInsideTheirFolder() {
        QTemporaryDir out;
        const QString pics = out.filePath(QStringLiteral("pics"));
        // Captions become file names: in ../../escape/x each dot and slash turns into an
        // underscore, six of them before "escape". A repeated caption gets -2, and an empty one
        // becomes "level".
        const QByteArray input = listing("Plain", "#sABC..." + QByteArray(56, '.'), "3") + "\n" +
                                 listing("../../escape/x", kTwoMoves, "5") + "\n" +
                                 listing("/etc/passwd", kTwoMoves, "5") + "\n" +
                                 listing("Plain", kLone, "5") + "\n" + listing("", kLone, "5");
        const Run r = check({QStringLiteral("--png"), pics, QStringLiteral("-")}, input);
        QCOMPARE(r.code, 1);
        QStringList written = QDir(pics).entryList(QDir::Files, QDir::Name);
        QCOMPARE(written,
                 (QStringList{QStringLiteral("Plain-2.png"), QStringLiteral("Plain.png"),
                              QStringLiteral("______escape_x.png"),
                              QStringLiteral("_etc_passwd.png"), QStringLiteral("level.png")}));
        // The checker makes the pics folder itself, and nothing else may appear beside it.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("pics")});
        QVERIFY(r.err.contains("../../escape/x: picture written to " +
                               QDir(pics).filePath(QStringLiteral("______escape_x.png")).toUtf8()));

        const QImage image(QDir(pics).filePath(QStringLiteral("Plain.png")));
        QCOMPARE(image.size(), QSize(128, 128));
        // The first six cells of Plain in order, so that the index is also the column in the
        // picture. Each tile is 16 pixels square, which makes 128 for the board's 8 columns.
        const TileCode row[] = {Wall, Stone, BlockA, BlockB, BlockC, Blank};
        for (int c = 0; c < 6; ++c)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    QCOMPARE(qGray(image.pixel(16 * c + x, y)) < 128, tilePixelBlack(row[c], x, y));
    }
};

// No application object is created; the checker and QImage work without one here. The moc file has
// to follow, since the class with Q_OBJECT is defined in this source file.
QTEST_APPLESS_MAIN(CheckTest)
#include "check_test.moc"
