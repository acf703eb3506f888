/*
 * Builds the editor window and turns what is done in it into changes of the document's current
 * level. Painting, clearing, pasting and suggestions push undo commands, while typed text goes
 * straight to the document. The document answers with signals: applyLevel() brings cells and
 * fields up to date, and recheck() starts the live check and updates the what-if map when the
 * board or the move limit differs. During paste, undo, redo and setting Max, the check's answer is
 * held back until the command's own words are told. The constructor makes the controls first and
 * connects the helpers last, in makeAids().
 */
#include "form1.h"

#include "announcer.h"
#include "board_grid.h"
#include "board_layout.h"
#include "board_picture.h"
#include "caption_check.h"
#include "edit_speech.h"
#include "editor_actions.h"
#include "host_services.h"
#include "level_import.h"
#include "level_suggester.h"
#include "live_check.h"
#include "movelimit.h"
#include "one_line_field.h"
#include "pack_document.h"
#include "pack_session.h"
#include "palette_accessible.h"
#include "password.h"
#include "paste.h"
#include "save.h"
#include "status_lines.h"
#include "twips.h"
#include "what_if_map.h"
#include "zoom.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace quorvix {

namespace {

// Layout units, not pixels: each use goes through px() before it reaches a widget.
constexpr int kInnerWidth = 6165, kInnerHeight = 2265;
constexpr int kLeft = 2685, kTop = 2040;
constexpr int kLineX = 2340, kLineBottom = 2280;

const char* const kCredits[2] = {"Quorvix Editor", "Version 0.1"};

// Like the two functions below, takes a finished pixel rectangle and the form as parent. The
// constructor later moves the widget into the inner area at the same place.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(align);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* text, QRect geometry) {
    auto* button = new QPushButton(QLatin1String(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

// A maxLength of 0 sets no limit of its own and leaves Qt's default; the caption field is made
// that way.
QLineEdit* makeField(QWidget* parent, const char* name, const char* text, QRect geometry,
                     int maxLength) {
    auto* field = new QLineEdit(QLatin1String(text), parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(geometry);
    field->setTextMargins(0, 0, 0, 0);
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    return field;
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons, so only the listed parts appear and
// there is none to minimize or maximize. The host, the document and the pack session are not owned
// here and must outlive the window.
Form1::Form1(HostServices& host, PackDocument& document, PackSession& packs,
             std::size_t checkBudget)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      host_(host), images_(loadTileImages()), doc_(&document), packs_(&packs) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorvix Level Editor"));
    setFont(uiFont());
    setGeometry(px(kLeft), px(kTop), px(kInnerWidth), px(kInnerHeight));
    setFixedSize(px(kInnerWidth), px(kInnerHeight));

    grid_ = new BoardGrid(images_, this);
    cells_ = grid_->cells();
    connect(grid_, &BoardGrid::clicked, this, &Form1::cellClick);
    connect(grid_, &BoardGrid::strokePainted, this, &Form1::paintCell);
    // Only the first cell is placed here; load() hands all of them to layOutGrid() later.
    cells_[0]->move(px(50), px(50));
    new VerticalLine(px(kLineX), 0, px(kLineBottom), this);

    optionGroup_ = new QButtonGroup(this);
    // One tile has three numbers here: its code is k, its button id and Option name use k + 1, its
    // Picture name k + 2. Code 0 is thus Option1 beside Picture2. followWhatIf() takes 1 off the
    // checked id to get the code back.
    for (int k = 0; k < kTileKinds; ++k) {
        options_[k] = new PaletteButton(k + 1, kTileKinds, this);
        options_[k]->setObjectName(QStringLiteral("Option%1").arg(k + 1));
        // No caption to see, but a name to hear: the tile the button picks.
        options_[k]->setAccessibleName(QLatin1String(tileKindName(static_cast<TileCode>(k))));
        optionGroup_->addButton(options_[k], k + 1);
        palette_[k] = new TileCell(images_, k, false, this);
        palette_[k]->setObjectName(QStringLiteral("Picture%1").arg(k + 2));
        palette_[k]->setTile(static_cast<TileCode>(k));
        // The pictures alone don't say which kind is which; the buttons keep no caption.
        options_[k]->setToolTip(QLatin1String(tileKindName(static_cast<TileCode>(k))));
        palette_[k]->setToolTip(options_[k]->toolTip());
    }
    options_[0]->setGeometry(twipRect(2400, 120, 255, 350));
    // There has to be a selected tile, since painting looks for the checked button. No one listens
    // to the group yet, so load() calls followSelectedTile() itself.
    options_[0]->setChecked(true);

    // A label's index is the number in its name less one: Label3 is labels_[2], and the credit
    // slots 0, 1, 5 and 6 below are Label1, Label2, Label6 and Label7.
    labels_[2] =
        makeLabel(this, "Label3", QStringLiteral("Caption:"), twipRect(3120, 0, 1215, 255));
    // Set before textChanged is connected, so these opening texts are not written into the
    // document.
    text1_ = makeField(this, "Text1", "Level1_0", twipRect(3120, 240, 1215, 285), 0);
    labels_[3] = makeLabel(this, "Label4", QStringLiteral("Max:"), twipRect(3120, 600, 375, 255));
    text2_ = makeField(this, "Text2", "4", twipRect(3120, 840, 375, 285), kMoveLimitField);
    labels_[4] = makeLabel(this, "Label5", QStringLiteral("Pass:"), twipRect(3600, 600, 735, 255));
    text3_ = makeField(this, "Text3", "GKMW", twipRect(3600, 840, 735, 285), kPasswordField);
    // The labels name their fields for a screen reader; none of them has a mnemonic.
    labels_[2]->setBuddy(text1_);
    labels_[3]->setBuddy(text2_);
    labels_[4]->setBuddy(text3_);
    text1_->setAccessibleName(QStringLiteral("Caption"));
    text2_->setAccessibleName(QStringLiteral("Max"));
    text3_->setAccessibleName(QStringLiteral("Pass"));
    save_ = makeButton(this, "Command1", "Save", twipRect(3120, 1200, 1215, 255));
    clear_ = makeButton(this, "Command2", "Clear", twipRect(3120, 1440, 1215, 255));
    test_ = makeButton(this, "Command4", "Test", twipRect(3120, 1680, 1215, 255));
    exit_ = makeButton(this, "Command3", "Exit", twipRect(3120, 1920, 1215, 255));

    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("Picture8"));
    QPixmap logo(QStringLiteral(":/logo.png"));
    logo_->setPixmap(logo);
    logo_->setGeometry(QRect(QPoint(px(4440), px(240)), logo.size()));
    logo_->setToolTip(QStringLiteral("Quorvix Level Editor\nPaint, save, test\n(c) 2026"));
    logo_->setAccessibleName(QStringLiteral("Quorvix logo"));

    // The first two lines keep the credits; the last two show the live check.
    const int creditTops[4] = {1080, 1320, 1560, 1800};
    const char* creditNames[4] = {"Label1", "Label2", "Label6", "Label7"};
    const int creditSlots[4] = {0, 1, 5, 6};
    for (int i = 0; i < 4; ++i)
        labels_[creditSlots[i]] =
            makeLabel(this, creditNames[i], i < 2 ? QLatin1String(kCredits[i]) : QString(),
                      twipRect(4440, creditTops[i], 1560, 255), Qt::AlignCenter);
    // Made before its users: the live check, the caption check and, in makeAids(), the suggester
    // all write to the same two lines.
    lines_ = new StatusLines(labels_[5], labels_[6], this);
    liveCheck_ = new LiveCheck(*lines_, checkBudget, this);
    new CaptionCheck(text1_, *lines_, this);

    connect(save_, &QPushButton::clicked, this, &Form1::saveLevel);
    connect(clear_, &QPushButton::clicked, this, &Form1::clearBoard);
    connect(test_, &QPushButton::clicked, this, &Form1::testLevel);
    connect(exit_, &QPushButton::clicked, this, &Form1::exitProgram);

    // Every control lives in the inner area, which a menu bar may push down.
    inner_ = new QWidget(this);
    inner_->setObjectName(QStringLiteral("InnerArea"));
    inner_->setGeometry(0, 0, px(kInnerWidth), px(kInnerHeight));
    const QObjectList made = children(); // a copy: each move takes a child off the list
    // The cast passes over children that are no widgets, such as the button group and the live
    // check, which stay with the form.
    for (QObject* child : made)
        if (auto* w = qobject_cast<QWidget*>(child); w && w != inner_) {
            // setParent() puts a widget at 0, 0 of its new parent, so the place is read before and
            // set again after. The inner area itself starts at 0, 0, so the old coordinates still
            // fit.
            const QPoint at = w->pos();
            w->setParent(inner_);
            w->move(at);
        }

    // Only controls that take the focus have a place in Qt's tab chain; it runs as the window
    // reads, the palette between the board and the fields. Of the palette, only the selected
    // tile is a stop, as with any group of radio buttons: the arrows go to the others.
    QWidget* order[] = {grid_,       options_[0], options_[1], options_[2], options_[3],
                        options_[4], options_[5], text1_,      text2_,      text3_,
                        save_,       clear_,      test_,       exit_};
    // Links neighbours pair by pair from the front, as Qt needs for a chain: first a to b, then b
    // to c. The + 1 in the condition stops it one short of the end.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    // The first of the tab order has the focus when the window opens.
    grid_->setFocus();

    // Has to follow the move into the inner area, because the palette group is made in the
    // buttons' parent at that time.
    load();
    makeAids();
}

Form1::~Form1() = default;

// show() is needed because a child given to a window that is already open stays hidden until told
// otherwise.
void Form1::setMenuBar(QMenuBar* bar) {
    menuBar_ = bar;
    bar->setParent(this);
    placeMenuBar();
    bar->show();
}

// Reads the inner area's size as it is now, so that must be set first, as setZoom() does. With an
// inner area of 400 x 150 and a bar 20 high, the inner area moves to y 20 and the window becomes
// 400 x 170. Without a bar the height is 0.
void Form1::placeMenuBar() {
    const int height = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (menuBar_)
        menuBar_->setGeometry(0, 0, inner_->width(), height);
    inner_->move(0, height);
    setFixedSize(inner_->width(), inner_->height() + height);
}

void Form1::setZoom(int factor) {
    // Drawn as made already, unless the screen's scale is fractional (the logo's pixels).
    const qreal ratio = devicePixelRatioF();
    // At a screen scale of 1.25 the rounded value is 1, the two differ, and the widgets are drawn
    // anew even for an unchanged factor. At 2.0 they agree and an unchanged factor returns here.
    if (factor == zoom_ && ratio == qRound(ratio))
        return;
    zoom_ = factor;
    setFont(zoomedFont(uiFont(), factor));
    zoomWidgets(inner_, factor);
    // Multiplied after px() has rounded, so that factor 2 gives exactly twice the size of factor
    // 1.
    inner_->resize(px(kInnerWidth) * factor, px(kInnerHeight) * factor);
    placeMenuBar();
}

// Order matters: the actions come before the suggester, which is given one of them, and the
// suggester and the map before the closing recheck(), which uses both. The answer's listeners are
// also connected before that first check starts.
void Form1::makeAids() {
    actions_ = new EditorActions(*this, *doc_->undoStack(), *packs_);
    suggester_ = new LevelSuggester(this, *lines_);
    suggester_->setKeepLooking(actions_->suggestLevel());
    connect(suggester_, &LevelSuggester::suggested, this, [this](const Board& suggested) {
        // A push here would leave an undo step that changes nothing, and no new check would come
        // to tell the outcome.
        if (suggested == board()) {
            announce(this, QStringLiteral("Suggested: the board as it is"));
            return;
        }
        // The new board's check is what tells the suggestion.
        suggestionToTell_ = true;
        // push() carries the edit out at once and the check may answer before it returns, so the
        // flag above is set first.
        undoStack()->push(new BoardEdit(*doc_, doc_->current(), board(), suggested));
        withdraw(grid_, grid_->cellDescription(grid_->focusedCell()));
    });
    whatIf_ = new WhatIfMap(*grid_, liveCheck_->memoryBudget(), this);
    connect(actions_->showWhatIf(), &QAction::toggled, this, [this](bool on) {
        // Gives the map the current board and tile before it is shown, so that it doesn't open on
        // older ones.
        followWhatIf();
        whatIf_->setShown(on);
        announce(QApplication::activeWindow() ? QApplication::activeWindow() : this,
                 on ? QStringLiteral("What-if map on") : QStringLiteral("What-if map off"));
    });
    // Undo and redo tell what they changed, wherever their keys were pressed.
    for (const bool undo : {true, false}) {
        QAction* action = undo ? actions_->undo() : actions_->redo();
        // disconnect() is true only if the action was tied to the stack directly. Replacing that
        // connection, not adding to it, keeps one key press from undoing two steps.
        if (undo ? disconnect(action, &QAction::triggered, undoStack(), &QUndoStack::undo)
                 : disconnect(action, &QAction::triggered, undoStack(), &QUndoStack::redo))
            connect(action, &QAction::triggered, this, [this, undo] { runHistory(undo); });
    }
    // A new palette tile asks every cell again.
    connect(optionGroup_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        // A change of tile signals twice, once for the button going off and once for the one
        // coming on; only the second counts.
        if (on) {
            followSelectedTile();
            followWhatIf();
        }
    });

    // A text field keeps its own undo and redo; the fields already claim every standard key but
    // Ctrl+Y, which is no redo key on every platform.
    for (QLineEdit* field : {text1_, text2_, text3_}) {
        field->installEventFilter(this);
        keepToOneLine(field);
    }

    // What is typed belongs to the document's level at once, and only to the text typed into.
    for (const auto& field : fieldTexts())
        connect(field.first, &QLineEdit::textChanged, this, [this, field] {
            // While applyLevel() writes the fields, the text comes from the document and must not
            // go back as something typed.
            if (!applying_)
                doc_->setText(field.second, field.first->text().toStdString());
        });
    // Save Pack from the editor's keys is heard here; from the pack window, there.
    connect(packs_, &PackSession::saved, this,
            [this] { announce(this, QStringLiteral("Saved ") + doc_->displayName()); });
    connect(doc_, &PackDocument::levelApplied, this, &Form1::applyLevel);
    connect(doc_, &PackDocument::currentChanged, this, &Form1::showCurrent);
    connect(doc_, &PackDocument::stateChanged, this, &Form1::updateTitle);
    // The live check follows the document's current level, whatever changed it.
    connect(doc_, &PackDocument::currentChanged, this, &Form1::recheck);
    // Other levels of a pack may change without being shown; only the current one concerns the
    // check.
    connect(doc_, &PackDocument::levelChanged, this, [this](int index) {
        if (index == doc_->current())
            recheck();
    });
    connect(liveCheck_, &LiveCheck::stateChanged, this, [this] {
        actions_->setMaxToShortest()->setEnabled(liveCheck_->shortest().has_value());
    });
    connect(liveCheck_, &LiveCheck::answered, this, [this](const QString& spoken, bool changed) {
        // Three cases in order: the answer to a suggestion is told even if unchanged, one that
        // comes during a command is kept for tellEdit(), and any other is told only if it is news.
        if (suggestionToTell_) {
            suggestionToTell_ = false;
            // Keeps the part before the first ": " with a small first letter, so "Abc: def" is
            // told as "Suggested: abc", followed by the count of shortest solutions if there is
            // one.
            QString outcome = spoken.section(QStringLiteral(": "), 0, 0);
            outcome[0] = outcome[0].toLower();
            if (!liveCheck_->shortestCount().isEmpty())
                outcome += QStringLiteral(", ") + liveCheck_->shortestCount();
            announce(this, QStringLiteral("Suggested: ") + outcome);
            return;
        }
        if (holdAnswer_) { // told after the command's own words
            // An unchanged answer also empties what was held, so an answer already out of date is
            // not told afterwards.
            heldAnswer_ = changed ? spoken : QString();
            return;
        }
        if (changed && isVisible()) // the answer for the opening board is no news
            announce(this, spoken);
    });
    // The opening check also fills checked_, which followWhatIf() reads when a tile is chosen
    // later.
    recheck();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    // Qt first asks with ShortcutOverride whether the field wants the key. Accepting that keeps
    // the window's shortcuts from taking it, and it then arrives as a KeyPress, where the redo is
    // done. Doing it in both would redo twice.
    if (field && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) &&
            !key->matches(QKeySequence::Redo)) {
            if (event->type() == QEvent::KeyPress)
                field->redo();
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QMenu* Form1::contextMenu() const {
    return actions_->contextMenu();
}

void Form1::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->globalPos();
    // A menu asked for by key opens at the corner of the marked cell or in the middle of the
    // focused control. Without a focus, or with the mouse, the event's own position holds.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        QWidget* focus = focusWidget();
        if (focus == grid_)
            at = grid_->cell(grid_->focusedCell())->mapToGlobal(QPoint(0, 0));
        else if (focus)
            at = focus->mapToGlobal(focus->rect().center());
    }
    actions_->contextMenu()->popup(at);
    event->accept();
}

void Form1::load() {
    layOutGrid(cells_);
    grid_->fitToCells();
    for (int k = 1; k < kTileKinds; ++k)
        options_[k]->resize(options_[0]->size());
    // Each button hangs below the one before, so the sizes are set in the loop above first. With
    // the first at y 8 and 23 high, the next ones are at 31 and 54.
    for (int k = 1; k < kTileKinds; ++k)
        options_[k]->move(options_[0]->x(), options_[k - 1]->y() + options_[k - 1]->height());
    for (int k = 0; k < kTileKinds; ++k) {
        palette_[k]->sizeToImage();
        palette_[k]->move(options_[k]->x() + options_[k]->width(), options_[k]->y() + px(50));
    }
    QList<PaletteButton*> buttons;
    QList<QWidget*> covered;
    for (int k = 0; k < kTileKinds; ++k) {
        buttons << static_cast<PaletteButton*>(options_[k]);
        covered << options_[k] << palette_[k];
    }
    (new PaletteGroup(buttons, options_[0]->parentWidget()))->cover(covered);
    followSelectedTile();
}

// Unselected buttons keep ClickFocus: the mouse can still reach them while Tab passes them by. It
// has to run again after every change of tile.
void Form1::followSelectedTile() {
    for (QRadioButton* option : options_)
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

// A plain click paints with stroke 0; the grid's strokePainted signal brings a stroke number of
// its own.
void Form1::cellClick(int index) {
    paintCell(index, 0);
}

void Form1::paintCell(int index, int stroke) {
    for (int k = 0; k < kTileKinds; ++k) {
        if (options_[k]->isChecked()) {
            // Works on a copy, as the undo command needs the board both before and after. Painting
            // a cell with the tile it already has leaves the two equal and makes no undo step.
            Board after = board();
            after.set(index, static_cast<TileCode>(k));
            if (after != board())
                undoStack()->push(new BoardEdit(*doc_, doc_->current(), board(), after, stroke));
            return;
        }
    }
}

void Form1::saveLevel() {
    // Taken from the document, not from the fields: a field may be unable to hold its text
    // exactly.
    const Level& level = doc_->currentLevel();
    save(host_, level.caption, level.board, level.moveLimit, level.password);
}

void Form1::clearBoard() {
    // An empty board makes no undo step. Caption, limit and password stay as they are.
    if (board() != Board{})
        undoStack()->push(new BoardEdit(*doc_, doc_->current(), board(), Board{}));
}

void Form1::pasteLevel() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    pasteListing(clipboard ? clipboard->text(QClipboard::Clipboard).toStdString() : std::string());
}

void Form1::pasteListing(const std::string& text) {
    // Several listings go into an open pack after the current level, all of them.
    const int listings = countListings(text);
    // With three listings and an open pack, all three go in here and the function ends. Without a
    // pack the code below pastes a single level and then tells that there were three.
    if (listings > 1 && doc_->isPack()) {
        QString error;
        if (!doc_->pasteLevels(text, &error))
            host_.showMessage(error.toStdString(), kStyleInformation, kStopTitle);
        return;
    }
    const PastedLevel pasted = readPastedLevel(text);
    if (!pasted.ok()) {
        host_.showMessage("Clipboard, " + pasted.error, kStyleInformation, kStopTitle);
        return;
    }
    // Set only after the returns above, since only tellEdit() lifts it; a return in between would
    // keep the check's answers silent from then on.
    holdAnswer_ = true;
    // Pasting the level that is already there makes no undo step but is still announced.
    if (pasted.level != currentLevel())
        undoStack()->push(new LevelEdit(*doc_, doc_->current(), currentLevel(), pasted.level));
    tellEdit(pastedText(pasted.level));
    if (listings > 1)
        host_.showMessage(pastedFirstOfMany(listings), kStyleInformation, "Paste Level");
}

void Form1::copyPicture() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setImage(boardPicture(board()), QClipboard::Clipboard);
        announce(this, QStringLiteral("Picture copied"));
    }
}

