/*
 * Builds the level editor's window and acts on its controls. The constructor makes the controls,
 * wires them up and ends with load(), which places those whose position depends on the size of
 * others. A click on a cell paints the checked option's tile into both the board and the picture,
 * and these two must change together, because saving reads the board and the user sees the
 * picture. Save and the ending of the program go through the host services; Test opens a second
 * form.
 */
#include "form1.h"

#include "form2.h"
#include "host_services.h"
#include "save.h"
#include "twips.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace quorvix {

namespace {

// Lengths in twips, turned into pixels by px() where they are used.
constexpr int kInnerWidth = 6165, kInnerHeight = 2265;
constexpr int kLeft = 2685, kTop = 2040;
constexpr int kLineX = 2340, kLineBottom = 2280;

const char* const kCredits[4] = {"Quorvix Editor", "Version 0.1", "Paint, save, test", "(c) 2026"};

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

// A `maxLength` of 0 leaves the field at Qt's own limit.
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

VerticalLine::VerticalLine(int x, int top, int bottom, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Line1"));
    // `bottom` is the last row drawn, hence the extra 1: rows 0 to 9 make a height of 10.
    setGeometry(x, top, 1, bottom - top + 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VerticalLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

// Lays all cells out from the first one, which must already stand in its place. It gets its tile
// before it is measured, because the size comes from the image, and the other cells are stepped by
// that size.
void layOutGrid(const std::array<TileCell*, Board::kCells>& cells) {
    TileCell* first = cells[0];
    first->setTile(Blank);
    first->sizeToImage();
    const int left = first->x();
    const int w = first->width(), h = first->height();
    int x = left, y = first->y();
    for (int i = 1; i < Board::kCells; ++i) {
        x += w;
        // After kSide cells x has moved kSide widths from the left edge, so this cell starts the
        // next row. With w = 16, left = 3 and a side of 4, that is at x = 67.
        if (x == left + Board::kSide * w) {
            x = left;
            y += h;
        }
        cells[i]->move(x, y);
        cells[i]->setTile(first->tile());
        cells[i]->sizeToImage();
        cells[i]->show();
    }
}

Form1::Form1(HostServices& host)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      host_(host), images_(loadTileImages()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorvix Level Editor"));
    setFont(uiFont());
    setGeometry(px(kLeft), px(kTop), px(kInnerWidth), px(kInnerHeight));
    setFixedSize(px(kInnerWidth), px(kInnerHeight));

    for (int i = 0; i < Board::kCells; ++i) {
        cells_[i] = new TileCell(images_, i, true, this);
        cells_[i]->setObjectName(QStringLiteral("Picture1(%1)").arg(i));
        connect(cells_[i], &TileCell::clicked, this, &Form1::cellClick);
    }
    // Only the first cell is placed here; layOutGrid() puts the others beside and below it.
    cells_[0]->move(px(50), px(50));
    new VerticalLine(px(kLineX), 0, px(kLineBottom), this);

    optionGroup_ = new QButtonGroup(this);
    // Option k and picture k stand for tile code k. cellClick() turns the index of the checked
    // option straight into a tile, so the two must keep the same order. The button's id in the
    // group is k + 1, like the number in its name.
    for (int k = 0; k < kTileKinds; ++k) {
        options_[k] = new QRadioButton(this);
        options_[k]->setObjectName(QStringLiteral("Option%1").arg(k + 1));
        optionGroup_->addButton(options_[k], k + 1);
        palette_[k] = new TileCell(images_, k, false, this);
        palette_[k]->setObjectName(QStringLiteral("Picture%1").arg(k + 2));
        palette_[k]->setTile(static_cast<TileCode>(k));
    }
    options_[0]->setGeometry(twipRect(2400, 120, 255, 350));
    // One option is checked from the start and the group is exclusive, so a click on a cell finds
    // a tile to paint.
    options_[0]->setChecked(true);

    labels_[2] =
        makeLabel(this, "Label3", QStringLiteral("Caption:"), twipRect(3120, 0, 1215, 255));
    text1_ = makeField(this, "Text1", "Level1_0", twipRect(3120, 240, 1215, 285), 0);
    labels_[3] = makeLabel(this, "Label4", QStringLiteral("Max:"), twipRect(3120, 600, 375, 255));
    text2_ = makeField(this, "Text2", "4", twipRect(3120, 840, 375, 285), 2);
    labels_[4] = makeLabel(this, "Label5", QStringLiteral("Pass:"), twipRect(3600, 600, 735, 255));
    text3_ = makeField(this, "Text3", "GKMW", twipRect(3600, 840, 735, 285), 4);
    save_ = makeButton(this, "Command1", "Save", twipRect(3120, 1200, 1215, 255));
    clear_ = makeButton(this, "Command2", "Clear", twipRect(3120, 1440, 1215, 255));
    test_ = makeButton(this, "Command4", "Test", twipRect(3120, 1680, 1215, 255));
    exit_ = makeButton(this, "Command3", "Exit", twipRect(3120, 1920, 1215, 255));

    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("Picture8"));
    QPixmap logo(QStringLiteral(":/logo.png"));
    logo_->setPixmap(logo);
    logo_->setGeometry(QRect(QPoint(px(4440), px(240)), logo.size()));

    const int creditTops[4] = {1080, 1320, 1560, 1800};
    const char* creditNames[4] = {"Label1", "Label2", "Label6", "Label7"};
    // A label sits in labels_ one below the number in its name, so the credits fill the slots
    // around the three field captions made above.
    const int creditSlots[4] = {0, 1, 5, 6};
    for (int i = 0; i < 4; ++i)
        labels_[creditSlots[i]] =
            makeLabel(this, creditNames[i], QLatin1String(kCredits[i]),
                      twipRect(4440, creditTops[i], 1560, 255), Qt::AlignCenter);

    connect(save_, &QPushButton::clicked, this, &Form1::saveLevel);
    connect(clear_, &QPushButton::clicked, this, &Form1::clearBoard);
    connect(test_, &QPushButton::clicked, this, &Form1::testLevel);
    connect(exit_, &QPushButton::clicked, this, &Form1::exitProgram);

    // Only controls that take the focus have a place in Qt's tab chain.
    QWidget* order[] = {text1_,      text2_,      text3_,      save_,       clear_,
                        test_,       exit_,       options_[0], options_[1], options_[2],
                        options_[3], options_[4], options_[5]};
    // Each call ties one neighbour to the next, so the 13 controls need 12 calls, made from front
    // to back.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Comes last, as it measures and moves cells, options and pictures that must all exist.
    load();
}

// Defined in this file, where Form2 is a complete type, so that form2_ can be destroyed.
Form1::~Form1() = default;

// Stacks the options under the first one, whose geometry is the pattern. All are resized before
// any is moved, and they are moved from top to bottom, since each takes its place from the one
// above. The pictures follow the options and so come last.
void Form1::load() {
    layOutGrid(cells_);
    for (int k = 1; k < kTileKinds; ++k)
        options_[k]->resize(options_[0]->size());
    for (int k = 1; k < kTileKinds; ++k)
        options_[k]->move(options_[0]->x(), options_[k - 1]->y() + options_[k - 1]->height());
    for (int k = 0; k < kTileKinds; ++k) {
        palette_[k]->sizeToImage();
        palette_[k]->move(options_[k]->x() + options_[k]->width(), options_[k]->y() + px(50));
    }
}

QString Form1::moveLimitText() const {
    return text2_->text();
}

// Paints the checked option's tile, into the board for saving and into the cell for display. With
// no option checked nothing changes.
void Form1::cellClick(int index) {
    for (int k = 0; k < kTileKinds; ++k) {
        if (options_[k]->isChecked()) {
            board_.set(index, static_cast<TileCode>(k));
            cells_[index]->setTile(static_cast<TileCode>(k));
            return;
        }
    }
}

// Passes the three fields on as typed, in UTF-8; Max stays text here and is not turned into a
// number.
void Form1::saveLevel() {
    save(host_, text1_->text().toStdString(), board_, text2_->text().toStdString(),
         text3_->text().toStdString());
}

// Empties the board and the pictures together; the caption, Max and Pass stay as they are.
void Form1::clearBoard() {
    board_.clear();
    for (TileCell* cell : cells_)
        cell->setTile(Blank);
}

// The second form is made at the first Test and kept, so later presses bring the same window back.
// It holds on to this form and the host.
void Form1::testLevel() {
    if (!form2_)
        form2_ = std::make_unique<Form2>(*this, host_);
    form2_->showAndActivate();
}

void Form1::exitProgram() {
    host_.endProgram();
}

// Closing the window ends the program just as Exit does.
void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    host_.endProgram();
}

} // namespace quorvix
