// SheetModel: the grid 高级表格1 as a view of the workspace's sheet. Sheet row
// 0 is the horizontal header and sheet column 0 the vertical one, so model
// (i, j) is sheet (i + 1, j + 1). Texts are made from the sheet's GBK bytes
// when the view asks for them; nothing is stored per cell.
//
// The loader and the modification engine write the sheet directly; afterwards
// the window calls replace() (a load: one model reset) or refresh() (cells
// changed in bulk: one change over everything, or a reset if the shape
// changed) once; never one signal per cell.
#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <string>

#include "app/workspace.h"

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

  void replace();
  void refresh();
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
  std::function<bool(int32_t, int32_t)> tinted_;
  QColor tint_;
  int rows_ = 0, cols_ = 0;  // the shape the view was last told about
  mutable std::string scratch_;
};

}  // namespace dnt::qt
