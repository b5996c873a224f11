// SheetModel: the grid 高级表格1 as a view of the workspace's sheet through
// the row map of the view the user chose (filters, sort). Sheet row 0 is the
// horizontal header and sheet column 0 the vertical one; model row i shows
// record map->record(i + 1) and model column j sheet column j + 1. Texts are
// made from the sheet's GBK bytes when the view asks for them; nothing is
// stored per cell.
//
// The model holds the map it was last reset with, so its rows always agree
// with what the view was told, even while the workspace's view makes a new
// map. The loader and the modification engine write the sheet directly;
// afterwards the window calls replace() (a load, or a new map: one model
// reset) or refresh() (cells changed in bulk: one change over everything, or
// a reset if the shape changed) once; never one signal per cell. A column's
// header also marks a filter or sort by it (HeaderMarks), which only a new
// map changes.
#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <memory>
#include <string>

#include "app/qt/header_marks.h"
#include "app/workspace.h"
#include "view/grid_pos.h"

namespace dnt::qt {

class SheetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  SheetModel(Workspace& ws, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // Takes the workspace view's map and the sheet's shape: one reset.
  void replace();
  void refresh();
  // The map the rows follow.
  const std::shared_ptr<const RowMap>& map() const { return map_; }
  // The record (sheet row) a model row shows; 0 outside.
  int32_t record(int modelRow) const { return map_->record(modelRow + 1); }
  // The view's place of an index (view row, sheet column), and back; an
  // invalid index for a place outside the model.
  static GridPos posOf(const QModelIndex& index) { return {index.row() + 1, index.column() + 1}; }
  QModelIndex indexOf(GridPos pos) const { return index(pos.row - 1, pos.col - 1); }
  // The index showing sheet cell (record, col); invalid when the view hides
  // the record.
  QModelIndex indexOfRecord(int32_t record, int32_t col) const;
  // The text of sheet cell (0, 0), shown in the grid's corner.
  QString cornerText() const;
  // Why the cell at index cannot take text (the sentence to show beside its
  // editor); empty when it can.
  QString editRefusal(const QModelIndex& index, const QString& text) const;
  // The background of the cells for which tinted(record, sheet column) is
  // true (a comparison's differences); none when tinted is empty. Asked by
  // sheet position, so a tint stays with its record however rows are shown.
  void setTint(std::function<bool(int32_t, int32_t)> tinted, QColor colour);

 signals:
  // The shape changed or the whole sheet was replaced: widths need reading.
  void reshaped();

 private:
  QString cellText(int32_t row, int32_t col) const;

  Workspace& ws_;
  HeaderMarks marks_;
  std::function<bool(int32_t, int32_t)> tinted_;
  QColor tint_;
  std::shared_ptr<const RowMap> map_;
  int rows_ = 0, cols_ = 0;  // the shape the view was last told about
  mutable std::string scratch_;
};

}  // namespace dnt::qt
