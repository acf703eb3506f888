/*
 * Turns a command line into constraints and options, runs generate() on them and writes each level
 * it reports to `out`. The options are checked one after another, and the first bad one ends the
 * run with 2 through usageError before any part of the pack is written. Levels go out from the
 * options.found callback while generate() is still running; the callback shares the count, the
 * last length, the failure flag and the progress line with the code after the call. A local stop
 * source joins the caller's stop request with a failed write. Afterwards the counters and the
 * result's end pick the closing message and the exit code.
 */
#include "generate.h"

#include "cli_common.h"
#include "generator.h"
#include "listing.h"
#include "parse.h"
#include "password.h"
#include "solver.h"
#include "terminal_text.h"

#include <QCommandLineParser>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <stop_token>

namespace quorvix {

namespace {

constexpr const char* kName = "quorvix-generate";
// The least --max-memory taken: below it every proof gives up and the run would find nothing.
constexpr std::size_t kLeastProofBytes = std::size_t{1} << 20;

// The result of the write is not looked at, so this serves help, version and messages on standard
// error. Whatever belongs to the pack goes through writeRecord, whose failure ends the run with 2.
void write(QIODevice& device, const QString& text) {
    device.write(text.toUtf8());
}

// Option values and the parser's words come from outside: escaped for the terminal.
int usageError(QIODevice& err, const QString& message) {
    // Both values go into one arg() call, which substitutes in a single pass: a "%1" typed in an
    // option value and quoted in `message` stays plain text.
    const std::string line =
        QStringLiteral("%1: %2\n").arg(QLatin1String(kName), message).toStdString();
    err.write(QByteArray::fromStdString(terminalSafe(line)));
    return 2;
}

// A whole number from 0 to `most`, digits only.
std::optional<int> count(const QString& text, int most) {
    // toInt by itself would take a sign, as in "+5" or "-5"; the digits test refuses both, which
    // is also what keeps n from being negative. A number too large for an int clears ok.
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!plainDigits(text) || !ok || n > most)
        return std::nullopt;
    return n;
}

// Printable text only, so that nothing reaches a terminal or the listing raw.
bool printable(const QString& text) {
    // Goes by UTF-16 units, so a character held as two surrogates is refused too: isPrint is false
    // for a surrogate. The line separator is named because isPrint lets it through. Empty text
    // passes.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.isPrint() && c != QChar::LineSeparator; });
}

// One line on standard error, rewritten in place, for a run longer than a second.
class ProgressLine {
  public:
    ProgressLine(QIODevice& err, int columns, int wanted) : line_(err, columns), wanted_(wanted) {}

    void update(const GenerateProgress& p) {
        if (p.seconds <= 1.0)
            return;
        const QString levels = wanted_ > 0
                                   ? QStringLiteral("%1 of %2 levels").arg(p.found).arg(wanted_)
                                   : QStringLiteral("longest %1 moves").arg(record_);
        line_.show(QStringLiteral("%1, %2 boards proved, %3 s")
                       .arg(levels)
                       .arg(p.proofs)
                       .arg(static_cast<int>(p.seconds))
                       .toUtf8());
    }
    // Used only in the wording for --longest. It stays 0 until a first level is found, so a long
    // search starts out showing "longest 0 moves".
    void setRecord(int moves) { record_ = moves; }
    void erase() { line_.erase(); }

  private:
    RewrittenLine line_;
    const int wanted_; // 0 when looking for the longest
    int record_ = 0;
};

} // namespace

