// The pack's levels as a table model: pictures, captions, check results and problems.
#include "pack_list_model.h"

#include "board_picture.h"
#include "movelimit.h"
#include "pack_checker.h"
#include "pack_document.h"
#include "problems.h"
#include "utf8.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QStyle>

namespace quorvix {

namespace {

// Marks a drag that carries a row number from mimeData(); dropMimeData() refuses data without it.
const QString kRowType = QStringLiteral("application/x-quorvix-pack-row");

// A light amber: set apart from the white rows in colour and, lighter by a fifth, in grey.
const QColor kProblemBackground(0xff, 0xd0, 0x90);

// A row shows this much of a caption; a longer one (a caption may run to megabytes) is cut
// before the text is laid out. The tooltip shows four times as much.
constexpr std::size_t kShownCaption = 200;

QString shown(const std::string& caption, std::size_t characters = kShownCaption) {
    return QString::fromStdString(excerpt(caption, characters));
}

// Answers are kept under the numeric limit, so the level's limit text has to be rounded the same
// way here as in PackCommands::sortPack() for both to find the same verdict.
const PackChecker::Verdict* verdictOf(const PackChecker& checker, const Level& level) {
    return checker.verdict(level.board, moveLimitRoundedDown(level.moveLimit));
}

} // namespace

// The cache counts each picture as one, so it holds up to 4000 of them whatever their size.
PackListModel::PackListModel(PackDocument& document, PackChecker& checker, QObject* parent)
    : QAbstractTableModel(parent), document_(document), checker_(checker), thumbnails_(4000) {
    connect(&document_, &PackDocument::levelsReset, this, &PackListModel::reset);
    // The row count can change without levelsReset, since rowCount() is 0 while the document is
    // not a pack. The size of problems_ stands for the count the views were last told.
    connect(&document_, &PackDocument::stateChanged, this, [this] {
        if (rowCount() != static_cast<int>(problems_.size()))
            reset();
    });
    connect(&document_, &PackDocument::levelChanged, this, &PackListModel::levelChanged);
    checksShown_.setSingleShot(true);
    checksShown_.setInterval(50);
    connect(&checksShown_, &QTimer::timeout, this, &PackListModel::checksArrived);
    connect(&checker_, &PackChecker::checked, this, [this] {
        // A running timer is left alone. Restarting it at each answer would put off the update for
        // as long as answers kept coming; this way they show about every 50 ms.
        if (!checksShown_.isActive())
            checksShown_.start();
    });
    // Levels already in the document send no signal, so their problems are found here.
    findProblems();
}

void PackListModel::setZoom(int zoom) {
    // Raised to 1 before the comparison, so a zoom of 0 at zoom 1 changes nothing.
    zoom = std::max(1, zoom);
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    // The cache keys name the board but not the zoom, so pictures of the old size would be found
    // again if they stayed.
    thumbnails_.clear();
    // An empty table has no last row to name: rowCount() - 1 would be -1.
    if (rowCount() > 0)
        emit dataChanged(index(0, Picture), index(rowCount() - 1, Picture));
}

int PackListModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() || !document_.isPack() ? 0 : document_.count();
}

int PackListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

void PackListModel::reset() {
    beginResetModel();
    // Done between begin and end, so that views reading the model after the reset find rows and
    // problems in step.
    findProblems();
    endResetModel();
}