void Form1::runHistory(bool undo) {
    // Read before the step is taken: afterwards the stack names the next command, not this one.
    const QString command = undo ? undoStack()->undoText() : undoStack()->redoText();
    historyText_.clear();
    // Tells applyLevel() that a change comes from history, 1 for undo and 2 for redo, so that it
    // writes historyText_. Back at 0, later edits leave that text alone.
    history_ = undo ? 1 : 2;
    holdAnswer_ = true;
    if (undo)
        undoStack()->undo();
    else
        undoStack()->redo();
    history_ = 0;
    QString told = historyText_;
    if (told.isEmpty()) // a change of the pack's levels: the command's name says it
        told = (undo ? QStringLiteral("Undo") : QStringLiteral("Redo")) +
               (command.isEmpty() ? QString() : QStringLiteral(": ") + command);
    tellEdit(told);
}

void Form1::tellEdit(const QString& text) {
    // The focused cell's new tile is in the text already, or no news beside it.
    withdraw(grid_, grid_->cellDescription(grid_->focusedCell()));
    // Undo and its like can be triggered from another window of the program, and the words belong
    // to the one in use.
    QWidget* window = QApplication::activeWindow();
    if (!window)
        window = this;
    announce(window, text);
    // An answer the edit had at once comes after its words.
    holdAnswer_ = false;
    // The exchange empties the held answer as it is told, so it can't be told again after the next
    // edit.
    if (!heldAnswer_.isEmpty() && isVisible())
        announce(window, std::exchange(heldAnswer_, QString()));
}

