/*
 * Reads options, then parses each input as a whole and passes its levels one by one to a single
 * Checker, which either searches for a solution or replays given moves, and after that may draw
 * the board and print a JSON object. One Checker serves the whole run, so its flags, its count of
 * printed listings and its set of picture names build up across inputs, and the flags settle the
 * exit code at the end. Results go to `out`; errors and picture notices go to `err`, which keeps
 * `out` fit for piping. An input that cannot be opened or parsed is reported and skipped, and the
 * next one still gets its turn.
 */
#include "check.h"

#include "host_services.h"
#include "listing.h"
#include "movelimit.h"
#include "parse.h"
#include "password.h"
#include "slide.h"
#include "solver.h"
#include "turn.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <optional>

namespace quorvix {

namespace {

// Replays moves as the test window does, without its pauses.
class InstantHost : public HostServices {
  public:
    void showMessage(const std::string&, int, const std::string&) override {}
    bool setClipboardText(const std::string&) override { return false; }
    // Each reading is one second later than the one before, starting at 1.0, so code that waits
    // for the clock to move on gets there by asking again, without real time passing.
    double clockSeconds() override { return now_ += 1.0; }
    void pumpEvents() override {}
    void endProgram() override {}

  private:
    double now_ = 0;
};

// One source of levels: `name` is what messages and the JSON "file" field show, "<stdin>" for
// standard input.
struct Input {
    QString name;
    QByteArray bytes;
};

struct Options {
    bool json = false;
    // Being set is what selects replaying over checking. A set but empty list still replays: no
    // move is made and the listing is printed with the board as it was.
    std::optional<std::vector<int>> play;
    // Empty means that no pictures are drawn.
    QString pngDir;
};

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

void write(QIODevice& device, const QString& text) {
    device.write(text.toUtf8());
}

// Turns move letters of either case into directions; blanks and commas may separate them. "l, R u"
// gives Left, Right, Up. One other character rejects the whole text, so a typing error never leads
// to a partly replayed sequence.
std::optional<std::vector<int>> parseMoves(const QString& text) {
    std::vector<int> moves;
    for (QChar c : text) {
        switch (c.toUpper().unicode()) {
        case 'L': moves.push_back(Left); break;
        case 'R': moves.push_back(Right); break;
        case 'U': moves.push_back(Up); break;
        case 'D': moves.push_back(Down); break;
        case ' ':
        case ',': break;
        default: return std::nullopt;
        }
    }
    return moves;
}

// Gathers the faults of a level instead of stopping at the first, so that one run tells the user
// about each kind. A password yields one message at most, since its two tests exclude each other.
// check() searches only when this list is empty.
QStringList problemsOf(const Level& level) {
    QStringList problems;
    const PasswordCheck check = examinePassword(level.password);
    if (check.verdict == PasswordVerdict::BadLength)
        problems << QStringLiteral("password \"%1\" would be refused by Save: it must have 4 "
                                   "characters")
                        .arg(q(level.password));
    else if (check.verdict == PasswordVerdict::BadCharacter)
        problems << QStringLiteral("password \"%1\" would be refused by Save: character %2 is "
                                   "not one of %3")
                        .arg(q(level.password))
                        .arg(check.position)
                        .arg(QLatin1String(PasswordAlphabet.data(), PasswordAlphabet.size()));
    // check() dereferences the result of this same call without testing it, and may do so only
    // because a limit that fails here keeps the level from being searched.
    if (!moveLimitWhole(level.moveLimit))
        problems
            << QStringLiteral("move limit \"%1\" is not a whole number").arg(q(level.moveLimit));
    if (!level.board.hasBlocks())
        problems << QStringLiteral("no blocks at all");
    return problems;
}

// Draws the board at one bit per pixel, one tile of kTileImageSize pixels square per cell, asking
// tilePixelBlack for each pixel.
QImage picture(const Board& board) {
    constexpr int cell = kTileImageSize;
    QImage image(Board::kSide * cell, Board::kSide * cell, QImage::Format_Mono);
    // setPixel below stores an index into this two-entry table, not a colour: 0 is white and 1 is
    // black.
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    for (int i = 0; i < Board::kCells; ++i) {
        // Cells are numbered row by row: cell kSide - 1 ends the top row, and cell kSide starts
        // the second one at left 0, top `cell`.
        const int left = (i % Board::kSide) * cell, top = (i / Board::kSide) * cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                image.setPixel(left + x, top + y, tilePixelBlack(board.at(i), x, y) ? 1 : 0);
    }
    return image;
}

class Checker {
  public:
    // Keeps references to the options and both devices, so they have to outlive the Checker.
    Checker(const Options& options, QIODevice& out, QIODevice& err)
        : options_(options), out_(out), err_(err) {}

    bool allFine() const { return allFine_; }
    bool failed() const { return failed_; }

