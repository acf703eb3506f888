// The pack's levels as a list model: pictures, captions and check results.
#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>

#include <vector>

namespace quorvix {

class PackChecker;
class PackDocument;

// The rows of the pack window: each level's number, caption and check result, with a small
// picture of its board drawn when its row first shows. Rows are dragged to reorder the pack.
class PackListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    // 8 pixels a cell, the tile designs at their size, in a frame of one pixel.
    static constexpr int kThumbnailSize = 66;

    PackListModel(PackDocument& document, PackChecker& checker, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // The result words of a row: the check, then "password refused" and "caption used twice".
    QString result(int row) const;

  private:
    void reset();
    void levelChanged(int row);
    void findDuplicates();

    PackDocument& document_;
    PackChecker& checker_;
    std::vector<bool> duplicate_;
    mutable QCache<QString, QPixmap> thumbnails_; // by board, so a moved level keeps its own
};

} // namespace quorvix
