/*
 * Turns the command line into Options or an exit code, then makes one pass over the inputs: each
 * is read up to a size cap, parsed as a whole and passed level by level to a single Checker. The
 * Checker searches or replays the level, gathers what it learns in a JSON object, and sends the
 * result to `out` as JSON or text. Its flags build up over the run; they decide whether later
 * levels are still handled and which exit code wins. Progress, notices and errors go to `err`. The
 * curve picture comes last, from entries collected during the checks, and is skipped when the run
 * was stopped or its output failed.
 */
#include "check.h"

#include "board_picture.h"
#include "cli_common.h"
#include "curve_picture.h"
#include "host_services.h"
#include "listing.h"
#include "movelimit.h"
#include "parse.h"
#include "password.h"
#include "problems.h"
#include "slide.h"
#include "solver.h"
#include "terminal_text.h"
#include "traps.h"
#include "turn.h"
#include "utf8.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace quorvix {

namespace {

// Replays moves as the test window does, without its pauses.
class InstantHost : public HostServices {
  public:
    void showMessage(const std::string&, int, const std::string&) override {}
    bool setClipboardText(const std::string&) override { return false; }
    // Advances by a whole second per reading, so waiting on this clock takes a number of calls
    // rather than real time.
    double clockSeconds() override { return now_ += 1.0; }
    void pumpEvents() override {}
    void endProgram() override {}