int runGenerate(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err,
                const ToolEnvironment& environment) {
    // Read before the options are declared because the help of --jobs shows it; further down it is
    // the default number of threads.
    const int cores = availableCores();
    const std::size_t physical = physicalMemory(environment);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes Quorvix levels that need exactly the moves asked for, each proven by the "
        "solver, as a pack of listings."));
    // Without a value name QCommandLineOption makes a flag that takes no argument; with one the
    // option expects a value, and the name appears in the help.
    auto option = [](const char* name, const char* text, const char* value = nullptr) {
        return QCommandLineOption(QLatin1String(name), QLatin1String(text),
                                  value ? QLatin1String(value) : QString());
    };
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version = option("version", "Show the version and exit.");
    const QCommandLineOption moves =
        option("moves", "Every level's shortest solution has exactly N moves (required).", "N");
    const QCommandLineOption limit =
        option("limit", "The levels' move limit, at least N (default N).", "L");
    const QCommandLineOption levels = option("count", "Levels to write (default 1).", "K");
    const QCommandLineOption blocks =
        option("blocks",
               "Blocks of each kind, BlockA,BlockB,BlockC; each 0 or at least 2 (default 3,4,2, or "
               "those of the template).",
               "A,B,C");
    const QCommandLineOption stones = option("stones", "Stones on the board (default 2).", "S");
    const QCommandLineOption walls = option("walls", "Walls on the board (default 12).", "W");
    const QCommandLineOption layout =
        option("template",
               "Keep the walls and stones of the first level in FILE (- for standard input) where "
               "they are; only the blocks are placed.",
               "FILE");
    const QCommandLineOption seed =
        option("seed",
               "Start from seed S; the same seed and options give the same levels (default "
               "from the clock, printed on the first line).",
               "S");
    const QCommandLineOption caption =
        option("caption", "Caption the levels PREFIX_1, PREFIX_2, ... (default Level).", "PREFIX");
    const QCommandLineOption password =
        option("password", "The levels' password (default GKMW).", "P");
    const QCommandLineOption jobs = QCommandLineOption(
        QStringLiteral("jobs"),
        QStringLiteral("Prove N boards at a time (default all cores, here %1).").arg(cores),
        QStringLiteral("N"));
    const QCommandLineOption maxMemory = QCommandLineOption(
        QStringLiteral("max-memory"),
        QStringLiteral("Let one proof hold at most SIZE bytes, with an optional K, M or G suffix "
                       "(default half the physical memory shared among the jobs); a board "
                       "whose proof needs more is skipped."),
        QStringLiteral("SIZE"));
    const QCommandLineOption timeLimit =
        option("time-limit",
               "Stop after SECONDS and write the levels found by then (exit status 3).", "SECONDS");
    const QCommandLineOption unique =
        option("unique", "Only levels with a single shortest solution.");
    const QCommandLineOption quiet = option("quiet", "No progress line on standard error.");
    const QCommandLineOption longest =
        option("longest",
               "Look for the level with the longest shortest solution within --limit (default "
               "99) instead of --moves, writing each new record as it is found; the last is the "
               "longest. Runs for --time-limit (default 60) or --proofs.");
    const QCommandLineOption proofs =
        option("proofs",
               "Stop after N boards tried in all; the levels then do not depend on --jobs, nor on "
               "how fast the machine is.",
               "N");
    parser.addOptions({help, version, moves, limit, levels, blocks, stones, walls, layout, seed,
                       caption, password, unique, longest, proofs, jobs, maxMemory, timeLimit,
                       quiet});

    // parse() just records an error, where process() would print it and exit the program: this way
    // the message goes to `err` and the code is returned to the caller. The parser takes the first
    // entry for the program name, so one is put in front of the arguments.
    if (!parser.parse(QStringList{QLatin1String(kName)} + arguments))
        return usageError(err, parser.errorText() + QStringLiteral("\nTry --help."));
    // Help and version are answered before any value is checked: "--help --moves x" still prints
    // the help and returns 0. An unknown option, however, has already ended the run above.
    if (parser.isSet(help)) {
        write(out, parser.helpText());
        write(out, QStringLiteral("\nExit status: 0 when every level asked for was found, 3 when "
                                  "the time limit came first, 2 on bad options or constraints "
                                  "that no level can meet, 130 when Ctrl+C stopped the run. The "
                                  "levels found are written in every case.\n"));
        return 0;
    }
    if (parser.isSet(version)) {
        write(out, QStringLiteral("quorvix-generate " QUORVIX_VERSION "\n"));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(err, QStringLiteral("no file arguments are taken; use --template FILE"));

    // These defaults are repeated in the help of --blocks, --stones and --walls, so change both
    // together. A template replaces the blocks, and --blocks is read after it and has the last
    // word.
    GenerateConstraints constraints;
    constraints.blocks = {3, 4, 2};
    constraints.stones = 2;
    constraints.walls = 12;
    const bool climb = parser.isSet(longest);
    if (climb && (parser.isSet(moves) || parser.isSet(levels)))
        return usageError(err, QStringLiteral("--longest looks for one record after another "
                                              "within --limit: leave out --moves and --count"));
    if (!climb && !parser.isSet(moves))
        return usageError(err, QStringLiteral("--moves N is required"));
    const auto number = [&](const QCommandLineOption& o, int most) -> std::optional<int> {
        return count(parser.value(o), most);
    };
    const auto badNumber = [&](const QCommandLineOption& o, const QString& what) {
        // A single arg() call here as well, so that a value such as "%2" is quoted as it was
        // typed.
        return usageError(err, QStringLiteral("--%1 takes %2, not \"%3\"")
                                   .arg(o.names().constFirst(), what, parser.value(o)));
    };
    // With --longest no exact length is asked for: moves takes the largest one allowed, and
    // --limit lowers it below. So "--longest --limit 40" leaves moves and moveLimit both at 40,
    // while "--moves 12 --limit 40" leaves them at 12 and 40.
    if (climb) {
        constraints.longest = true;
        constraints.moves = kLargestMoveLimit;
    } else {
        const auto n = number(moves, kLargestMoveLimit);
        if (!n)
            return badNumber(
                moves, QStringLiteral("a whole number of moves up to %1").arg(kLargestMoveLimit));
        constraints.moves = *n;
    }
    if (parser.isSet(limit)) {
        const auto l = number(limit, kLargestMoveLimit);
        if (!l || *l == 0)
            return badNumber(
                limit,
                QStringLiteral("a whole number of moves from 1 to %1").arg(kLargestMoveLimit));
        constraints.moveLimit = *l;
        if (climb)
            constraints.moves = *l;
    }
    GenerateOptions options;
    if (parser.isSet(levels)) {
        const auto k = number(levels, 1'000'000);
        if (!k || *k == 0)
            return badNumber(levels, QStringLiteral("a whole number of levels, at least 1"));
        options.count = *k;
    }
    if (parser.isSet(layout)) {
        // Refused rather than ignored: the template's board fixes both, so a count given beside it
        // could contradict what is already there.
        if (parser.isSet(stones) || parser.isSet(walls))
            return usageError(err, QStringLiteral("--template keeps its own walls and stones: "
                                                  "leave out --stones and --walls"));
        const QString file = parser.value(layout);
        QByteArray bytes;
        if (file == QStringLiteral("-")) {
            bytes = readAtMost(in, kMaxInputBytes);
        } else {
            QFile f;
            QString problem;
            if (!openArgumentFile(f, file, problem))
                return usageError(err, QStringLiteral("cannot read the template %1: %2")
                                           .arg(argumentShown(file), problem));
            bytes = readAtMost(f, kMaxInputBytes);
        }
        // Exactly kMaxInputBytes still passes; anything longer is turned away before the parser
        // sees it.
        if (bytes.size() > qsizetype{kMaxInputBytes})
            return usageError(err, QStringLiteral("the template is more than %1; not read")
                                       .arg(memorySizeText(kMaxInputBytes)));
        const ParseResult parsed = parseListing(bytes.toStdString());
        if (parsed.levels.empty())
            return usageError(
                err, QStringLiteral("the template holds no level: line %1: %2")
                         .arg(parsed.error ? parsed.error->line : 1)
                         .arg(QString::fromStdString(parsed.error ? parsed.error->message
                                                                  : std::string("no listing"))));
        constraints.layout = parsed.levels.front().level.board;
        // The blocks on the template give the default counts, so --blocks may be left out even for
        // a board with other numbers than 3, 4 and 2.
        constraints.blocks = blockCounts(*constraints.layout);
    } else {
        // The loop writes through the pointers, and only for an option that is set: the one left
        // out keeps its default.
        for (const auto& [o, field] :
             {std::pair{&stones, &constraints.stones}, std::pair{&walls, &constraints.walls}})
            if (parser.isSet(*o)) {
                const auto v = number(*o, Board::kCells);
                if (!v)
                    return badNumber(*o, QStringLiteral("a whole number from 0 to 64"));
                *field = *v;
            }
    }
    if (parser.isSet(blocks)) {
        const QStringList parts = parser.value(blocks).split(QLatin1Char(','));
        // The number of parts is tested first because parts[k] exists for k = 0 to 2 only when
        // there are three. The loop ends at the first bad part, so "3,4" and "3,,2" are both
        // refused, and the three values are read only once all of them are filled.
        std::optional<int> v[3];
        bool ok = parts.size() == 3;
        for (int k = 0; ok && k < 3; ++k)
            ok = (v[k] = count(parts[k], Board::kCells)).has_value();
        if (!ok)
            return badNumber(blocks, QStringLiteral("three whole numbers, as 3,4,2"));
        constraints.blocks = {*v[0], *v[1], *v[2]};
    }
    constraints.uniqueShortest = parser.isSet(unique);
    // The checks so far look at one option at a time; this one sees blocks, stones, walls, moves
    // and limit together. It has to stay below the last line that changes a constraint, or
    // generate() would be given a combination that was not examined.
    if (const std::optional<std::string> problem = constraintsProblem(constraints))
        return usageError(
            err, QStringLiteral("no level can be made: %1").arg(QString::fromStdString(*problem)));

    QString prefix = QStringLiteral("Level");
    if (parser.isSet(caption)) {
        // Spaces are trimmed for the ';' test alone: "  ;x" is refused too, because its label line
        // would read as a comment, but an accepted prefix keeps the spaces it was given.
        prefix = parser.value(caption);
        if (!printable(prefix) || prefix.trimmed().startsWith(QLatin1Char(';')))
            return usageError(err, QStringLiteral("--caption takes printable text that does not "
                                                  "start with ';'"));
    }
    std::string pass = "GKMW";
    if (parser.isSet(password)) {
        pass = parser.value(password).toStdString();
        if (examinePassword(pass).verdict != PasswordVerdict::Ok)
            return usageError(
                err, QStringLiteral("--password takes 4 characters of %1")
                         .arg(QLatin1String(PasswordAlphabet.data(), PasswordAlphabet.size())));
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        options.seed = parser.value(seed).toULongLong(&ok);
        if (!ok || !plainDigits(parser.value(seed)))
            return badNumber(seed, QStringLiteral("a whole number"));
    } else {
        // The remainder keeps a seed taken from the clock below 10^12, so it has at most 12 digits
        // to type back after --seed.
        options.seed = static_cast<std::uint64_t>(
                           std::chrono::system_clock::now().time_since_epoch().count()) %
                       1'000'000'000'000ULL;
    }
    options.threads = cores;
    if (parser.isSet(jobs)) {
        const auto j = number(jobs, 4096);
        if (!j || *j == 0)
            return badNumber(jobs, QStringLiteral("a whole number of threads, at least 1"));
        options.threads = *j;
    }
    // Depends on the thread count settled just above, so it must follow --jobs, and a thread count
    // of 0 was refused there because it would divide by zero here. With 16 GiB and 8 threads each
    // proof may hold 1 GiB. A --max-memory value is already per proof and is not divided.
    options.memoryBudget = physical / 2 / static_cast<std::size_t>(options.threads);
    if (parser.isSet(maxMemory)) {
        const std::optional<std::size_t> size = parseMemorySize(parser.value(maxMemory));
        if (!size)
            return badNumber(maxMemory, QStringLiteral("a positive whole number of bytes with "
                                                       "an optional K, M or G suffix"));
        // A proof holds some 70K before its first move, even of a board of two blocks.
        if (*size < kLeastProofBytes)
            return usageError(err,
                              QStringLiteral("--max-memory %1 leaves no room for a proof: "
                                             "give at least %2")
                                  .arg(parser.value(maxMemory), memorySizeText(kLeastProofBytes)));
        options.memoryBudget = *size;
    }
    if (parser.isSet(timeLimit)) {
        bool ok = false;
        const double seconds = parser.value(timeLimit).toDouble(&ok);
        if (!ok || !std::isfinite(seconds) || seconds <= 0)
            return badNumber(timeLimit, QStringLiteral("a number of seconds above 0"));
        options.timeLimit = seconds;
    }
    if (parser.isSet(proofs)) {
        bool ok = false;
        options.steps = parser.value(proofs).toULongLong(&ok);
        if (!ok || !plainDigits(parser.value(proofs)) || options.steps == 0)
            return badNumber(proofs, QStringLiteral("a whole number of boards, at least 1"));
    }
    // Gives an open-ended --longest an end. With --proofs alone no time limit is added: the number
    // of boards ends the run, and the outcome does not hang on the machine's speed.
    if (climb && !parser.isSet(timeLimit) && !parser.isSet(proofs))
        options.timeLimit = 60;
    // A level that standard output does not take ends the run as a stop request would.
    std::stop_source stop;
    // If the caller has already asked to stop, the callback runs right here, so an early request
    // is not lost. It refers to `stop` and is declared after it, hence destroyed before it.
    const std::stop_callback forward(environment.stop, [&stop] { stop.request_stop(); });
    options.stop = stop.get_token();
    options.clock = environment.clock;

    // Stays empty with --quiet or when standard error is no terminal, and options.progress is then
    // left as it was. The callbacks refer to this local, so generate() has to run while it is
    // alive.
    std::optional<ProgressLine> line;
    if (environment.errIsTerminal && !parser.isSet(quiet)) {
        line.emplace(err, environment.terminalColumns, climb ? 0 : options.count);
        options.progress = [&line](const GenerateProgress& p) { line->update(p); };
    }
    // moveLimit is assigned only when --limit is given; limit() supplies the number to print in
    // either case.
    const QString limitText = QString::number(constraints.limit());
    // Goes out before the search, so the seed is known even for a run that is cut short, and an
    // output that takes nothing ends the run before a board is tried. The other options are not
    // recorded in this line.
    if (!writeRecord(out,
                     QStringLiteral("; quorvix-generate --seed %1\r\n").arg(options.seed).toUtf8()))
        return 2;
    // `written` also numbers the captions. It rises only after a successful write, so they run
    // Level_1, Level_2 and on without a gap. `best` is the length of the last level written, which
    // under --longest is the record.
    int written = 0, best = 0;
    bool outFailed = false;
    // Relies on calls that come one at a time and are over when generate() returns, since the
    // counters and the flag are plain variables without a lock.
    options.found = [&](const GeneratedLevel& level) {
        // Erased before the level is written: if both streams show on the same terminal, the
        // listing would otherwise begin in the middle of the progress line. The next update draws
        // the line again.
        if (line) {
            line->erase();
            line->setRecord(static_cast<int>(level.solution.size()));
        }
        // Another level may be reported before the stop request is noticed; nothing may follow a
        // record that was not taken whole.
        if (outFailed)
            return;
        const std::string listing =
            formatListing((prefix + QStringLiteral("_%1").arg(written + 1)).toStdString(),
                          level.board, limitText.toStdString(), pass);
        // The comment and the listing in one write: a run ended at any moment, or a disk that
        // fills, leaves whole levels.
        const QByteArray bytes =
            QStringLiteral("; %1 moves, %2: %3\r\n")
                .arg(level.solution.size())
                .arg(QString::fromStdString(shortestSolutionsText(level.shortestSolutions)),
                     QString::fromStdString(movesText(level.solution)))
                .toUtf8() +
            QByteArray::fromStdString(listing) + "\r\n";
        if (writeRecord(out, bytes)) {
            ++written;
            best = static_cast<int>(level.solution.size());
        } else {
            outFailed = true;
            stop.request_stop();
        }
    };
    const GenerateResult result = generate(constraints, options);
    // The progress line has to be gone before one of the messages below is written to the same
    // stream.
    if (line)
        line->erase();
    // Must come before result.end is looked at: the failed write asked for the stop itself, and
    // the run would otherwise be answered with 130 as if the user had ended it.
    if (outFailed)
        return 2;
    // Each record beats the one before, so the last level written is the longest and `written` is
    // its number: after five records, the fifth of 31 moves, the line reads "; the longest: 31
    // moves, Level_5". With no level written there is no such line.
    if (climb) {
        if (written > 0 &&
            !writeRecord(out, QStringLiteral("; the longest: %1 moves, %2_%3\r\n")
                                  .arg(best)
                                  .arg(prefix)
                                  .arg(written)
                                  .toUtf8()))
            return 2;
        // Running out of time or of boards is the normal end of --longest and gives 0, even if
        // nothing was found. A stop request goes on to the switch for its message and 130.
        if (result.end != GenerateEnd::Stopped)
            return 0;
    }
    switch (result.end) {
    case GenerateEnd::Done:
        // Done has two outcomes: the levels asked for are all written, or the boards of --proofs
        // ran out first. With --count 5 and --proofs 1000, three levels found give the message "3
        // of 5 levels" and exit code 3.
        if (written < options.count) {
            write(err, QStringLiteral("%1: the %2 boards of --proofs were tried after %3 of %4 "
                                      "levels\n")
                           .arg(QLatin1String(kName))
                           .arg(options.steps)
                           .arg(written)
                           .arg(options.count));
            return 3;
        }
        return 0;
    case GenerateEnd::TimeLimit:
        write(err, QStringLiteral("%1: the time limit came after %2 of %3 levels\n")
                       .arg(QLatin1String(kName))
                       .arg(written)
                       .arg(options.count));
        return 3;
    case GenerateEnd::Stopped:
        write(err, QStringLiteral("%1: stopped after %2 of %3 levels\n")
                       .arg(QLatin1String(kName))
                       .arg(written)
                       .arg(options.count));
        // 128 + 2, the status a shell reports for a program ended by SIGINT.
        return 130;
    }
    return 0;
}

} // namespace quorvix
