// The pack window's curve: every level's shortest moves and Max, in pack order.
#include "curve_view.h"

#include "movelimit.h"
#include "pack_checker.h"
#include "pack_document.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quorvix {

// Wires the view to what can change the curve. A reset of the levels redraws at once, single
// changes and verdicts wait for the timer, and a new current level only repaints, because its
// frame is not part of the picture.
CurveView::CurveView(PackDocument& document, PackChecker& checker, QWidget* parent)
    : QWidget(parent), document_(document), checker_(checker) {
    setObjectName(QStringLiteral("PackCurve"));
    setAccessibleName(QStringLiteral("Curve"));
    setAccessibleDescription(
        QStringLiteral("Each level's shortest moves as a bar with its Max as a mark, in pack "
                       "order; Left and Right choose a level"));
    setFocusPolicy(Qt::StrongFocus);
    redrawDue_.setSingleShot(true);
    // A curve of 1,000 pending levels takes some 9 ms to draw: a few times a second is enough.
    redrawDue_.setInterval(200);
    connect(&redrawDue_, &QTimer::timeout, this, &CurveView::redraw);
    // A running timer is left alone, so a steady stream of verdicts cannot keep putting the redraw
    // off: one comes about 200 ms after the first of them.
    auto due = [this] {
        if (!redrawDue_.isActive())
            redrawDue_.start();
    };
    connect(&checker_, &PackChecker::checked, this, due);
    connect(&document_, &PackDocument::levelsReset, this, &CurveView::redraw);
    connect(&document_, &PackDocument::levelChanged, this, due);
    connect(&document_, &PackDocument::stateChanged, this, due);
    connect(&document_, &PackDocument::currentChanged, this, qOverload<>(&QWidget::update));
    redraw();
}

void CurveView::setZoom(int zoom) {
    zoom = std::max(1, zoom);
    // The same zoom is still drawn when there is no picture yet.
    if (zoom == zoom_ && !picture_.isNull())
        return;
    zoom_ = zoom;
    redraw();
}

// Collects what the curve shows, in pack order, and nothing when the document is no pack. An
// unsolvable level is neither pending nor given a shortest length, which tells it apart from one
// still waiting.
std::vector<CurveLevel> CurveView::levels() const {
    std::vector<CurveLevel> levels;
    if (!document_.isPack())
        return levels;
    levels.reserve(static_cast<std::size_t>(document_.count()));
    for (int i = 0; i < document_.count(); ++i) {
        const Level& level = document_.level(i);
        CurveLevel curve;
        curve.max = moveLimitRoundedDown(level.moveLimit);
        // The verdict is looked up by board and rounded limit together, so the bar belongs to the
        // Max drawn with it.
        const PackChecker::Verdict* verdict = checker_.verdict(level.board, curve.max);
        // A level given up on is as unknown as one not yet answered.
        curve.pending = !verdict || verdict->status == SolveStatus::GaveUp;
        if (verdict && verdict->status == SolveStatus::Solved)
            curve.shortest = verdict->shortest;
        levels.push_back(curve);
    }
    return levels;
}

QRect CurveView::columnOf(int index) const {
    return CurveLayout(levels(), zoom_).column(index);
}

void CurveView::redraw() {
    // This drawing already covers whatever the timer was waiting for.
    redrawDue_.stop();
    picture_ = curvePicture(levels(), zoom_);
    // The widget is exactly as large as its picture, so mouse positions need no shift to find a
    // column.
    setFixedSize(picture_.size());
    update();
}

void CurveView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
    if (!document_.isPack() || document_.count() == 0)
        return;
    // The current level: a frame around its column, thicker while the curve has the focus.
    const int width = zoom_ * (hasFocus() ? 2 : 1);
    const QRect column = CurveLayout(levels(), zoom_).column(document_.current());
    painter.setPen(QPen(palette().color(QPalette::Highlight), width));
    painter.setBrush(Qt::NoBrush);
    // Pulls the outline in by half the pen so that it stays inside the column. A width of 2 takes
    // 1 off each side; a width of 1 takes 1 off the right and bottom only, where Qt draws an
    // outline one pixel beyond the rectangle.
    painter.drawRect(column.adjusted(width / 2, width / 2, -(width + 1) / 2, -(width + 1) / 2));
}

void CurveView::mousePressEvent(QMouseEvent* event) {
    const int level = CurveLayout(levels(), zoom_).levelAt(event->position().toPoint());
    // A press outside the columns gives a negative index and keeps the current level.
    if (level >= 0)
        document_.select(level);
    QWidget::mousePressEvent(event);
}

void CurveView::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    // Other keys, and arrows with a modifier held, go to the base class, so the window can still
    // use them.
    if (step == 0 || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    document_.select(document_.current() + step);
}

} // namespace quorvix
