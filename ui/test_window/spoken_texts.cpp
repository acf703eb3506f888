/*
 * Builds the window's spoken sentences from plain numbers and direction codes. The functions keep
 * no state, and each result depends only on the arguments, with directionName supplying the words
 * for directions.
 */
#include "spoken_texts.h"

#include "direction.h"

#include <QStringList>

namespace quorvix {

QString tiltReport(int direction, int blocksBefore, int blocksAfter, int movesLeft) {
    const int gone = blocksBefore - blocksAfter;
    QString text = QLatin1String(directionName(direction)) + QStringLiteral(": ");
    if (gone <= 0)
        text += QStringLiteral("no block vanished");
    else if (gone == 1)
        text += QStringLiteral("1 block vanished");
    else
        text += QStringLiteral("%1 blocks vanished").arg(gone);
    // "Cleared" needs a block to have gone in this tilt: 2 before and 0 after gives "2 blocks
    // vanished. Cleared.", while 0 before and 0 after gives "no block vanished, 0 left."
    if (blocksAfter == 0 && gone > 0)
        text += QStringLiteral(". Cleared.");
    else
        text += QStringLiteral(", %1 left.").arg(blocksAfter);
    return text + QStringLiteral(" Max: %1.").arg(movesLeft);
}

QString boardState(const QString& movesLabel, int blocks) {
    if (blocks == 0)
        return movesLabel + QStringLiteral(", no blocks left");
    if (blocks == 1)
        return movesLabel + QStringLiteral(", 1 block left");
    return movesLabel + QStringLiteral(", %1 blocks left").arg(blocks);
}

// The order decides which reason is given: with no moves left, a repeated direction still yields
// "No moves left". An invalid direction returns the same empty text as an allowed tilt.
QString refusalReason(int direction, int last, int movesLeft) {
    if (!isDirection(direction))
        return {};
    if (movesLeft <= 0)
        return QStringLiteral("No moves left");
    if (direction == last)
        return QLatin1String(directionName(direction)) + QStringLiteral(" again is not allowed");
    return {};
}

QString solutionText(const std::vector<int>& moves) {
    QStringList names;
    for (int d : moves)
        names << QLatin1String(directionName(d));
    return QStringLiteral("Solution: ") + names.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString hintText(int direction) {
    return QStringLiteral("Hint: ") + QLatin1String(directionName(direction)) + QLatin1Char('.');
}

} // namespace quorvix
