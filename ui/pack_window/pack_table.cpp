// The pack window's table of levels, sorted by a header click in the view alone.
#include "pack_table.h"

#include "pack_list_model.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSortFilterProxyModel>

namespace quorvix {

PackTable::PackTable(PackListModel& model, QWidget* parent) : QTableView(parent), model_(model) {
    setObjectName(QStringLiteral("PackList"));
    setAccessibleName(QStringLiteral("Levels"));
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(&model_);
    proxy_->setSortRole(PackListModel::kSortRole);
    proxy_->setSortLocaleAware(true);
    setModel(proxy_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setShowGrid(false);
    setAlternatingRowColors(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicator(PackListModel::Number, Qt::AscendingOrder);
    setSortingEnabled(true);
    followZoom();

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now) {
                if (now.isValid())
                    emit levelChosen(proxy_->mapToSource(now).row());
            });
    // A new order on screen keeps the current row in view.
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, [this] {
        if (currentIndex().isValid())
            scrollToRow(currentIndex());
    });
}

void PackTable::followZoom() {
    const int picture = model_.thumbnailSize();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(picture + 2);
    setIconSize(QSize(picture, picture));
    const QFontMetrics metrics(font());
    const int pad = 2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 8;
    auto width = [&](const char* sample) {
        return metrics.horizontalAdvance(QLatin1String(sample)) + pad;
    };
    setColumnWidth(PackListModel::Number, width("0000"));
    setColumnWidth(PackListModel::Picture, picture + 8);
    setColumnWidth(PackListModel::Caption, width("Level10_00xx"));
    setColumnWidth(PackListModel::Moves, width("Checking\u2026x"));
    setColumnWidth(PackListModel::Max, width("Max"));
    setColumnWidth(PackListModel::Solutions, width("Solutions"));
    setColumnWidth(PackListModel::Effort, width("10,000,000"));
    setColumnWidth(PackListModel::Traps, width("10 traps, 3 forced steps"));
    // Twelve rows under the header, without scrolling.
    setMinimumHeight(horizontalHeader()->sizeHint().height() + kRowsShown * (picture + 2) +
                     2 * frameWidth() + 2);
}

int PackTable::currentLevel() const {
    const QModelIndex at = currentIndex();
    return at.isValid() ? proxy_->mapToSource(at).row() : -1;
}

void PackTable::showLevel(int level) {
    if (level < 0 || level >= model_.rowCount())
        return;
    const QModelIndex want = proxy_->mapFromSource(model_.index(level, PackListModel::Caption));
    if (currentIndex().row() != want.row() || !currentIndex().isValid())
        setCurrentIndex(want);
    scrollToRow(want);
}

void PackTable::scrollToRow(const QModelIndex& index) {
    const int across = horizontalScrollBar()->value();
    scrollTo(index);
    horizontalScrollBar()->setValue(across);
}

int PackTable::wantedWidth() const {
    int columns = 0;
    for (int c = 0; c + 1 < model_.columnCount(); ++c)
        columns += columnWidth(c);
    const QFontMetrics metrics(font());
    columns += metrics.horizontalAdvance(QStringLiteral("no blocks at all; caption also used"));
    return columns + verticalScrollBar()->sizeHint().width() + 2 * frameWidth() +
           (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
}

std::vector<int> PackTable::levelsOnScreen() const {
    std::vector<int> levels;
    const int rows = proxy_->rowCount();
    if (rows == 0)
        return levels;
    int top = rowAt(0), bottom = rowAt(viewport()->height() - 1);
    if (top < 0)
        return levels;
    if (bottom < 0)
        bottom = rows - 1;
    for (int row = top; row <= bottom; ++row)
        levels.push_back(proxy_->mapToSource(proxy_->index(row, 0)).row());
    return levels;
}

} // namespace quorvix
