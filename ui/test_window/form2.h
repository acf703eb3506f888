// The test window.
#pragma once

#include "board.h"
#include "play_window.h"
#include "tile_cell.h"
#include "turn.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QWindow;

namespace quorvix {

class BoardView;
class HostServices;
class PackDocument;
class PlayOutcome;
class PlaySpeech;
class SolutionPlayer;
class TiltHistory;

// The test window: plays a copy of the document's current level, the one the editor shows. A fresh
// copy is taken on every activation from another of the program's windows and on Reload Level,
// never on a return from another application. Requests that arrive while a turn is pausing (Reload
// Level, Close, the editor's Test, a re-activation) are held and run in the order they came once
// the turn has ended, and the arrow press that started it has been handled; further tilts are
// refused.
class Form2 : public QWidget, public PlayWindow {
    Q_OBJECT
  public:
    // `editor`: the window whose presses end Test's own activation (see EditorPresses).
    Form2(const PackDocument& document, const TileImages& images, HostServices& host,
          QWidget* editor);
    ~Form2() override;

    std::int16_t maxt() const override { return play_.maxt; }
    std::int16_t last() const override { return play_.last; }
    const Board& board() const override { return play_.board; }
    bool turnRunning() const override { return play_.turnRunning(); }

    TileCell* Picture1(int index) const { return cells_[index]; }
    BoardView* grid() const { return grid_; }
    QLabel* Label1() const { return label_; }
    QPushButton* command(int n) const { return buttons_[n - 1]; } // Command1 .. Command6
    // The button that tilts in `direction` (1..4), else null.
    QPushButton* directionButton(int direction) const override;
    QWidget* widget() override { return this; }
    // Play Solution (Ctrl+P) and Show Hint (Ctrl+H), opened by the right mouse button where it
    // lands, or by the menu key and Shift+F10 on the board.
    QMenu* solutionMenu() const { return menu_; }
    void openMenuOnBoard();
    SolutionPlayer& solution() const { return *solution_; }
    // "Cleared in N" or "No moves left" over the board, hidden otherwise.
    PlayOutcome* outcome() const { return outcome_; }
    // Tilts since the last copy that a step back can take back.
    int tiltsMade() const;

    // The editor's Test: show, raise and take a fresh copy.
    void showAndActivate();
    // Runs `action` now, or after the running turn, behind the requests already held.
    void afterTurn(std::function<void()> action);
    // Once unloaded, requests still held for this window do nothing.
    void markUnloaded() { unloaded_ = true; }

    // Handlers.
    void activate();
    void reloadLevel();
    void closeWindow();
    void tilt(int direction) { turn(direction); }
    // tilt, answering whether a move was made.
    bool turn(int direction) override;
    // Backspace and Ctrl+Z: the board, maxt, last and the label as before the last tilt.
    // Refused like a tilt while a turn runs.
    void stepBack();

    // Every position and size inside the window `factor` times the design's.
    void setZoom(int factor);
    int zoom() const { return zoom_; }

    // Left for the label's centring rule, from the window's outer width.
    int centredLabelLeft() const;

  signals:
    // The window system closed the window: whoever made it lets it go.
    void unloadRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    class EditorPresses;

    void copyBoard();
    // The current level's Max as typed.
    QString moveLimitText() const;
    void showBoard();
    void setLabel(const QString& text);
    void centreLabel();
    void followOutcome();
    // True while Test's own activation is still to come and the editor still holds the level
    // Test copied: a copy now would change nothing there.
    bool holdsTestsCopy() const;
    // One arrow press: the window's tilt, then, with `toButton`, the focused button's.
    bool handleArrow(int key, bool toButton);
    // Runs the held requests once no turn and no key press is under way.
    void runHeld();
    // This window's own request: runs now or after the running turn, unless unloaded by then.
    void whenIdle(std::function<void()> action);
    void onFocusWindowChanged(QWindow* now);

    const PackDocument& document_;
    QWidget* editor_;
    HostServices& host_;
    TestPlay play_;
    BoardView* grid_ = nullptr;
    std::array<TileCell*, Board::kCells> cells_{};
    std::array<QPushButton*, 6> buttons_{};
    QLabel* label_ = nullptr;
    QMenu* menu_ = nullptr;
    std::unique_ptr<SolutionPlayer> solution_;
    PlayOutcome* outcome_ = nullptr;
    TiltHistory* history_ = nullptr;
    PlaySpeech* speech_ = nullptr;
    std::vector<std::function<void()>> held_;
    int pressing_ = 0;             // arrow presses being handled, a repeat inside a pause included
    QPointer<QWindow> lastActive_; // the program's last active window, another app ignored
    QWindow* watchedHandle_ = nullptr;
    // Test copied the level itself: the window system's activation that follows is that same
    // activation, whenever it comes, if it comes at all, unless the user went on in the editor
    // or another of the program's windows first.
    bool testsCopy_ = false;
    std::unique_ptr<EditorPresses> editorPresses_;
    Board copiedBoard_;
    QString copiedLimit_;
    bool unloaded_ = false;
    int zoom_ = 1;
    QRect boardArea_; // the cells' cover at zoom 1
};

} // namespace quorvix