void PackListModel::levelChanged(int row) {
    // Kept for the comparison below, because findProblems() rebuilds the list for the whole pack.
    const std::vector<std::vector<std::string>> before = problems_;
    findProblems();
    // A caption changed here may end or begin a repeat elsewhere.
    if (problems_ != before)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
    else
        emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void PackListModel::checksArrived() {
    // The range relies on the order of the column enum: a column that shows the checker's answers
    // has to lie from Moves to Traps.
    if (rowCount() > 0)
        emit dataChanged(index(0, Moves), index(rowCount() - 1, Traps));
}

void PackListModel::findProblems() {
    problems_.clear();
    if (rowCount() > 0)
        problems_ = packProblems(packLevels(document_.pack()));
}

int PackListModel::problemCount(int row) const {
    // A row outside the list counts as having no problems, which covers an empty list when the
    // document is not a pack.
    return row >= 0 && row < static_cast<int>(problems_.size())
               ? static_cast<int>(problems_[row].size())
               : 0;
}

QString PackListModel::problems(int row) const {
    QStringList words;
    if (row >= 0 && row < static_cast<int>(problems_.size()))
        for (const std::string& problem : problems_[row])
            words << QString::fromStdString(problem);
    return words.join(QStringLiteral("; "));
}

// The check's words come first and the problems after them, as in "Checking…; " followed by the
// first problem. The row must be a valid one, since the level is read without a check.
QString PackListModel::result(int row) const {
    QStringList words;
    if (const PackChecker::Verdict* verdict = verdictOf(checker_, document_.level(row)))
        words << PackChecker::text(*verdict);
    else
        words << QStringLiteral("Checking\u2026");
    if (problemCount(row) > 0)
        words << problems(row);
    return words.join(QStringLiteral("; "));
}

QPixmap PackListModel::thumbnail(int row) const {
    const Level& level = document_.level(row);
    // Keyed by the board alone: levels with equal boards share one picture, and an edited board
    // gets a new key, so nothing has to be dropped on an edit.
    const QString key = QString::fromStdString(level.board.key());
    if (QPixmap* cached = thumbnails_.object(key))
        return *cached;
    // Two pixels less than the thumbnail, one on each side for the frame.
    const int side = thumbnailSize() - 2;
    // The division truncates and is held to at least 1, so the picture can come out in another
    // width than `side`; the scaling below then makes it exact.
    QImage drawn = boardPicture(level.board, std::max(1, side / 64));
    if (drawn.width() != side)
        drawn = drawn.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // In a grey frame, so that an empty board still shows its edge on the white list.
    auto* picture = new QPixmap(side + 2, side + 2);
    picture->fill(Qt::gray);
    // The painter is a temporary and ends with this statement, so the pixmap is no longer being
    // painted on when it is copied.
    QPainter(picture).drawImage(1, 1, drawn);
    // Copied before the insert, because the cache takes ownership and may delete the picture at
    // any later insert. The copy shares its pixels, so it costs little.
    const QPixmap copy = *picture;
    thumbnails_.insert(key, picture);
    return copy;
}

QVariant PackListModel::display(int row, int column) const {
    const Level& level = document_.level(row);
    const PackChecker::Verdict* verdict = verdictOf(checker_, level);
    const bool solved = verdict && verdict->status == SolveStatus::Solved;
    switch (column) {
    case Number: return row + 1;
    case Caption: return shown(level.caption);
    case Max: return QString::fromStdString(level.moveLimit);
    // A number for a solved level and words for the others, which is why sorting goes through
    // sortKey() and not through this text.
    case Moves:
        if (!verdict)
            return QStringLiteral("Checking\u2026");
        switch (verdict->status) {
        case SolveStatus::Solved: return verdict->shortest;
        case SolveStatus::Unsolvable: return QStringLiteral("Unsolvable");
        case SolveStatus::GaveUp:
            return QStringLiteral("Unproven past %1").arg(verdict->provenDepth);
        }
        return {};
    case Solutions:
        if (!solved)
            return {};
        // Other counts are grouped as the locale writes them, for example 1,234 in US English.
        return verdict->solutions == 1 ? QStringLiteral("unique")
                                       : QLocale().toString(qulonglong(verdict->solutions));
    case Effort:
        // An answer that stored no states leaves the cell empty instead of showing 0.
        return verdict && verdict->states > 0 ? QLocale().toString(qulonglong(verdict->states))
                                              : QString();
    case Traps: return verdict ? PackChecker::trapsText(*verdict) : QString();
    case Problems: return problems(row);
    default: return {};
    }
}

// Gives numbers where display() gives formatted text, so that 9 sorts before 10.
QVariant PackListModel::sortKey(int row, int column) const {
    const Level& level = document_.level(row);
    const PackChecker::Verdict* verdict = verdictOf(checker_, level);
    const bool solved = verdict && verdict->status == SolveStatus::Solved;
    // Levels without the figure sort after those with it.
    constexpr qlonglong kNone = std::numeric_limits<qlonglong>::max();
    switch (column) {
    case Caption: return shown(level.caption);
    case Max: return qlonglong(moveLimitRoundedDown(level.moveLimit));
    case Moves: return solved ? qlonglong(verdict->shortest) : kNone;
    case Solutions:
        // Capped before the cast: a count above the signed maximum would otherwise turn negative
        // and sort first.
        return solved ? qlonglong(std::min<std::uint64_t>(verdict->solutions, kNone)) : kNone;
    case Effort:
        return verdict ? qlonglong(std::min<std::uint64_t>(verdict->states, kNone)) : kNone;
    case Traps:
        // Counts still pending or given up have no figure yet and sort with the unsolved levels.
        return verdict && verdict->trapsState == PackChecker::TrapsState::Counted
                   ? qlonglong(verdict->traps)
                   : kNone;
    // The highest code point stands for "no problems", so in ascending order the rows with
    // problems come first.
    case Problems: return problemCount(row) > 0 ? problems(row) : QStringLiteral("\U0010FFFF");
    // Number and Picture fall back to the pack's own order.
    default: return qlonglong(row);
    }
}

QVariant PackListModel::data(const QModelIndex& index, int role) const {
    // Turns away indexes left over from a longer pack, since the code below reads the document's
    // level by row without a check.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumns)
        return {};
    const int row = index.row(), column = index.column();
    const bool problem = problemCount(row) > 0;
    switch (role) {
    case Qt::DisplayRole: return column == Picture ? QVariant() : display(row, column);
    // Reads like "3 of 12: Rise_03, Checking…". Caption and result are filled in by one arg()
    // call, so a "%4" inside a caption stays as it is.
    case Qt::AccessibleTextRole:
        // The first cell reads the whole row, its place among the others first.
        if (column == Number)
            return QStringLiteral("%1 of %2: %3, %4")
                .arg(row + 1)
                .arg(rowCount())
                .arg(shown(document_.level(row).caption), result(row));
        if (column == Picture)
            return QStringLiteral("Picture");
        return display(row, column).toString();
    case Qt::AccessibleDescriptionRole: return problem ? problems(row) : QString();
    case Qt::DecorationRole:
        if (column == Picture)
            return thumbnail(row);
        if (column == Problems && problem)
            return QApplication::style()
                ->standardIcon(QStyle::SP_MessageBoxWarning)
                .pixmap(QSize(16, 16) * zoom_);
        return {};
    case Qt::ToolTipRole:
        return problem ? QStringLiteral("%1: %2").arg(
                             shown(document_.level(row).caption, 4 * kShownCaption), problems(row))
                       : shown(document_.level(row).caption, 4 * kShownCaption);
    case Qt::BackgroundRole: return problem ? QVariant(kProblemBackground) : QVariant();
    // Set together with the background: under a dark theme the usual light text would be hard to
    // read on the amber.
    case Qt::ForegroundRole: return problem ? QVariant(QColor(Qt::black)) : QVariant();
    case Qt::TextAlignmentRole:
        // Words line up on the left and figures on the right, so that digits of equal weight stand
        // under each other.
        return column == Caption || column == Problems || column == Traps
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case kSortRole: return sortKey(row, column);
    default: return {};
    }
}

QVariant PackListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and other roles, such as the font, are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Number: return QStringLiteral("#");
    case Picture: return QStringLiteral("Picture");
    case Caption: return QStringLiteral("Caption");
    case Moves: return QStringLiteral("Moves");
    case Max: return QStringLiteral("Max");
    case Solutions: return QStringLiteral("Solutions");
    // Headed "States" because the column shows the number of states the search stored.
    case Effort: return QStringLiteral("States");
    case Traps: return QStringLiteral("Traps");
    case Problems: return QStringLiteral("Problems");
    default: return {};
    }
}

