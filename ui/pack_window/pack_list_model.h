// The pack's levels as a table model: pictures, captions, check results and problems.
#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QPixmap>
#include <QTimer>

#include <string>
#include <vector>

namespace quorvix {

class PackChecker;
class PackDocument;

// The rows of the pack window, one a level in pack order: its number, a small picture of its
// board drawn when its row first shows, its caption, what the check found (shortest moves, Max,
// how many shortest solutions, the states the proof stored, the traps along the solution) and
// its problems in the words quorvix-check uses. Rows are dragged to reorder the pack. A row
// with a problem carries an icon and a tinted background, the whole text in its tooltip and
// accessible description.
class PackListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Number, Picture, Caption, Moves, Max, Solutions, Effort, Traps, Problems };
    static constexpr int kColumns = Problems + 1;
    // The value a header click sorts a column by.
    static constexpr int kSortRole = Qt::UserRole;
    // The pictures' side at zoom 1: 4 pixels a cell, in a frame of one pixel. At zoom 2 the
    // tile designs show at their size, 8 pixels a cell.
    static constexpr int kThumbnailSize = 34;

    PackListModel(PackDocument& document, PackChecker& checker, QObject* parent = nullptr);

    // The zoom of the pictures (1 or more) and the side they have at it, which the rows'
    // height follows.
    void setZoom(int zoom);
    int zoom() const { return zoom_; }
    int thumbnailSize() const { return thumbnailSize(zoom_); }
    static int thumbnailSize(int zoom) { return 2 + (kThumbnailSize - 2) * zoom; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // The check's words for a row ("Clears in 2 of 4", "Checking…") then its problems, as the
    // row's summary reads.
    QString result(int row) const;
    // The row's problems, joined by "; ", empty for none.
    QString problems(int row) const;
    int problemCount(int row) const;

  private:
    void reset();
    void levelChanged(int row);
    void findProblems();
    void checksArrived();
    QVariant display(int row, int column) const;
    QVariant sortKey(int row, int column) const;
    QPixmap thumbnail(int row) const;

    PackDocument& document_;
    PackChecker& checker_;
    int zoom_ = 1;
    std::vector<std::vector<std::string>> problems_;
    QTimer checksShown_;                          // answers arriving in a burst are shown together
    mutable QCache<QString, QPixmap> thumbnails_; // by board, so a moved level keeps its own
};

} // namespace quorvix