  private:
    double now_ = 0;
};

// `name` is already in the form that messages and the JSON "file" field use, not necessarily the
// path as it was given.
struct Input {
    QString name;
    QByteArray bytes;
};

// The command line, read.
struct Options {
    bool json = false;
    // Set, even to an empty list, means replay; unset means check.
    std::optional<std::vector<int>> play;
    // An empty folder name turns the per-level pictures off, as an empty curvePath does the curve.
    QString pngDir;
    QString curvePath;
    // parseOptions replaces this and `memory` in each Options it returns: by default with the core
    // count and half the physical memory.
    int jobs = 1;
    // In bytes, and for one search: levels are searched one after another, each with this same
    // budget.
    std::size_t memory = 0;
    bool progress = false;
    bool count = false;
    QStringList files; // "-" for standard input
};

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Every text line goes to the terminal through here; JSON, escaped already, does not.
void write(QIODevice& device, const QString& text) {
    device.write(QByteArray::fromStdString(terminalSafe(text.toUtf8().toStdString())));
}

// A value from a level as text lines show it: a byte of no UTF-8 sequence as its escape, not as
// the replacement character a QString would make of it.
QString shown(const std::string& s) {
    return QString::fromStdString(terminalSafe(s));
}

// An outside value quoted in a message: a short excerpt of it.
QString quoted(const std::string& s) {
    return shown(excerpt(s));
}
// Gives command-line values the same shortening and escaping as bytes from a level.
QString quoted(const QString& s) {
    return quoted(s.toStdString());
}

std::optional<std::vector<int>> parseMoves(const QString& text) {
    return readMoves(text.toStdString());
}

// Puts commas between groups of three digits, from the right so that earlier insertions do not
// shift the places still to come. 1234567 gets one at 4 and one at 1: "1,234,567". With 123456 the
// second place would be 0, where the loop ends, so no comma leads the number.
QString grouped(std::uint64_t n) {
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

// `text` broken at blanks into lines of at most `width` characters, for an 80-column terminal.
QString wrapped(const QString& text, qsizetype width = 79) {
    QString out, line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the blank that would join the word to the line.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            out += line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return out + line;
}

// A size as a person reads it, rounded to a tenth of the largest unit it reaches: "11.8G",
// "1.5M", "64K"; 1023.96M reaches 1G.
QString readableSize(std::size_t bytes) {
    QString text = QStringLiteral("%1 bytes").arg(bytes);
    double value = static_cast<double>(bytes);
    for (const char suffix : {'K', 'M', 'G'}) {
        // Compares the value as it would be printed, in tenths, with 1024.0. 1023.96 gives 10240
        // after rounding and moves on to the next unit, where it prints as 1; testing the
        // unrounded value would print "1024M".
        if (std::round(value * 10) < 10240)
            break;
        // Division works on the unrounded value, so rounding does not add up from unit to unit.
        // 1536 bytes become 1.5, or 15 tenths, and print as "1.5K"; 65536 become 640 tenths, a
        // whole number, and print as "64K".
        value /= 1024;
        const double tenths = std::round(value * 10);
        text = QString::number(tenths / 10, 'f', std::fmod(tenths, 10) == 0 ? 0 : 1) +
               QLatin1Char(suffix);
    }
    return text;
}

// One line on standard error that a long search keeps rewriting in place, from its own
// thread; the caller's thread touches it again only after the search has returned.
class ProgressLine {
  public:
    // Time counts from construction, so the line should be made just before its search starts. The
    // clock is kept by reference and has to outlive the line.
    ProgressLine(QIODevice& err, int columns, const std::string& caption,
                 const std::function<double()>& clock)
        : line_(err, columns), caption_(terminalSafe(caption)), clock_(clock), start_(clock()) {}

    void update(const SolveProgress& progress) {
        const double now = clock_(), running = now - start_;
        // Nothing appears during the first second, so quick searches leave the terminal alone;
        // after that the line changes at most five times a second. The first condition also keeps
        // `running` away from zero for the division below.
        if (running <= 1.0 || (line_.shown() && now - lastShown_ < 0.2))
            return;
        lastShown_ = now;
        // The average since the start, not the current speed: 3,000,000 states after 2 seconds
        // show as 1,500,000 states/s.
        const auto rate =
            static_cast<std::uint64_t>(static_cast<double>(progress.states) / running);
        const std::string figures =
            QStringLiteral(": depth %1, %2 states, %3 states/s, %4 MB")
                .arg(QString::number(progress.depth), grouped(progress.states), grouped(rate),
                     QString::number(progress.bytes >> 20))
                .toStdString();
        // A long caption is cut so that the figures still fit on the terminal's line.
        const std::size_t room = line_.room(), figuresLength = figures.size(); // ASCII only
        // Both sizes are unsigned, so the comparison has to come before the subtraction. With room
        // for 80 and figures of 50 the caption gets 30; when the figures alone fill the line, it
        // is cut to 1.
        const std::string caption =
            cutToCharacters(caption_, room > figuresLength ? room - figuresLength : 1);
        line_.show(QByteArray::fromStdString(caption + figures));
    }

    // Before the level's result goes to standard output.
    void erase() { line_.erase(); }

  private:
    RewrittenLine line_;
    const std::string caption_; // escaped for the terminal
    // Refers to the Checker's own clock_, which outlives the line made inside check().
    const std::function<double()>& clock_;
    const double start_;
    double lastShown_ = 0;
};

// A new file renamed over the name, so that a link or a file already there is replaced, never
// written through, and a reader never sees half a picture.
bool writePicture(const QImage& image, const QString& path) {
    // The temporary file sits next to its target, because a rename replaces a file in one step
    // only within one file system.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    // Flushing before the rename brings out a write error, such as a full disk, while the old
    // picture is still in place. On this and the later failure the temporary file is removed when
    // `file` goes out of scope.
    if (!file.open() || !image.save(&file, "PNG") || !file.flush())
        return false;
    // The temporary file is private; the picture gets what any new file would.
    const mode_t mask = umask(0);
    umask(mask);
    // Permissions come before the rename, so the picture never stands under its final name with
    // the private mode.
    if (fchmod(file.handle(), 0666 & ~mask) != 0 ||
        std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return false;
    // After the rename the temporary name no longer exists, so there is nothing left to remove.
    file.setAutoRemove(false);
    return true;
}

// Shared by check(), which stores the count, and jsonLine(), which searches the finished text for
// this key.
const QString kShortestKey = QStringLiteral("shortestSolutions");

// JSON numbers are doubles to Qt beyond 2^63 - 1: a larger count stands as -1 in the object,
// which no count is, and the line gets the exact digits.
QJsonValue shortestValue(std::uint64_t count) {
    // 2^63 - 1 is still stored as itself; 2^63 is the first count to become -1.
    return count > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())
               ? QJsonValue(qint64{-1})
               : QJsonValue(static_cast<qint64>(count));
}

// `shortest` is used only when the object holds the -1 mark, so for other levels it may be left
// over from an earlier one.
QString jsonLine(const QJsonObject& json, std::uint64_t shortest) {
    QString line = QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
    // A missing key reads as 0, so levels without a count pass through unchanged. The replacement
    // cannot hit a caption that contains the same text, because quotation marks inside a JSON
    // string are written with a backslash and no longer match.
    if (json.value(kShortestKey).toInteger() == -1)
        line.replace(QStringLiteral("\"%1\":-1").arg(kShortestKey),
                     QStringLiteral("\"%1\":%2").arg(kShortestKey, QString::number(shortest)));
    return line;
}

class Checker {
  public:
    // Options, environment and devices are held by reference and have to outlive the Checker. Only
    // the clock is copied.
    Checker(const Options& options, const ToolEnvironment& environment, QIODevice& out,
            QIODevice& err)
        : options_(options), environment_(environment), out_(out), err_(err) {
        clock_ = environment.clock;
        if (!clock_)
            clock_ = [] {
                // A steady clock does not jump when the system time is set, so measured spans
                // cannot turn negative.
                return std::chrono::duration<double>(
                           std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            };
    }

    bool allFine() const { return allFine_; }
    bool failed() const { return failed_; }
    bool gaveUp() const { return gaveUp_; }
    // A stop request ended a search, or came before a level; no later level is checked.
    bool stopped() const { return stopped_; }
    // Standard output took a result only in part or not at all; no later level is checked.
    bool outFailed() const { return outFailed_; }

    // Captions are compared within one input, as one file is one assembler source.
    void startInput() { captionLines_.clear(); }

    // Handles one level in a fixed order: the stop checks, the duplicate lookup, the check or
    // replay, the picture, and last the JSON line, which needs the fields of the steps before it.
    // A level refused by the stop checks leaves no result.
    void level(const Input& input, const ParsedLevel& parsed) {
        const Level& level = parsed.level;
        if (outFailed_)
            return;
        if (environment_.stop.stop_requested()) {
            stopped_ = true;
            return;
        }
        QJsonObject json{{QStringLiteral("file"), input.name},
                         {QStringLiteral("line"), parsed.line},
                         {QStringLiteral("caption"), q(level.caption)},
                         {QStringLiteral("moveLimit"), q(level.moveLimit)},
                         {QStringLiteral("password"), q(level.password)}};
        // The assembler refuses the second of two equal labels.
        const int earlier = captionLines_.value(q(level.caption), 0);
        // Only the first level with a caption is recorded, so a third one is reported against the
        // first, not the second. 0 stands for no earlier level.
        if (earlier == 0)
            captionLines_.insert(q(level.caption), parsed.line);
        // Hides the function shown() inside this method. After a replay it holds the board the
        // moves left behind.
        Board shown = level.board;
        if (options_.play)
            shown = play(level, json);
        else
            check(level, json, earlier);
        if (!options_.pngDir.isEmpty()) {
            // An empty path means a failure that savePicture has already reported; the JSON line
            // then goes out without a "picture" field.
            const QString path = savePicture(level, shown);
            if (!path.isEmpty())
                json[QStringLiteral("picture")] = path;
        }
        if (options_.json)
            // JSON escapes its own control characters; the line goes out as it is.
            record(jsonLine(json, shortest_).toUtf8() + '\n');
    }

    // Every level checked so far, in order, for the curve.
    const std::vector<CurveLevel>& curve() const { return curve_; }

  private:
    // One result, whole, to standard output.
    void record(const QByteArray& bytes) {
        // Once a write has failed nothing more is attempted, so no later result can follow a
        // broken one.
        if (!outFailed_ && !writeRecord(out_, bytes))
            outFailed_ = true;
    }
    // Escapes the finished line for the terminal and shares record() with the JSON output, so a
    // failed write is noticed in either form.
    void resultLine(const QString& text) {
        record(QByteArray::fromStdString(terminalSafe(text.toUtf8().toStdString())));
    }

    // `earlier`: the line of an earlier level with the same caption, or 0.
    void check(const Level& level, QJsonObject& json, int earlier) {
        const QString caption = shown(level.caption);
        QStringList problems;
        // JSON gets the problem text unescaped for the terminal, since it has an escaping of its
        // own.
        for (const std::string& problem : levelProblems(level, LevelPlace{earlier, true}))
            problems << (options_.json ? q(problem) : shown(problem));
        const std::optional<std::int16_t> whole = moveLimitWhole(level.moveLimit);
        // Added before the problems are looked at, so a level that is never searched still keeps
        // its place in the curve. The reference stays valid because nothing else is appended to
        // curve_ during this call.
        CurveLevel& curve = curve_.emplace_back();
        // 0 marks a limit that is not usable: not a whole number, not positive, or above
        // kLargestMoveLimit.
        curve.max = whole && *whole > 0 && *whole <= kLargestMoveLimit ? *whole : 0;
        // Not searched: its answer is not known.
        curve.pending = true;
        if (!problems.isEmpty()) {
            allFine_ = false;
            json[QStringLiteral("status")] = QStringLiteral("problem");
            json[QStringLiteral("problems")] = QJsonArray::fromStringList(problems);
            if (!options_.json)
                resultLine(caption + QStringLiteral(": ") + problems.join(QStringLiteral("; ")) +
                           QLatin1Char('\n'));
            return;
        }
        // Dereferenced without a test, so an empty problem list has to imply a whole move limit.
        // Keep levelProblems that strict when changing it.
        const int limit = *moveLimitWhole(level.moveLimit);
        SolveOptions solveOptions;
        solveOptions.moveLimit = limit;
        solveOptions.threads = options_.jobs;
        solveOptions.memoryBudget = options_.memory;
        solveOptions.stop = environment_.stop;
        // Declared outside the `if` because the callback refers to it and runs during solve(),
        // after that block has ended.
        std::optional<ProgressLine> line;
        if (options_.progress) {
            line.emplace(err_, environment_.terminalColumns, level.caption, clock_);
            solveOptions.progress = [&line](const SolveProgress& p) { line->update(p); };
        }
        const SolveResult result = solve(level.board, solveOptions);
        // Erased before any result is printed, as both streams may be showing on the same
        // terminal.
        if (line)
            line->erase();
        json[QStringLiteral("limit")] = limit;
        json[QStringLiteral("states")] = static_cast<double>(result.states);
        // Cleared for a level proven unsolvable too: its answer is known, even though `shortest`
        // is not set.
        curve.pending = result.status == SolveStatus::GaveUp;
        if (result.status == SolveStatus::GaveUp) {
            const bool stopped = result.reason == GiveUpReason::Stopped;
            (stopped ? stopped_ : gaveUp_) = true;
            json[QStringLiteral("status")] = QStringLiteral("gave-up");
            json[QStringLiteral("reason")] =
                stopped ? QStringLiteral("stopped") : QStringLiteral("memory");
            // The part of the answer that does hold: there is no solution within this many moves.
            json[QStringLiteral("provenDepth")] = result.provenDepth;
            if (!options_.json)
                resultLine(QStringLiteral("%1: not proven: no solution within %2 moves; %3\n")
                               .arg(caption, QString::number(result.provenDepth),
                                    stopped ? QStringLiteral("stopped")
                                            : QStringLiteral("gave up at ") +
                                                  memorySizeText(options_.memory)));
        } else if (result.solved()) {
            const QString moves = q(movesText(result.moves));
            json[QStringLiteral("status")] = QStringLiteral("solvable");
            json[QStringLiteral("moves")] = static_cast<int>(result.moves.size());
            json[QStringLiteral("solution")] = q(movesText(result.moves, ""));
            // Kept in a member because level() needs the exact count for jsonLine() after this
            // method has returned.
            shortest_ = result.shortestSolutions;
            json[kShortestKey] = shortestValue(shortest_);
            curve.shortest = static_cast<int>(result.moves.size());
            QString count;
            // Counting traps takes work beyond the search, so plain text without --count skips it.
            // JSON includes the traps with or without --count; either branch calls traps() once,
            // and with JSON the words it returns go unused.
            if (options_.count)
                count = QStringLiteral(" (%1; %2)")
                            .arg(q(shortestSolutionsText(shortest_)),
                                 traps(level.board, result, solveOptions, json));
            else if (options_.json)
                traps(level.board, result, solveOptions, json);
            if (!options_.json)
                resultLine(QStringLiteral("%1: solvable in %2 of %3 moves%4: %5\n")
                               .arg(caption)
                               .arg(result.moves.size())
                               .arg(limit)
                               .arg(count, moves));
        } else {
            allFine_ = false;
            json[QStringLiteral("status")] = QStringLiteral("unsolvable");
            json[QStringLiteral("exhausted")] = result.exhausted;
            if (!options_.json)
                resultLine(
                    QStringLiteral("%1: not solvable within %2 moves\n").arg(caption).arg(limit));
        }
    }

    // Counts the traps along the solution into `json`; answers the words for the text line.
    QString traps(const Board& board, const SolveResult& solved, SolveOptions solveOptions,
                  QJsonObject& json) {
        // The progress line was erased after the search; a callback left here would draw it again,
        // in the middle of the results.
        solveOptions.progress = nullptr;
        const TrapsResult traps = countTraps(board, solved, solveOptions);
        // The level still counts as solvable and its solution is still reported. Only the trap
        // figures are missing, replaced by "trapsGaveUp" with the reason.
        if (!traps.complete) {
            const bool stopped = traps.reason == GiveUpReason::Stopped;
            (stopped ? stopped_ : gaveUp_) = true;
            json[QStringLiteral("trapsGaveUp")] =
                stopped ? QStringLiteral("stopped") : QStringLiteral("memory");
            return QStringLiteral("traps not counted: ") +
                   (stopped ? QStringLiteral("stopped")
                            : QStringLiteral("gave up at ") + memorySizeText(options_.memory));
        }
        const auto forced = static_cast<int>(traps.forcedSteps.size());
        json[QStringLiteral("traps")] = traps.traps;
        json[QStringLiteral("forcedSteps")] = forced;
        // Both numbers choose their own word: "1 trap, 2 forced steps", or "0 traps, 1 forced
        // step".
        return QStringLiteral("%1 %2, %3 %4")
            .arg(traps.traps)
            .arg(traps.traps == 1 ? QStringLiteral("trap") : QStringLiteral("traps"))
            .arg(forced)
            .arg(forced == 1 ? QStringLiteral("forced step") : QStringLiteral("forced steps"));
    }

    // Replays the moves on a fresh TestPlay and reports the level as they leave it. Problems are
    // not examined here, and moveLimitRoundedDown supplies a number even for a limit that is not
    // whole.
    Board play(const Level& level, QJsonObject& json) {
        InstantHost host;
        TestPlay test(host);
        test.board = level.board;
        test.maxt = moveLimitRoundedDown(level.moveLimit);
        test.last = NoDirection;
        int made = 0, refused = 0;
        // Later moves are tried even after a refusal, so `made` and `refused` add up to the number
        // of moves given.
        for (int d : *options_.play)
            test.tilt(d) ? ++made : ++refused;
        const std::string listing =
            formatListing(level.caption, test.board, std::to_string(test.maxt), level.password);
        json[QStringLiteral("listing")] = q(listing);
        json[QStringLiteral("movesLeft")] = test.maxt;
        json[QStringLiteral("made")] = made;
        json[QStringLiteral("refused")] = refused;
        // Separator, listing and line end form one record, so a failed write is noticed for the
        // listing as a whole. The empty line comes before each listing but the first, across all
        // inputs.
        if (!options_.json)
            record(QByteArray::fromStdString(
                terminalSafe((played_++ > 0 ? "\r\n" : "") + listing + "\r\n")));
        return test.board;
    }

    // Answers the path, or an empty string after reporting a failure and setting failed_. The run
    // goes on, but its exit code becomes 2 unless a stop request takes precedence.
    QString savePicture(const Level& level, const Board& board) {
        QDir dir(options_.pngDir);
        QString base = safeFileName(q(level.caption));
        QString name = base + QStringLiteral(".png");
        // Two captions may give one file name: "A b" and "A_b" both give A_b.png, so the second
        // becomes A_b-2.png. The set covers the whole run, not one input.
        for (int n = 2; used_.contains(name); ++n)
            name = QStringLiteral("%1-%2.png").arg(base).arg(n);
        used_.insert(name);
        const QString path = dir.filePath(name);
        if (!writePicture(boardPicture(board), path)) {
            write(err_, QStringLiteral("quorvix-check: cannot write %1\n").arg(path));
            failed_ = true;
            return {};
        }
        write(err_, QStringLiteral("%1: picture written to %2\n").arg(shown(level.caption), path));
        return path;
    }

    const Options& options_;
    const ToolEnvironment& environment_;
    // A copy, so that the fallback can be put in its place without touching the environment.
    std::function<double()> clock_;
    QIODevice& out_;
    QIODevice& err_;
    // File names given out in this run, including those whose picture could not be written.
    QSet<QString> used_;
    QHash<QString, int> captionLines_; // caption -> line of its first level in this input
    // Filled by check() only; a replay leaves it empty.
    std::vector<CurveLevel> curve_;
    int played_ = 0;
    std::uint64_t shortest_ = 0; // of the level being checked, when it is solvable
    // Set and cleared by levels and never reset between inputs; checkInputs reads this and the
    // flags below.
    bool allFine_ = true;
    bool failed_ = false;
    bool gaveUp_ = false;
    bool stopped_ = false;
    bool outFailed_ = false;
};

} // namespace

QString safeFileName(const QString& caption) {
    QString name;
    for (QChar c : caption) {
        // Compares with ASCII ranges, so letters of other alphabets become '_' like blanks and
        // slashes do.
        const bool keep = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                          c == QLatin1Char('-') || c == QLatin1Char('_');
        name += keep ? c : QLatin1Char('_');
        // The limit of 100 is for the caption's part; a number and the extension may still follow.
        if (name.size() == 100)
            break;
    }
    // An empty caption would otherwise leave a name of nothing but the extension.
    return name.isEmpty() ? QStringLiteral("level") : name;
}

namespace {

// The options of a command line, or the exit code when there is nothing to check: help or the
// version shown (0), a usage error told on `err` (2).
std::variant<Options, int> parseOptions(const QStringList& arguments, QIODevice& out,
                                        QIODevice& err, const ToolEnvironment& environment) {
    // Both figures are needed before the options are declared, since the help text shows them as
    // the defaults.
    const int cores = availableCores();
    const std::size_t physical = physicalMemory(environment);
    QCommandLineParser parser;
    parser.setApplicationDescription(wrapped(QStringLiteral(
        "Checks Quorvix level listings: whether each level can be cleared within its move limit, "
        "with a shortest solution.")));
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
    const QCommandLineOption jobs(
        QStringLiteral("jobs"),
        QStringLiteral("Search with N threads (default all cores, here %1).").arg(cores),
        QStringLiteral("N"));
    const QCommandLineOption maxMemory(
        QStringLiteral("max-memory"),
        QStringLiteral("Let one search hold at most SIZE bytes, with an optional K, M or G suffix "
                       "(default half the physical memory, here %1); a search that needs more "
                       "gives up.")
            .arg(readableSize(physical / 2)),
        QStringLiteral("SIZE"));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("No progress line on standard error."));
    const QCommandLineOption count(
        QStringLiteral("count"),
        QStringLiteral("Say with each solvable level how many shortest solutions it has, and "
                       "its traps: the tilts along the solution that lose the level, and the "
                       "steps where every other tilt loses."));
    const QCommandLineOption curve(
        QStringLiteral("curve"),
        QStringLiteral("Draw the shortest moves and Max of the levels checked, in order, into "
                       "FILE as a PNG picture."),
        QStringLiteral("FILE"));
    parser.addOptions({help, version, json, play, png, jobs, maxMemory, quiet, count, curve});
    parser.addPositionalArgument(
        QStringLiteral("FILE"), QStringLiteral("Listings to read; none or - reads standard input."),
        QStringLiteral("[FILE ...]"));

    // parse() skips the first element as the program name. It leaves error handling to the caller,
    // where process() would end the program.
    if (!parser.parse(QStringList{QStringLiteral("quorvix-check")} + arguments)) {
        write(err, QStringLiteral("quorvix-check: %1\nTry --help.\n").arg(parser.errorText()));
        return 2;
    }
    // Answered before any option value is examined and before a folder is made, so asking for help
    // has no side effects.
    if (parser.isSet(help)) {
        write(out, parser.helpText());
        write(out, QStringLiteral("\n") +
                       wrapped(QStringLiteral(
                           "Exit status: 0 when every level is fine and solvable within its "
                           "limit, 1 when one is not, 2 on a usage or parse error, 3 when a "
                           "search gave up for want of memory and no level failed otherwise, 130 "
                           "when Ctrl+C stopped a search.")) +
                       QLatin1Char('\n'));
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
                           .arg(quoted(parser.value(play))));
            return 2;
        }
    }
    options.jobs = cores;
    if (parser.isSet(jobs)) {
        bool fits = false;
        const QString text = parser.value(jobs);
        // `fits` is false both for text that is no number and for one too large for 64 bits;
        // plainDigits tells the two apart below.
        const qulonglong asked = text.toULongLong(&fits);
        // "abc" and "0" are usage errors. A number of thirty digits is not: it is well formed and
        // simply more than the cores available, so it takes the warning further down.
        if (!plainDigits(text) || (fits && asked == 0)) {
            write(err, QStringLiteral("quorvix-check: --jobs takes a whole number of threads, at "
                                      "least 1, not \"%1\"\n")
                           .arg(quoted(text)));
            return 2;
        }
        // More threads than cores only cost memory: each one gets its own arena and stack.
        if (!fits || asked > static_cast<qulonglong>(cores))
            write(err, QStringLiteral("quorvix-check: --jobs %1 is more than the %2 cores this "
                                      "process may use; searching with %2\n")
                           .arg(quoted(text))
                           .arg(cores));
        else
            options.jobs = static_cast<int>(asked);
    }
    options.memory = physical / 2;
    if (parser.isSet(maxMemory)) {
        const std::optional<std::size_t> size = parseMemorySize(parser.value(maxMemory));
        if (!size) {
            write(err, QStringLiteral(
                           "quorvix-check: --max-memory takes a positive whole number of bytes "
                           "with an optional K, M or G suffix, not \"%1\"\n")
                           .arg(quoted(parser.value(maxMemory))));
            return 2;
        }
        options.memory = *size;
    }
    // The line is rewritten in place, which makes sense only on a terminal; sent to a file it
    // would leave control characters behind.
    options.progress = environment.errIsTerminal && !parser.isSet(quiet);
    options.count = parser.isSet(count);
    if (parser.isSet(png)) {
        options.pngDir = parser.value(png);
        // Made before any level is read, so an unusable folder is reported at once and not after a
        // long search. An existing folder is fine.
        if (!QDir().mkpath(options.pngDir)) {
            write(err,
                  QStringLiteral("quorvix-check: cannot make the folder %1\n").arg(options.pngDir));
            return 2;
        }
    }
    if (parser.isSet(curve)) {
        // A replay never fills the Checker's curve entries, so there would be nothing to draw.
        if (options.play) {
            write(err, QStringLiteral("quorvix-check: --curve draws what a check finds; it does "
                                      "not go with --play\n"));
            return 2;
        }
        options.curvePath = parser.value(curve);
    }
    options.files = parser.positionalArguments();
    if (options.files.isEmpty())
        options.files << QStringLiteral("-");
    return options;
}

