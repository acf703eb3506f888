// The pack window's commands beyond adding, removing and moving one level.
#include "pack_commands.h"

#include "curve_view.h"
#include "host_services.h"
#include "level_import.h"
#include "movelimit.h"
#include "pack_checker.h"
#include "pack_document.h"
#include "paste.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace quorvix {

// Each action gathers its input and hands it to a public method, which does the checking and
// reporting. The window is the parent of this object and of its actions; the document, checker,
// host and curve are held by reference and must outlive them.
PackCommands::PackCommands(PackDocument& document, PackChecker& checker, HostServices& host,
                           CurveView& curve, QWidget* window,
                           std::function<void(const QString&)> say)
    : QObject(window), document_(document), checker_(checker), host_(host), curve_(curve),
      window_(window), say_(std::move(say)) {
    add(QStringLiteral("Paste Levels"), QKeySequence(QKeySequence::Paste), [this] {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        // Without a clipboard an empty text goes on, so pasteLevels() remains the one place that
        // reports.
        pasteLevels(clipboard ? clipboard->text(QClipboard::Clipboard) : QString());
    });
    add(QStringLiteral("Insert Levels from File\u2026"), QKeySequence(), [this] {
        const QString path = QFileDialog::getOpenFileName(
            window_, QStringLiteral("Insert Levels from File"), QString(),
            QStringLiteral("Level listings (*.asm *.inc *.s *.txt);;All files (*)"));
        // A cancelled dialog gives an empty path, which is passed over without a message.
        if (!path.isEmpty())
            insertFile(path);
    });
    add(QStringLiteral("Copy Curve"), QKeySequence(), [this] { copyCurve(); });
    add(QStringLiteral("Renumber Captions\u2026"), QKeySequence(), [this] {
        // The current caption without its number is the likely prefix.
        QString stem = QString::fromStdString(document_.currentLevel().caption);
        // "Rise_07" offers "Rise_". A caption made only of digits leaves the field empty.
        while (!stem.isEmpty() && stem.back().isDigit())
            stem.chop(1);
        bool ok = false;
        const QString prefix = QInputDialog::getText(
            window_, QStringLiteral("Renumber Captions"),
            QStringLiteral("Each level's caption becomes this prefix and its place in the pack:"),
            QLineEdit::Normal, stem, &ok);
        // `ok` tells Cancel from an empty entry: Cancel is silent, while an empty prefix reaches
        // renumber() and is refused with a message.
        if (ok)
            renumber(prefix);
    });
    add(QStringLiteral("Go to Level\u2026"), QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
        bool ok = false;
        const QString what =
            QInputDialog::getText(window_, QStringLiteral("Go to Level"),
                                  QStringLiteral("Level number, or part of its caption:"),
                                  QLineEdit::Normal, QString(), &ok);
        if (ok)
            goTo(what);
    });
    add(QStringLiteral("Move to\u2026"), QKeySequence(), [this] {
        bool ok = false;
        // Places are shown from 1 while current() counts from 0, hence the + 1 here and the - 1 in
        // moveTo().
        const int place =
            QInputDialog::getInt(window_, QStringLiteral("Move to"),
                                 QStringLiteral("Move %1 to place (1 to %2):")
                                     .arg(QString::fromStdString(document_.currentLevel().caption))
                                     .arg(document_.count()),
                                 document_.current() + 1, 1, document_.count(), 1, &ok);
        if (ok)
            moveTo(place);
    });
    add(QStringLiteral("Sort Pack by Moves"), QKeySequence(), [this] { sortPack(SortKey::Moves); });
    add(QStringLiteral("Sort Pack by Traps"), QKeySequence(), [this] { sortPack(SortKey::Traps); });
}

// The text doubles as the object name and as what action() looks up. A shortcut works only once
// the action has been added to a widget; having the window as parent is not enough.
QAction* PackCommands::add(const QString& text, const QKeySequence& key,
                           std::function<void()> run) {
    auto* action = new QAction(text, window_);
    action->setObjectName(text);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    connect(action, &QAction::triggered, this, std::move(run));
    actions_ << action;
    return action;
}

// The whole text must match, including the ellipsis character in names such as "Move to…";
// otherwise the result is null.
QAction* PackCommands::action(const QString& text) const {
    for (QAction* a : actions_)
        if (a->text() == text)
            return a;
    return nullptr;
}

