// The pack window's table of levels, sorted by a header click in the view alone.
#pragma once

#include <QTableView>

#include <vector>

class QSortFilterProxyModel;

namespace quorvix {

class PackListModel;

// The levels of a pack as a table over PackListModel. A header click sorts the rows on screen
// by that column (the "#" column gives back the pack's order); the pack itself keeps its order.
// Rows are as high as the pictures at the model's zoom; at zoom 1 at least twelve fit.
class PackTable : public QTableView {
    Q_OBJECT
  public:
    static constexpr int kRowsShown = 12;

    explicit PackTable(PackListModel& model, QWidget* parent = nullptr);

    PackListModel& levels() const { return model_; }
    QSortFilterProxyModel* sorted() const { return proxy_; }

    // The level (its place in the pack) of the current row, -1 for none.
    int currentLevel() const;
    // Makes the row of this level current and scrolls it into view.
    void showLevel(int level);
    // The levels whose rows are on screen, top to bottom.
    std::vector<int> levelsOnScreen() const;
    // The row height and column widths for the model's zoom.
    void followZoom();
    // As wide as every column needs at this zoom, a short problem included, without scrolling.
    int wantedWidth() const;

  signals:
    // The author chose another row.
    void levelChosen(int level);

  private:
    // Scrolls the row of this index into view, the columns left where the author put them.
    void scrollToRow(const QModelIndex& index);

    PackListModel& model_;
    QSortFilterProxyModel* proxy_;
};

} // namespace quorvix
