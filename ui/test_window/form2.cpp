#include "form2.h"

#include "board_layout.h"
#include "board_view.h"
#include "host_services.h"
#include "movelimit.h"
#include "pack_document.h"
#include "play_outcome.h"
#include "play_speech.h"
#include "slide.h"
#include "solution_player.h"
#include "spoken_texts.h"
#include "tilt_history.h"
#include "twips.h"
#include "zoom.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QWindow>

namespace quorvix {

namespace {

constexpr int kInnerWidth = 4890, kInnerHeight = 2415;
constexpr int kLeft = 3180, kTop = 4680;
constexpr int kLineX = 2400, kLineBottom = 2400; // Line1: X1 = X2

struct ButtonLayout {
    const char* name;
    const char* caption;
    int left, top, width, height;
};

constexpr ButtonLayout kButtons[6] = {
    {"Command1", "Left", 2640, 720, 615, 495},
    {"Command2", "Up", 3240, 720, 855, 255},
    {"Command3", "Right", 4080, 720, 615, 495},
    {"Command4", "Down", 3240, 960, 855, 255},
    {"Command5", "Reload Level", 2580, 1680, 2175, 255},
    {"Command6", "Close", 2580, 1920, 2175, 255},
};

// Command1..Command4 tilt left, up, right, down.
constexpr int kButtonDirection[4] = {Left, Up, Right, Down};

int arrowDirection(int key) {
    switch (key) {
    case Qt::Key_Left: return Left;
    case Qt::Key_Up: return Up;
    case Qt::Key_Right: return Right;
    case Qt::Key_Down: return Down;
    default: return NoDirection;
    }
}

} // namespace

// Sees every press of a key or a mouse button in the editor while Test's own activation is
// still to come: one there means the user went on in the editor, and the next entry into the
// test window is a fresh one.
class Form2::EditorPresses : public QObject {
  public:
    explicit EditorPresses(Form2& window) : window_(window) { qApp->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (window_.testsCopy_ &&
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) &&
            watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window_.editor_)
            window_.testsCopy_ = false;
        return false;
    }

  private:
    Form2& window_;
};

Form2::Form2(const PackDocument& document, const TileImages& images, HostServices& host,
             QWidget* editor)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      document_(document), editor_(editor), host_(host), play_(host) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Test Level"));
    setFont(uiFont());
    setGeometry(px(kLeft), px(kTop), px(kInnerWidth), px(kInnerHeight));
    setFixedSize(px(kInnerWidth), px(kInnerHeight));

    // Load: the grid, drawn with the editor's pictures.
    grid_ = new BoardView(images, this);
    grid_->installEventFilter(this);
    cells_ = grid_->cells();
    cells_[0]->move(px(120), px(120));
    layOutGrid(cells_);
    grid_->fitToCells();
    new VerticalLine(px(kLineX), 0, px(kLineBottom), this);
    QRect cover;
    for (TileCell* c : cells_)
        cover |= c->geometry();
    boardArea_ = cover;
    outcome_ = new PlayOutcome(cover, this);
    history_ = new TiltHistory(this, [this] { stepBack(); });

    label_ = new QLabel(QStringLiteral("Max:"), this);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->move(px(3480), px(120));
    label_->adjustSize();

    for (int n = 0; n < 6; ++n) {
        const ButtonLayout& layout = kButtons[n];
        auto* b = new QPushButton(QLatin1String(layout.caption), this);
        b->setObjectName(QLatin1String(layout.name));
        b->setGeometry(twipRect(layout.left, layout.top, layout.width, layout.height));
        b->setAutoDefault(false);
        b->installEventFilter(this);
        buttons_[n] = b;
    }
    for (int n = 0; n < 4; ++n) {
        const int d = kButtonDirection[n];
        connect(buttons_[n], &QPushButton::clicked, this, [this, d] { tilt(d); });
    }
    connect(buttons_[4], &QPushButton::clicked, this, &Form2::reloadLevel);
    connect(buttons_[5], &QPushButton::clicked, this, &Form2::closeWindow);
    // Tab order: the board, Left, Up, Right, Down, Reload Level, Close; the board has the focus
    // when the window opens.
    setTabOrder(grid_, buttons_[0]);
    for (int n = 0; n + 1 < 6; ++n)
        setTabOrder(buttons_[n], buttons_[n + 1]);
    grid_->setFocus();

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("solutionMenu"));
    QAction* play = menu_->addAction(QStringLiteral("Play Solution"));
    play->setObjectName(QStringLiteral("playSolutionAction"));
    QAction* hint = menu_->addAction(QStringLiteral("Show Hint"));
    hint->setObjectName(QStringLiteral("showHintAction"));
    // Both answer their keys wherever the focus is here; the arrows stay the tilts'.
    play->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    hint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    for (QAction* action : {play, hint}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
    }
    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, &Form2::openMenuOnBoard);
    // Escape does what Close does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &Form2::closeWindow);
    solution_ = std::make_unique<SolutionPlayer>(*this, host_);
    // Chosen during a turn's pause, the aid waits for the settled board.
    connect(play, &QAction::triggered, this,
            [this] { whenIdle([this] { solution_->playSolution(); }); });
    connect(hint, &QAction::triggered, this,
            [this] { whenIdle([this] { solution_->showHint(); }); });

    play_.onSettled = [this] { showBoard(); };
    speech_ = new PlaySpeech(grid_);
    editorPresses_ = std::make_unique<EditorPresses>(*this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &Form2::onFocusWindowChanged);
}