bool PackCommands::pasteLevels(const QString& text) {
    QString error;
    if (!document_.pasteLevels(text.toStdString(), &error)) {
        // The document's error is set straight after "the clipboard's", so it has to read on from
        // there.
        say_(QStringLiteral("Nothing was pasted: the clipboard's %1").arg(error));
        return false;
    }
    return true;
}

bool PackCommands::insertFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    QByteArray bytes;
    QString why;
    // The chain stops at the first failure, and an empty `why` after it means the bytes were read.
    // The size is compared before readAll(), so an oversized file is not loaded into memory.
    if (!file.open(QIODevice::ReadOnly))
        why = file.errorString();
    else if (file.size() > kLargestFile)
        why = QStringLiteral("it is larger than %1 MB").arg(kLargestFile >> 20);
    else if (bytes = file.readAll(); file.error() != QFile::NoError)
        why = file.errorString();
    if (why.isEmpty()) {
        ImportedLevels imported = importLevels(std::string_view(bytes.constData(), bytes.size()),
                                               document_.pack().lineEnd);
        if (imported.ok()) {
            // Counted before the entries are moved into the document, since the message is built
            // from the number afterwards.
            const auto n = imported.entries.size();
            document_.insertLevels(
                std::move(imported.entries),
                QStringLiteral("Inserted %1 %2 from %3")
                    .arg(n)
                    .arg(n == 1 ? QStringLiteral("level") : QStringLiteral("levels"), name));
            return true;
        }
        why = QString::fromStdString(imported.error);
    }
    // Both texts go in through one arg() call, so a file name that holds "%2" is not taken for a
    // placeholder.
    say_(QStringLiteral("Nothing was inserted from %1: %2").arg(name, why));
    return false;
}

std::vector<std::string> PackCommands::renumbered(const std::string& prefix, int count) {
    // The width is that of the largest number: 12 levels give width 2 and "01" to "12", 9 levels
    // give width 1 and no padding.
    const std::size_t width = std::to_string(std::max(1, count)).size();
    std::vector<std::string> captions;
    for (int place = 1; place <= count; ++place) {
        std::string number = std::to_string(place);
        // No place has more digits than the count, so this unsigned subtraction cannot wrap. Place
        // 3 of 12 gets 2 - 1 = 1 zero.
        number.insert(0, width - number.size(), '0');
        captions.push_back(prefix + number);
    }
    return captions;
}

// Needs at least one level, because the first and last captions are read without a check for an
// empty list.
bool PackCommands::renumber(const QString& prefix) {
    const std::string stem = prefix.toStdString();
    const std::vector<std::string> captions = renumbered(stem, document_.count());
    // The last caption can speak for all: they share the prefix and the length and differ only in
    // their digits. Its size is in UTF-8 bytes, so an accented letter counts for more than one.
    const std::string problem = captionProblem(captions.back());
    QString why;
    if (stem.empty())
        why = QStringLiteral("the prefix is empty");
    else if (!problem.empty())
        why = QString::fromStdString(problem);
    else if (captions.back().size() > std::size_t(kCaptionField))
        why = QStringLiteral("the captions would not fit the Caption field");
    // Nothing has been changed up to here, so a refusal leaves no undo step.
    if (!why.isEmpty()) {
        say_(QStringLiteral("The captions were not renumbered: %1.").arg(why));
        return false;
    }
    // The first and last captions are filled in by one arg() call, which keeps a percent sign in
    // the prefix from being read as a placeholder.
    document_.setCaptions(captions, QStringLiteral("Renumbered %1 captions: %2 to %3")
                                        .arg(document_.count())
                                        .arg(QString::fromStdString(captions.front()),
                                             QString::fromStdString(captions.back())));
    return true;
}

