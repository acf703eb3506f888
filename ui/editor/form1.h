// The editor window.
#pragma once

#include "board.h"
#include "level.h"
#include "tile_cell.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QUndoStack;

namespace quorvix {

class BoardGrid;
class EditorActions;
class HostServices;
class LevelSuggester;
class LiveCheck;
class PackDocument;
class PackSession;
class StatusLines;
class WhatIfMap;

// The editor window: shows the document's current level and edits it. Every change of the board
// goes through the document's undo stack, and every change of the board or the move limit
// starts a new live check. Test and the pack commands are asked of whoever made the window.
class Form1 : public QWidget {
    Q_OBJECT
  public:
    // `checkBudget`: bytes the live check's search may hold.
    Form1(HostServices& host, PackDocument& document, PackSession& packs,
          std::size_t checkBudget = std::size_t(1) << 30);
    ~Form1() override;

    const Board& board() const;
    const TileImages& tileImages() const { return images_; }

    TileCell* Picture1(int index) const { return cells_[index]; }
    QRadioButton* option(int k) const { return options_[k - 1]; } // 1 <= k <= 6
    QLineEdit* Text1() const { return text1_; }
    QLineEdit* Text2() const { return text2_; }
    QLineEdit* Text3() const { return text3_; }
    QPushButton* Command1() const { return save_; }
    QPushButton* Command2() const { return clear_; }
    QPushButton* Command3() const { return exit_; }
    QPushButton* Command4() const { return test_; }
    QLabel* label(int n) const { return labels_[n - 1]; } // Label1 .. Label7
    BoardGrid* grid() const { return grid_; }
    LiveCheck* liveCheck() const { return liveCheck_; }
    QUndoStack* undoStack() const;
    PackDocument* document() const { return doc_; }
    PackSession* packs() const { return packs_; }
    // Its commands as actions, the pack window's file commands and undo among them.
    EditorActions& actions() const { return *actions_; }
    LevelSuggester* levelSuggester() const { return suggester_; }
    WhatIfMap* whatIfMap() const { return whatIf_; }
    QMenu* contextMenu() const;
    // The design's inner area, which holds every control, below the menu bar once there is one.
    QWidget* innerArea() const { return inner_; }
    QMenuBar* menuBar() const { return menuBar_; }
    // Puts `bar` above the inner area: the window grows by the bar's height.
    void setMenuBar(QMenuBar* bar);
    // Every position and size in the inner area `factor` times the design's; the menu bar's
    // font too.
    void setZoom(int factor);
    int zoom() const { return zoom_; }

    // Handlers, public so that tests can drive them without a window system.
    void cellClick(int index);
    void saveLevel();
    void clearBoard();
    void testLevel();
    void exitProgram();
    // Opens the file named on the command line, as Open Pack does.
    void openFile(const QString& path);

    // The authoring aids, as the context menu and their shortcuts run them.
    void pasteLevel();
    void pasteListing(const std::string& text);
    void copyPicture();
    void setMaxToShortest();
    void suggestLevel();

    const Level& currentLevel() const;

  signals:
    // Test: show the test window with the current level.
    void testRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load();
    void makeAids();
    void paintCell(int index, int stroke);
    void recheck();
    void applyLevel(const Level& level, const Level& from);
    void showCurrent();
    void updateTitle();
    void placeMenuBar();
    void followWhatIf();
    // Each field with the text of the level it shows.
    std::array<std::pair<QLineEdit*, std::string Level::*>, 3> fieldTexts() const;
    // The selected tile's button is the palette's stop in the Tab order.
    void followSelectedTile();
    // Undo or redo through the document's history, telling what it changed.
    void runHistory(bool undo);
    // Tells `text` for an edit whose board change the focused cell would tell less well.
    void tellEdit(const QString& text);

    HostServices& host_;
    TileImages images_;
    PackDocument* doc_;
    PackSession* packs_;
    std::array<TileCell*, Board::kCells> cells_{};
    std::array<QRadioButton*, kTileKinds> options_{};
    std::array<TileCell*, kTileKinds> palette_{};
    QButtonGroup* optionGroup_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QLineEdit* text3_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* test_ = nullptr;
    QPushButton* exit_ = nullptr;
    QLabel* logo_ = nullptr;
    std::array<QLabel*, 7> labels_{}; // Label1 .. Label7
    BoardGrid* grid_ = nullptr;
    StatusLines* lines_ = nullptr;
    LiveCheck* liveCheck_ = nullptr;
    EditorActions* actions_ = nullptr;
    LevelSuggester* suggester_ = nullptr;
    bool applying_ = false; // an edit is writing the fields: the document has the level already
    std::optional<std::pair<Board, int>> checked_; // what the live check was last given
    WhatIfMap* whatIf_ = nullptr;
    QWidget* inner_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    int zoom_ = 1;
    bool suggestionToTell_ = false; // the next answer is a suggested level's
    int history_ = 0;               // 1 while an undo runs, 2 while a redo does
    QString historyText_;           // what it changed in the current level
    bool holdAnswer_ = false;       // a command runs whose words come before the check's answer
    QString heldAnswer_;
};

} // namespace quorvix
