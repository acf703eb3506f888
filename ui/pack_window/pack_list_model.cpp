#include "pack_list_model.h"

#include "utf8.h"

#include "board_picture.h"
#include "movelimit.h"
#include "pack_checker.h"
#include "pack_document.h"
#include "password.h"

#include <QMimeData>
#include <QPainter>

namespace quorvix {

namespace {

const QString kRowType = QStringLiteral("application/x-quorvix-pack-row");

} // namespace

PackListModel::PackListModel(PackDocument& document, PackChecker& checker, QObject* parent)
    : QAbstractListModel(parent), document_(document), checker_(checker), thumbnails_(4000) {
    connect(&document_, &PackDocument::levelsReset, this, &PackListModel::reset);
    connect(&document_, &PackDocument::stateChanged, this, [this] {
        if (rowCount() != static_cast<int>(duplicate_.size()))
            reset();
    });
    connect(&document_, &PackDocument::levelChanged, this, &PackListModel::levelChanged);
    connect(&checker_, &PackChecker::checked, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
    });
    findDuplicates();
}

int PackListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !document_.isPack() ? 0 : document_.count();
}

void PackListModel::reset() {
    beginResetModel();
    findDuplicates();
    endResetModel();
}

void PackListModel::levelChanged(int row) {
    const std::vector<bool> before = duplicate_;
    findDuplicates();
    if (duplicate_ != before)
        emit dataChanged(index(0), index(rowCount() - 1));
    else
        emit dataChanged(index(row), index(row));
}

void PackListModel::findDuplicates() {
    duplicate_.assign(static_cast<std::size_t>(rowCount()), false);
    if (duplicate_.empty())
        return;
    for (const std::vector<std::size_t>& group : duplicateCaptions(packLevels(document_.pack())))
        for (std::size_t i : group)
            duplicate_[i] = true;
}

QString PackListModel::result(int row) const {
    const Level& level = document_.level(row);
    QStringList words;
    if (const PackChecker::Verdict* verdict =
            checker_.verdict(level.board, moveLimitRoundedDown(level.moveLimit)))
        words << PackChecker::text(*verdict);
    else
        words << QStringLiteral("Checking\u2026");
    if (examinePassword(level.password).verdict != PasswordVerdict::Ok)
        words << QStringLiteral("password refused");
    if (row < static_cast<int>(duplicate_.size()) && duplicate_[row])
        words << QStringLiteral("caption used twice");
    return words.join(QStringLiteral("; "));
}

namespace {

// A row shows this much of a caption; a longer one (a caption may run to megabytes) is cut
// before the text is laid out.
constexpr std::size_t kShownCaption = 200;

} // namespace

QVariant PackListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const Level& level = document_.level(row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1. %2\n%3")
            .arg(row + 1)
            .arg(QString::fromStdString(excerpt(level.caption, kShownCaption)), result(row));
    case Qt::DecorationRole: {
        const QString key = QString::fromStdString(level.board.key());
        if (QPixmap* cached = thumbnails_.object(key))
            return *cached;
        // In a grey frame, so that an empty board still shows its edge on the white list.
        auto* picture = new QPixmap(kThumbnailSize, kThumbnailSize);
        picture->fill(Qt::gray);
        QPainter(picture).drawImage(1, 1, boardPicture(level.board, 1));
        const QPixmap copy = *picture;
        thumbnails_.insert(key, picture);
        return copy;
    }
    case Qt::ToolTipRole: return QString::fromStdString(excerpt(level.caption, kShownCaption * 4));
    default: return {};
    }
}

Qt::ItemFlags PackListModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags base = QAbstractListModel::flags(index);
    return index.isValid() ? base | Qt::ItemIsDragEnabled : base | Qt::ItemIsDropEnabled;
}

QStringList PackListModel::mimeTypes() const {
    return {kRowType};
}

QMimeData* PackListModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(kRowType, QByteArray::number(indexes.first().row()));
    return data;
}

bool PackListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                 const QModelIndex& parent) {
    if (!data || action != Qt::MoveAction || !data->hasFormat(kRowType))
        return false;
    bool ok = false;
    const int from = data->data(kRowType).toInt(&ok);
    if (!ok || from < 0 || from >= rowCount())
        return false;
    // Dropped on a row: before it; in the space after the last row: at the end.
    int to = row >= 0 ? row : parent.isValid() ? parent.row() : rowCount();
    if (to > from)
        --to;
    document_.moveLevel(from, std::min(to, rowCount() - 1));
    // The document has moved the level; the view must not remove a row of its own.
    return false;
}

} // namespace quorvix