bool PackCommands::sortPack(SortKey key) {
    const int count = document_.count();
    std::vector<std::pair<long long, int>> keyed;
    int waiting = 0;
    constexpr long long kLast = std::numeric_limits<long long>::max();
    for (int i = 0; i < count; ++i) {
        const Level& level = document_.level(i);
        // The checker finds an answer only under the limit it was asked with, so the rounding here
        // has to match that of the levels given to want(); otherwise the level counts as waiting.
        const PackChecker::Verdict* verdict =
            checker_.verdict(level.board, moveLimitRoundedDown(level.moveLimit));
        // A pending trap count holds up only the sort by traps; the moves are known by then. The
        // loop goes on after a waiting level so that the message can give the full number.
        if (!verdict ||
            (key == SortKey::Traps && verdict->trapsState == PackChecker::TrapsState::Pending)) {
            ++waiting;
            continue;
        }
        // Unsolvable and unproven levels keep this value, as do solved ones without a trap count
        // when sorting by traps.
        long long value = kLast;
        if (verdict->status == SolveStatus::Solved)
            value = key == SortKey::Moves                                     ? verdict->shortest
                    : verdict->trapsState == PackChecker::TrapsState::Counted ? verdict->traps
                                                                              : kLast;
        keyed.emplace_back(value, i);
    }
    const QString what = key == SortKey::Moves ? QStringLiteral("moves") : QStringLiteral("traps");
    if (waiting > 0) {
        say_(QStringLiteral("The pack was not sorted: %1 still being checked.")
                 .arg(waiting == 1 ? QStringLiteral("1 level is")
                                   : QStringLiteral("%1 levels are").arg(waiting)));
        return false;
    }
    // Only the figures are compared, and equal ones keep their pack order. Moves of 5, 3, none, 3
    // give the order 1, 3, 0, 2.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each entry is the old index of the level that comes to that place. With no level waiting, it
    // has exactly `count` entries.
    std::vector<int> order;
    for (const auto& [value, index] : keyed)
        order.push_back(index);
    bool same = true;
    for (int i = 0; i < count; ++i)
        same = same && order[static_cast<std::size_t>(i)] == i;
    // An order that changes nothing is not sent to the document, yet counts as success because the
    // pack is as asked.
    if (same) {
        say_(QStringLiteral("The pack is already in order of %1.").arg(what));
        return true;
    }
    document_.reorder(order, QStringLiteral("Sorted %1 levels by %2").arg(count).arg(what));
    return true;
}

bool PackCommands::goTo(const QString& what) {
    const QString wanted = what.trimmed();
    if (wanted.isEmpty())
        return false;
    const int count = document_.count();
    bool number = false;
    // Only a text that is a number as a whole counts as one: "12a" is looked for in the captions,
    // and so is a number too large for an int. A caption of digits alone cannot be found by typing
    // it, since the number wins.
    const int n = wanted.toInt(&number);
    if (number) {
        if (n < 1 || n > count) {
            say_(QStringLiteral("There is no level %1: the pack has %2.").arg(wanted).arg(count));
            return false;
        }
        document_.select(n - 1);
        return true;
    }
    // Starts after the current level and ends on it: from index 2 of 5 the order is 3, 4, 0, 1, 2.
    // Repeating a search thus steps through the matches, and a lone match on the current level is
    // still found. An empty pack never reaches the modulo.
    for (int step = 1; step <= count; ++step) {
        const int i = (document_.current() + step) % count;
        if (QString::fromStdString(document_.level(i).caption)
                .contains(wanted, Qt::CaseInsensitive)) {
            document_.select(i);
            return true;
        }
    }
    // Cut to 40 characters to keep a long entry from filling the message line.
    say_(QStringLiteral("No level's caption holds \u201c%1\u201d.").arg(wanted.left(40)));
    return false;
}

bool PackCommands::moveTo(int place) {
    // The dialog already keeps to this range; the check is for callers that pass a place directly.
    if (place < 1 || place > document_.count()) {
        say_(QStringLiteral("There is no place %1: the pack has %2 levels.")
                 .arg(place)
                 .arg(document_.count()));
        return false;
    }
    document_.moveLevel(document_.current(), place - 1);
    return true;
}

bool PackCommands::copyCurve() {
    QByteArray png;
    QBuffer buffer(&png);
    // Each step runs only if the one before it succeeded, so the clipboard is not touched when
    // encoding fails. toStdString() copies by length and keeps the zero bytes in the PNG data.
    const bool copied = buffer.open(QIODevice::WriteOnly) &&
                        curve_.picture().save(&buffer, "PNG") &&
                        host_.setClipboardPng(png.toStdString());
    say_(copied
             ? QStringLiteral("The curve of %1 levels is on the clipboard.").arg(document_.count())
             : QStringLiteral("The curve could not be put on the clipboard."));
    return copied;
}

} // namespace quorvix