void Form1::setMaxToShortest() {
    const std::optional<int> shortest = liveCheck_->shortest();
    // There may be no shortest solution to go by, and then Max stays as it is. The action is
    // disabled in that state too.
    if (!shortest)
        return;
    Level after = currentLevel();
    after.moveLimit = std::to_string(*shortest);
    holdAnswer_ = true;
    // Compared as text, not as number: with a shortest solution of 5, a limit of "05" counts as
    // different and becomes "5".
    if (after.moveLimit != currentLevel().moveLimit)
        undoStack()->push(new LevelEdit(*doc_, doc_->current(), currentLevel(), after));
    tellEdit(QStringLiteral("Max set to %1").arg(*shortest));
}

void Form1::suggestLevel() {
    // A limit that gives no whole number is passed on as no limit at all, not as 0.
    const std::optional<std::int16_t> moves = moveLimitWhole(currentLevel().moveLimit);
    suggester_->suggest(board(), moves ? std::optional<int>(*moves) : std::nullopt,
                        actions_->suggestUnique()->isChecked());
}

const Level& Form1::currentLevel() const {
    return doc_->currentLevel();
}

// Refers to the document's current level and is no copy, so whoever needs the board from before an
// edit has to copy it first.
const Board& Form1::board() const {
    return doc_->currentLevel().board;
}

