// The words the editor tells a screen reader about an edit or a check's moves.
#include "edit_speech.h"

#include "direction.h"
#include "tiles.h"

#include <QStringList>

namespace quorvix {

QString movesWords(const std::vector<int>& moves) {
    QStringList names;
    // With 14 moves, 8 are named and the text ends in "and 6 more"; with 8 or fewer the tail is
    // left out, and no moves give an empty text.
    const int said = std::min<int>(kSpokenMoves, static_cast<int>(moves.size()));
    for (int i = 0; i < said; ++i)
        names << QLatin1String(directionName(moves[static_cast<std::size_t>(i)]));
    QString text = names.join(QStringLiteral(", "));
    if (static_cast<int>(moves.size()) > said)
        text += QStringLiteral(", \u2026 and %1 more").arg(static_cast<int>(moves.size()) - said);
    return text;
}

// `to` is the level after the step in both directions, so the words name the values now in place.
QString historyText(bool undo, const Level& from, const Level& to) {
    const QString what = undo ? QStringLiteral("Undo") : QStringLiteral("Redo");
    const QString toWord = undo ? QStringLiteral(" back to ") : QStringLiteral(" to ");
    QStringList changes;
    // `last` is read only when exactly one cell changed, and is then that cell's index.
    int changed = 0, last = -1;
    for (int i = 0; i < Board::kCells; ++i)
        if (from.board.at(i) != to.board.at(i)) {
            ++changed;
            last = i;
        }
    // Places are spoken from 1: index 20 gives 20 / 8 + 1 = 3 and 20 % 8 + 1 = 5, "row 3, column
    // 5".
    if (changed == 1)
        changes << QStringLiteral("row %1, column %2")
                           .arg(last / Board::kSide + 1)
                           .arg(last % Board::kSide + 1) +
                       toWord + QLatin1String(tileName(to.board.at(last)));
    else if (changed > 1)
        changes << QStringLiteral("%1 cells").arg(changed);
    // Pointers to members let one loop compare the three texts and name each one that changed.
    const std::pair<const char*, std::string Level::*> texts[] = {
        {"Caption", &Level::caption}, {"Max", &Level::moveLimit}, {"Pass", &Level::password}};
    for (const auto& [name, text] : texts)
        if (from.*text != to.*text)
            changes << QLatin1String(name) + toWord + QString::fromStdString(to.*text);
    if (changes.isEmpty())
        return what;
    return what + QStringLiteral(": ") + changes.join(QStringLiteral(", "));
}

QString pastedText(const Level& level) {
    // Both texts go in with one arg() call, so a caption that itself contains "%2" is left as
    // typed.
    return QStringLiteral("Pasted %1, Max %2")
        .arg(QString::fromStdString(level.caption), QString::fromStdString(level.moveLimit));
}

} // namespace quorvix