Qt::ItemFlags PackListModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    // Rows can be dragged but do not take drops; only the invalid index, the table itself, does. A
    // view therefore offers the gaps between rows and the space after the last.
    return index.isValid() ? base | Qt::ItemIsDragEnabled : base | Qt::ItemIsDropEnabled;
}

QStringList PackListModel::mimeTypes() const {
    return {kRowType};
}

QMimeData* PackListModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // A selected row brings one index for each column, and only the first index is used, so a drag
    // moves a single level.
    data->setData(kRowType, QByteArray::number(indexes.first().row()));
    return data;
}

bool PackListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                 const QModelIndex& parent) {
    if (!data || action != Qt::MoveAction || !data->hasFormat(kRowType))
        return false;
    bool ok = false;
    const int from = data->data(kRowType).toInt(&ok);
    // The row number was taken when the drag began, so it is compared with the rows there are now.
    if (!ok || from < 0 || from >= rowCount())
        return false;
    // Dropped on a row: before it; in the space after the last row: at the end.
    int to = row >= 0 ? row : parent.isValid() ? parent.row() : rowCount();
    // Taking the level out moves those behind it up by one. Level 1 dropped before row 4 goes to
    // 3, and dropped before row 2 it stays at 1; a move towards the front needs no correction.
    if (to > from)
        --to;
    document_.moveLevel(from, std::min(to, rowCount() - 1));
    // The document has moved the level; the view must not remove a row of its own.
    return false;
}

} // namespace quorvix