QUndoStack* Form1::undoStack() const {
    return doc_->undoStack();
}

// Brings the controls from one level to another. Every cell is set, but a field is rewritten only
// where the two levels' texts differ, which spares the undo of the fields that stay the same.
void Form1::applyLevel(const Level& level, const Level& from) {
    if (history_ != 0)
        historyText_ = historyText(history_ == 1, from, level);
    applying_ = true;
    for (int i = 0; i < Board::kCells; ++i)
        cells_[i]->setTile(level.board.at(i));
    for (const auto& [field, text] : fieldTexts()) {
        if (level.*text != from.*text) {
            // As an edit of the field: setText would wipe the field's own undo.
            field->selectAll();
            // Replaces the selected text as typing would; an empty text simply deletes it.
            field->insert(QString::fromStdString(level.*text));
        }
        // A text the field cannot hold exactly is shown, never typed over.
        const QString why = whyFieldCannotHold(field,
                                               text == &Level::caption     ? "caption"
                                               : text == &Level::moveLimit ? "move limit"
                                                                           : "password",
                                               level.*text);
        // Set on each call, also for unchanged texts, so a field locked by one level is opened
        // again by the next whose text fits.
        field->setReadOnly(!why.isEmpty());
        field->setToolTip(why);
        field->setAccessibleDescription(why);
    }
    applying_ = false;
}

