#pragma once

#include "board.h"
#include "edit_commands.h"
#include "tile_cell.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QUndoStack;

namespace quorvix {

class BoardGrid;
class Form2;
class HostServices;
class LevelSuggester;
class LiveCheck;
class PackDocument;
class PackSession;
class PackWindow;
class WhatIfMap;

// Draws a one-pixel vertical line from (x, top) to (x, bottom).
class VerticalLine : public QWidget {
    Q_OBJECT
  public:
    VerticalLine(int x, int top, int bottom, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override;
};

// The editor window. It owns the master board and the three level texts for the whole run;
// the test window only ever reads them. Every change of the board goes through the undo stack,
// and every change of the board or the move limit starts a new live check.
class Form1 : public QWidget {
    Q_OBJECT
  public:
    // `checkBudget`: bytes the live check's search may hold.
    explicit Form1(HostServices& host, std::size_t checkBudget = std::size_t(1) << 30);
    ~Form1() override;

    const Board& board() const;
    QString moveLimitText() const;
    const TileImages& tileImages() const { return images_; }
    // Null until the first Test.
    Form2* testWindow() const { return form2_.get(); }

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
    // Null until a pack is open.
    PackWindow* packWindow() const { return packWindow_.get(); }
    LevelSuggester* levelSuggester() const { return suggester_; }
    WhatIfMap* whatIfMap() const { return whatIf_; }
    QMenu* contextMenu() const { return menu_; }

    // Handlers, public so that tests can drive them without a window system.
    void cellClick(int index);
    void saveLevel();
    void clearBoard();
    void testLevel();
    void exitProgram();
    // The window system closed the test window: it goes, and the next Test loads a new one.
    void unloadTestWindow();
    // Opens the file named on the command line, as Open Pack does.
    void openFile(const QString& path);

    // The authoring aids, as the context menu and their shortcuts run them.
    void pasteLevel();
    void pasteListing(const std::string& text);
    void copyPicture();
    void setMaxToShortest();
    void suggestLevel();
    // Ctrl+I and "Show What If": shows the what-if map, or hides it when shown.
    void toggleWhatIf();

    EditorLevel currentLevel() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load();
    void makeAids();
    void paintCell(int index, int stroke);
    void recheck();
    void applyLevel(const EditorLevel& level, const EditorLevel& from);
    void showCurrent();
    void makePackCommands();
    void updateTitle();
    void followWhatIf();

    HostServices& host_;
    TileImages images_;
    PackDocument* doc_ = nullptr;
    PackSession* packs_ = nullptr;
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
    LiveCheck* liveCheck_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* setMax_ = nullptr;
    LevelSuggester* suggester_ = nullptr;
    bool applying_ = false; // an edit is writing the fields: the document has the level already
    std::optional<std::pair<Board, std::string>> checked_; // what the live check was last given
    WhatIfMap* whatIf_ = nullptr;
    QAction* showWhatIf_ = nullptr;
    std::unique_ptr<Form2> form2_;
    std::unique_ptr<PackWindow> packWindow_;
    QList<QAction*> packActions_;
    std::vector<QPointer<Form2>> unloaded_; // deleted once back in the event loop
};

// Lays out the 64 cells edge to edge from cell 0's position, eight to a row (cell i at column
// i mod 8, row i div 8), each sized to its picture. Shared by both windows' Load.
void layOutGrid(const std::array<TileCell*, Board::kCells>& cells);

} // namespace quorvix
