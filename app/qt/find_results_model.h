// FindResultsModel: the find window's results as a two-level tree, a group
// per table (per table and field for references) holding its hits, one row
// each: table, _RowID, record number, field and the cell's text. Hits arrive
// in batches while the search runs and are appended (rows inserted, never a
// reset), so the view keeps its place. A group's line (name, counts, notes)
// is read from the search as it stands, so counts past the listed hits are
// still right. Tables not searched or searched in part, and those whose hits
// all came past the limit, get a group of their own once they are done.
//
// Column 4 of a hit carries the text before, in and after the hit
// (kHitPartsRole) for the delegate that marks it.
#pragma once

#include <QAbstractItemModel>
#include <QStyledItemDelegate>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "app/folder_find.h"

namespace dnt::qt {

class FindResultsModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum Column { TableColumn, RowIdColumn, RecordColumn, FieldColumn, TextColumn, kColumns };
  static constexpr int kHitPartsRole = Qt::UserRole + 1;

  explicit FindResultsModel(QObject* parent) : QAbstractItemModel(parent) {}

  // A new search (null: none); the list empties.
  void setFind(const FolderFind* find);
  // The hits just taken from the search, and the tables done so far.
  void append(std::vector<FolderHit> hits);
  // The group lines' counts and notes changed.
  void refreshGroups();

  // The hit a row shows; null for a group's row.
  const FolderHit* hit(const QModelIndex& index) const;
  int groupCount() const { return static_cast<int>(order_.size()); }
  // The field name of the group in this row, "" for a table's group (GBK).
  std::string groupField(int row) const;
  // Hits listed, in all.
  size_t listed() const { return listed_; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Group {
    int32_t table = 0, column = 0;  // column 0: the table's group
    std::vector<FolderHit> hits;
  };
  // The group's row, made (in its table's field order) when it is new.
  int groupOf(int32_t table, int32_t column);
  const Group& groupAt(int row) const { return groups_[static_cast<size_t>(order_[static_cast<size_t>(row)])]; }
  // Groups for the tables done, before table `before` (-1: all done).
  void addNotedTables(int32_t before);

  const FolderFind* find_ = nullptr;
  // Groups keep their place in groups_ (a hit row's index names its group
  // by it); order_ holds them by row, rowOf_ the way back.
  std::vector<Group> groups_;
  std::vector<int> order_, rowOf_;
  std::map<std::pair<int32_t, int32_t>, int> groupIndex_;  // (table, column) -> place in groups_
  size_t tablesNoted_ = 0;  // tables looked at for a group of their own
  size_t listed_ = 0;
};

// Draws a hit's cell text with the hit in bold.
class HitDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace dnt::qt