    // Handles one level from start to end. check() or play() fills `json` first, the picture adds
    // its path, and only then is the object printed, so that a single line holds everything known
    // about the level.
    void level(const Input& input, const ParsedLevel& parsed) {
        const Level& level = parsed.level;
        QJsonObject json{{QStringLiteral("file"), input.name},
                         {QStringLiteral("line"), parsed.line},
                         {QStringLiteral("caption"), q(level.caption)},
                         {QStringLiteral("moveLimit"), q(level.moveLimit)},
                         {QStringLiteral("password"), q(level.password)}};
        // The board to draw: the level's own after a check, the one left by the moves after a
        // replay.
        Board shown = level.board;
        if (options_.play)
            shown = play(level, json);
        else
            check(level, json);
        if (!options_.pngDir.isEmpty()) {
            // An empty path means that the picture could not be written; the object then has no
            // "picture" field, and failed_ is already set.
            const QString path = savePicture(level, shown);
            if (!path.isEmpty())
                json[QStringLiteral("picture")] = path;
        }
        if (options_.json)
            write(out_, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)) +
                            QLatin1Char('\n'));
    }

  private:
    // Reports problems, or searches for a solution within the move limit. A level with problems is
    // not searched at all, so its object has no "limit" or "states" field. Both a problem and an
    // unsolvable level clear allFine_, which leads to exit code 1.
    void check(const Level& level, QJsonObject& json) {
        const QString caption = q(level.caption);
        const QStringList problems = problemsOf(level);
        if (!problems.isEmpty()) {
            allFine_ = false;
            json[QStringLiteral("status")] = QStringLiteral("problem");
            json[QStringLiteral("problems")] = QJsonArray::fromStringList(problems);
            if (!options_.json)
                write(out_, caption + QStringLiteral(": ") + problems.join(QStringLiteral("; ")) +
                                QLatin1Char('\n'));
            return;
        }
        const int limit = *moveLimitWhole(level.moveLimit);
        SolveOptions solveOptions;
        solveOptions.moveLimit = limit;
        const SolveResult result = solve(level.board, solveOptions);
        json[QStringLiteral("limit")] = limit;
        // JSON numbers are doubles here, exact for counts up to 2^53.
        json[QStringLiteral("states")] = static_cast<double>(result.states);
        if (result.solved()) {
            const QString moves = q(movesText(result.moves));
            json[QStringLiteral("status")] = QStringLiteral("solvable");
            json[QStringLiteral("moves")] = static_cast<int>(result.moves.size());
            json[QStringLiteral("solution")] = q(movesText(result.moves, ""));
            if (!options_.json)
                write(out_, QStringLiteral("%1: solvable in %2 of %3 moves: %4\n")
                                .arg(caption)
                                .arg(result.moves.size())
                                .arg(limit)
                                .arg(moves));
        } else {
            allFine_ = false;
            json[QStringLiteral("status")] = QStringLiteral("unsolvable");
            json[QStringLiteral("exhausted")] = result.exhausted;
            if (!options_.json)
                write(out_,
                      QStringLiteral("%1: not solvable within %2 moves\n").arg(caption).arg(limit));
        }
    }

    // Replays the moves on a TestPlay of its own, so that nothing carries over from one level to
    // the next. The level is not examined for problems first, and the limit is read with
    // moveLimitRoundedDown, which gives a number even where check() would report the limit as not
    // whole.
    Board play(const Level& level, QJsonObject& json) {
        InstantHost host;
        TestPlay test(host);
        test.board = level.board;
        test.maxt = moveLimitRoundedDown(level.moveLimit);
        test.last = NoDirection;
        int made = 0, refused = 0;
        // A refused tilt is counted and the rest are still tried, so `made` and `refused` add up
        // to the number of moves given.
        for (int d : *options_.play)
            test.tilt(d) ? ++made : ++refused;
        // Built from the test's state after the moves, board and remaining limit alike, while
        // caption and password are the level's own.
        const std::string listing =
            formatListing(level.caption, test.board, std::to_string(test.maxt), level.password);
        json[QStringLiteral("listing")] = q(listing);
        json[QStringLiteral("movesLeft")] = test.maxt;
        json[QStringLiteral("made")] = made;
        json[QStringLiteral("refused")] = refused;
        if (!options_.json) {
            // Puts an empty line between listings but not before the first. The counter runs over
            // all inputs, so listings from two files are separated as well.
            if (played_++ > 0)
                out_.write("\r\n");
            // The listing goes out as raw bytes, not through write(), which would take it through
            // a QString and replace bytes that are not UTF-8.
            out_.write(QByteArray::fromStdString(listing) + "\r\n");
        }
        return test.board;
    }