Form2::~Form2() = default;

void Form2::showAndActivate() {
    whenIdle([this] {
        if (!isVisible())
            grid_->setFocus(); // every opening starts on the board
        show();
        if (!watchedHandle_ && windowHandle()) {
            // Exposure comes once the window manager has framed the window: the label's
            // centring then sees the real outer width.
            watchedHandle_ = windowHandle();
            watchedHandle_->installEventFilter(this);
        }
        raise();
        activateWindow();
        activate();
        // The window system's activation that follows, if any, is this same one.
        testsCopy_ = true;
    });
}

void Form2::afterTurn(std::function<void()> action) {
    if (play_.turnRunning() || pressing_ > 0)
        held_.push_back(std::move(action));
    else
        action();
}

void Form2::runHeld() {
    if (play_.turnRunning() || pressing_ > 0)
        return;
    auto held = std::move(held_);
    held_.clear();
    for (auto& action : held)
        action();
}

QString Form2::moveLimitText() const {
    return QString::fromStdString(document_.currentLevel().moveLimit);
}

bool Form2::holdsTestsCopy() const {
    return testsCopy_ && document_.currentLevel().board == copiedBoard_ &&
           moveLimitText() == copiedLimit_;
}

QPushButton* Form2::directionButton(int direction) const {
    for (int n = 0; n < 4; ++n)
        if (kButtonDirection[n] == direction)
            return buttons_[n];
    return nullptr;
}

void Form2::onFocusWindowChanged(QWindow* now) {
    if (!now)
        return; // another application took the focus: not a change inside the program
    if (now->type() == Qt::Popup ||
        (now->transientParent() && now->transientParent() == windowHandle()))
        return; // this window's menu or message box: coming back from it is no fresh copy
    QWindow* previous = lastActive_;
    lastActive_ = now;
    if (previous == now || !isVisible())
        return;
    if (now != windowHandle()) {
        testsCopy_ = false; // the user is elsewhere in the program: the next entry is a fresh one
        return;
    }
    // The first entry after Test is Test's own activation, however late the window manager
    // makes it: a tilt made meanwhile stays. Where it makes none, the user's first click into
    // the window is that activation, unless a key or a click in the editor came first. Either
    // way a copy is taken when the editor's level changed since. A window of the program that
    // is gone since (a closed message box) counts as another window.
    const bool current = holdsTestsCopy();
    testsCopy_ = false;
    if (!current)
        whenIdle([this] { activate(); });
}

void Form2::activate() {
    solution_->stop();
    testsCopy_ = false;
    copyBoard();
    copiedBoard_ = play_.board;
    copiedLimit_ = moveLimitText();
    play_.maxt = moveLimitRoundedDown(copiedLimit_.toStdString());
    play_.last = NoDirection;
    label_->adjustSize();
    setLabel(QStringLiteral("Max: ") + moveLimitText());
    history_->clear();
    followOutcome();
    speech_->copied(label_->text(), play_.board.blockCount(), false);
}

void Form2::reloadLevel() {
    whenIdle([this] {
        solution_->stop();
        play_.maxt = moveLimitRoundedEven(moveLimitText().toStdString());
        play_.last = NoDirection;
        copyBoard();
        setLabel(QStringLiteral("Max: ") + moveLimitText());
        history_->clear();
        followOutcome();
        speech_->copied(label_->text(), play_.board.blockCount(), true);
    });
}

void Form2::closeWindow() {
    whenIdle([this] { hide(); });
}