// Pairs each field with its member of Level, so that typing and applyLevel() go by the same table
// and can't mix the texts up.
std::array<std::pair<QLineEdit*, std::string Level::*>, 3> Form1::fieldTexts() const {
    return {{{text1_, &Level::caption}, {text2_, &Level::moveLimit}, {text3_, &Level::password}}};
}

void Form1::openFile(const QString& path) {
    packs_->openFile(path);
}

void Form1::showCurrent() {
    // What the fields show now serves as the level to come from, so only those that differ from
    // the new level are rewritten.
    const Level shown{text1_->text().toStdString(), Board{}, text2_->text().toStdString(),
                      text3_->text().toStdString()};
    applyLevel(doc_->currentLevel(), shown);
}

void Form1::updateTitle() {
    if (!doc_->isPack())
        return;
    // Qt shows the "[*]" as a mark only while the window counts as modified, so the title has to
    // hold it before that is set. Without a pack the constructor's title stays.
    setWindowTitle(QStringLiteral("%1[*] \u2014 Quorvix Level Editor").arg(doc_->displayName()));
    setWindowModified(doc_->isModified());
}

void Form1::recheck() {
    // An edit ends a suggestion made for the board before it.
    suggester_->stop();
    // A caption or password typed, or another level with the same board and limit, needs no
    // new search.
    const Level& level = doc_->currentLevel();
    // The limit is compared as a number, so a retyped text that gives the same one starts no new
    // search.
    const int limit = moveLimitRoundedDown(level.moveLimit);
    if (checked_ && checked_->first == level.board && checked_->second == limit)
        return;
    // Noted before the check starts, so that an answer or a further call meets the new values;
    // followWhatIf() below reads the limit from here.
    checked_.emplace(level.board, limit);
    liveCheck_->check(level.board, limit);
    followWhatIf();
}

void Form1::followWhatIf() {
    // The group gives -1 while no button is checked, and the map is then left as it is.
    const int option = optionGroup_->checkedId();
    if (option >= 1)
        whatIf_->follow(board(), static_cast<TileCode>(option - 1), checked_->second,
                        grid_->focusedCell());
}

void Form1::testLevel() {
    emit testRequested();
}

void Form1::exitProgram() {
    // A refusal ends the matter here and the program goes on. closeEvent() asks the same question
    // for the title bar's close button.
    if (!packs_->mayDiscard())
        return;
    host_.endProgram();
}

void Form1::closeEvent(QCloseEvent* event) {
    if (!packs_->mayDiscard()) {
        // Ignoring the event is what keeps the window open.
        event->ignore();
        return;
    }
    event->accept();
    host_.endProgram();
}

} // namespace quorvix