    // Answers the path written, or an empty string after reporting a failure. A failed picture
    // does not end the run, but it makes the exit code 2.
    QString savePicture(const Level& level, const Board& board) {
        QDir dir(options_.pngDir);
        QString base = safeFileName(q(level.caption));
        QString name = base + QStringLiteral(".png");
        // Captions that give the same file name are numbered from 2: three levels named "A" become
        // A.png, A-2.png and A-3.png. Only names used in this run count, so a picture left by an
        // earlier run is replaced.
        for (int n = 2; used_.contains(name); ++n)
            name = QStringLiteral("%1-%2.png").arg(base).arg(n);
        used_.insert(name);
        const QString path = dir.filePath(name);
        if (!picture(board).save(path, "PNG")) {
            write(err_, QStringLiteral("quorvix-check: cannot write %1\n").arg(path));
            failed_ = true;
            return {};
        }
        write(err_, QStringLiteral("%1: picture written to %2\n").arg(q(level.caption), path));
        return path;
    }

    const Options& options_;
    QIODevice& out_;
    QIODevice& err_;
    QSet<QString> used_;
    int played_ = 0;
    bool allFine_ = true;
    bool failed_ = false;
};

} // namespace

QString safeFileName(const QString& caption) {
    QString name;
    for (QChar c : caption) {
        // The ranges are ASCII on purpose of the result: an accented letter also becomes '_'.
        // "Level 1/2" turns into "Level_1_2".
        const bool keep = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                          c == QLatin1Char('-') || c == QLatin1Char('_');
        name += keep ? c : QLatin1Char('_');
        // Caps the length at 100 characters before the suffix and extension are added.
        if (name.size() == 100)
            break;
    }
    return name.isEmpty() ? QStringLiteral("level") : name;
}

int runCheck(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks Quorvix level listings: whether each level can be cleared within its move limit, "
        "with a shortest solution."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON object per level instead of text."));
    const QCommandLineOption play(
        QStringLiteral("play"),
        QStringLiteral("Apply MOVES (letters L, R, U, D) to each level as the test window would "
                       "and print the resulting listings."),
        QStringLiteral("MOVES"));
    const QCommandLineOption png(QStringLiteral("png"),
                                 QStringLiteral("Draw one picture per level into DIR."),
                                 QStringLiteral("DIR"));
    parser.addOptions({help, version, json, play, png});
    parser.addPositionalArgument(
        QStringLiteral("FILE"), QStringLiteral("Listings to read; none or - reads standard input."),
        QStringLiteral("[FILE ...]"));

    // parse() expects the program name first, and unlike process() it reports an error to the
    // caller instead of ending the program.
    if (!parser.parse(QStringList{QStringLiteral("quorvix-check")} + arguments)) {
        write(err, QStringLiteral("quorvix-check: %1\nTry --help.\n").arg(parser.errorText()));
        return 2;
    }
    // Help and version come before the other options are looked at, so they answer even next to a
    // bad --play value.
    if (parser.isSet(help)) {
        write(out, parser.helpText());
        write(out, QStringLiteral("\nExit status: 0 when every level is fine and solvable within "
                                  "its limit, 1 when one is not, 2 on a usage or parse error.\n"));
        return 0;
    }
    if (parser.isSet(version)) {
        write(out, QStringLiteral("quorvix-check " QUORVIX_VERSION "\n"));
        return 0;
    }

    Options options;
    options.json = parser.isSet(json);
    if (parser.isSet(play)) {
        options.play = parseMoves(parser.value(play));
        if (!options.play) {
            write(err, QStringLiteral("quorvix-check: --play takes the letters L, R, U and D, "
                                      "not \"%1\"\n")
                           .arg(parser.value(play)));
            return 2;
        }
    }
    if (parser.isSet(png)) {
        options.pngDir = parser.value(png);
        // mkpath also succeeds when the folder exists already.
        if (!QDir().mkpath(options.pngDir)) {
            write(err,
                  QStringLiteral("quorvix-check: cannot make the folder %1\n").arg(options.pngDir));
            return 2;
        }
    }

    QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        files << QStringLiteral("-");

    Checker checker(options, out, err);
    bool parseFailed = false;
    for (const QString& file : files) {
        Input input;
        if (file == QStringLiteral("-")) {
            input.name = QStringLiteral("<stdin>");
            input.bytes = in.readAll();
        } else {
            input.name = file;
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                write(err, QStringLiteral("quorvix-check: %1: %2\n").arg(file, f.errorString()));
                parseFailed = true;
                continue;
            }
            input.bytes = f.readAll();
        }
        const ParseResult parsed = parseListing(input.bytes.toStdString());
        if (parsed.error) {
            write(err, QStringLiteral("%1:%2: %3\n")
                           .arg(input.name)
                           .arg(parsed.error->line)
                           .arg(q(parsed.error->message)));
            parseFailed = true;
            continue;
        }
        for (const ParsedLevel& level : parsed.levels)
            checker.level(input, level);
    }
    // A file that could not be read or a picture that could not be written outranks the verdict on
    // the levels: 2 is returned even if one of them was unsolvable.
    if (parseFailed || checker.failed())
        return 2;
    // Groups as (play or allFine) ? 0 : 1, so a replay succeeds whatever became of its moves.
    return options.play || checker.allFine() ? 0 : 1;
}

} // namespace quorvix