// Checks (or plays) every level of every input in turn; answers the exit code.
int checkInputs(const Options& options, QIODevice& in, QIODevice& out, QIODevice& err,
                const ToolEnvironment& environment) {
    Checker checker(options, environment, out, err);
    bool parseFailed = false;
    for (const QString& file : options.files) {
        if (checker.stopped() || checker.outFailed())
            break;
        Input input;
        if (file == QStringLiteral("-")) {
            input.name = QStringLiteral("<stdin>");
            input.bytes = readAtMost(in, kMaxInputBytes);
        } else {
            input.name = argumentShown(file);
            QFile f;
            QString problem;
            if (!openArgumentFile(f, file, problem)) {
                write(err, QStringLiteral("quorvix-check: %1: %2\n").arg(input.name, problem));
                parseFailed = true;
                continue;
            }
            input.bytes = readAtMost(f, kMaxInputBytes);
        }
        // Refused, not cut short: a listing cut at the cap could still parse, and its missing
        // levels would go unnoticed.
        if (input.bytes.size() > qsizetype{kMaxInputBytes}) {
            write(err, QStringLiteral("quorvix-check: %1: more than %2; not read\n")
                           .arg(input.name, memorySizeText(kMaxInputBytes)));
            parseFailed = true;
            continue;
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
        // Nothing to check is no success: an empty paste would read as "all levels fine".
        if (parsed.levels.empty()) {
            write(err, QStringLiteral("%1: no level found\n").arg(input.name));
            parseFailed = true;
            continue;
        }
        // Has to come before the first level of each input; otherwise a caption used in two files
        // would be reported as a duplicate.
        checker.startInput();
        for (const ParsedLevel& level : parsed.levels) {
            // Tested before each level, because the previous one may have set either flag.
            if (checker.stopped() || checker.outFailed())
                break;
            checker.level(input, level);
        }
    }
    // The order of these tests is the order of precedence. Incomplete output comes first, since
    // the reader cannot rely on what arrived; a stop request comes next. Both leave before the
    // curve, which would lack the levels not reached.
    if (checker.outFailed())
        return 2;
    if (checker.stopped())
        return 130;
    if (!options.curvePath.isEmpty()) {
        const auto levels = static_cast<int>(checker.curve().size());
        // Drawn even if some input failed to parse; the curve then holds the levels that were
        // checked, and the exit code is still 2.
        if (!writePicture(curvePicture(checker.curve()), options.curvePath)) {
            write(err, QStringLiteral("quorvix-check: cannot write %1\n").arg(options.curvePath));
            return 2;
        }
        write(err, QStringLiteral("curve of %1 %2 written to %3\n")
                       .arg(levels)
                       .arg(levels == 1 ? QStringLiteral("level") : QStringLiteral("levels"),
                            options.curvePath));
    }
    if (parseFailed || checker.failed())
        return 2;
    // A replay judges no level, so refused moves do not count as failure.
    if (options.play)
        return 0;
    // A definite failure outranks an open question: with one unsolvable level and one that ran out
    // of memory the answer is 1, and 3 is left for runs where nothing else went wrong.
    if (!checker.allFine())
        return 1;
    return checker.gaveUp() ? 3 : 0;
}

} // namespace

int runCheck(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err,
             const ToolEnvironment& environment) {
    std::variant<Options, int> parsed = parseOptions(arguments, out, err, environment);
    // get_if answers null when the variant holds Options, so the inputs are touched only after the
    // whole command line has been accepted.
    if (const int* code = std::get_if<int>(&parsed))
        return *code;
    return checkInputs(std::get<Options>(parsed), in, out, err, environment);
}

} // namespace quorvix
