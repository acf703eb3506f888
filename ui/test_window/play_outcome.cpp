#include "play_outcome.h"

namespace quorvix {

PlayOutcome::PlayOutcome(QRect board, QWidget* parent) : QLabel(parent), board_(board) {
    setObjectName(QStringLiteral("playOutcome"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(3);
    // Black on white whatever the style: it sits on the black-and-white pictures.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    hide();
}

void PlayOutcome::setBoard(QRect board, int zoom) {
    board_ = board;
    setMargin(3 * zoom);
    setLineWidth(zoom);
    // Again, on the same play, to centre on the board at its new size.
    follow(shown_, maxt_, tilts_);
}

void PlayOutcome::follow(const Board& board, int maxt, int tilts) {
    shown_ = board;
    maxt_ = maxt;
    tilts_ = tilts;
    // Tilts on an empty board spend moves but do not change when it was cleared.
    if (tilts == 0 || board.hasBlocks())
        clearedIn_ = 0;
    else if (clearedIn_ == 0 || clearedIn_ > tilts)
        clearedIn_ = tilts;
    QString text;
    if (clearedIn_ > 0)
        text = QStringLiteral("Cleared in %1").arg(clearedIn_);
    else if (tilts > 0 && maxt <= 0)
        text = QStringLiteral("No moves left");
    if (text.isEmpty()) {
        hide();
        setText(text);
        return;
    }
    setText(text);
    adjustSize();
    QRect box = rect();
    box.moveCenter(board_.center());
    setGeometry(box);
    raise();
    show();
}

} // namespace quorvix