bool Form2::turn(int direction) {
    TiltHistory::Step before{play_.board, play_.maxt, play_.last, label_->text()};
    const int blocks = play_.board.blockCount();
    const int last = play_.last, moves = play_.maxt;
    if (!play_.tilt(direction) || host_.ending()) {
        if (!play_.turnRunning() && !host_.ending())
            speech_->refused(direction, last, moves,
                             outcome_->isHidden() ? QString() : outcome_->text());
        return false;
    }
    history_->push(std::move(before));
    showBoard();
    setLabel(QString::fromStdString(play_.label));
    followOutcome();
    speech_->tilted(direction, blocks, play_.board.blockCount(), play_.maxt, label_->text());
    solution_->tiltMade();
    runHeld();
    return true;
}

int Form2::tiltsMade() const {
    return history_->size();
}

void Form2::stepBack() {
    TiltHistory::Step before;
    if (play_.turnRunning() || !history_->pop(before))
        return;
    solution_->stop();
    play_.board = before.board;
    play_.maxt = before.maxt;
    play_.last = before.last;
    showBoard();
    setLabel(before.label);
    followOutcome();
    speech_->steppedBack(label_->text(), play_.board.blockCount());
}

void Form2::followOutcome() {
    outcome_->follow(play_.board, play_.maxt, history_->size());
}

void Form2::whenIdle(std::function<void()> action) {
    afterTurn([this, action = std::move(action)] {
        if (!unloaded_)
            action();
    });
}

void Form2::copyBoard() {
    play_.board = document_.currentLevel().board;
    showBoard();
}

void Form2::showBoard() {
    for (int i = 0; i < Board::kCells; ++i)
        cells_[i]->setTile(play_.board.at(i));
}

void Form2::setZoom(int factor) {
    zoom_ = factor;
    setFont(zoomedFont(uiFont(), factor));
    zoomWidgets(this, factor);
    setFixedSize(px(kInnerWidth) * factor, px(kInnerHeight) * factor);
    const QRect& b = boardArea_;
    outcome_->setBoard(
        QRect(b.x() * factor, b.y() * factor, b.width() * factor, b.height() * factor), factor);
    setLabel(label_->text());
}

int Form2::centredLabelLeft() const {
    const int line = px(kLineX) * zoom_;
    return (frameGeometry().width() - label_->width() - line) / 2 + line;
}

void Form2::setLabel(const QString& text) {
    label_->setText(text);
    label_->adjustSize();
    centreLabel();
}

void Form2::centreLabel() {
    label_->move(centredLabelLeft(), label_->y());
}

bool Form2::handleArrow(int key, bool toButton) {
    const int d = arrowDirection(key);
    if (d == NoDirection)
        return false;
    // Requests that came during the turn wait for the whole press: run between the window's
    // call and the button's, a fresh copy would be tilted by the button's call.
    ++pressing_;
    tilt(d);
    if (toButton)
        tilt(d); // refused by the turn's own rule: one press makes at most one tilt
    --pressing_;
    runHeld();
    return true;
}

void Form2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Menu) {
        openMenuOnBoard();
        return;
    }
    if (!handleArrow(event->key(), false))
        QWidget::keyPressEvent(event);
}

void Form2::openMenuOnBoard() {
    menu_->popup(grid_->mapToGlobal(grid_->rect().center()));
}

bool Form2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The window sees the key first, then the focused button; the board has no key
        // handler of its own.
        if (handleArrow(key, watched != grid_))
            return true;
        if (key == Qt::Key_Menu) {
            openMenuOnBoard();
            return true;
        }
        // A hinted button is the default one, which would take Enter as a click.
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && button->isDefault() && (key == Qt::Key_Return || key == Qt::Key_Enter))
            return true;
    }
    if (watched == watchedHandle_ && event->type() == QEvent::Expose)
        centreLabel();
    return QWidget::eventFilter(watched, event);
}

void Form2::moveEvent(QMoveEvent* event) {
    // The frame may have become known or changed with the move.
    if (label_)
        centreLabel();
    QWidget::moveEvent(event);
}

void Form2::closeEvent(QCloseEvent* event) {
    // The window system's close unloads the window, where Close only hides it: the next Test
    // loads a new one at the first place.
    event->ignore();
    whenIdle([this] { emit unloadRequested(); });
}

void Form2::hideEvent(QHideEvent* event) {
    if (solution_)
        solution_->stop();
    QWidget::hideEvent(event);
}

void Form2::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard (the menu key, Shift+F10) the menu opens on the board.
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse)
        menu_->popup(event->globalPos());
    else
        openMenuOnBoard();
}

} // namespace quorvix
