// SheetView: the grid 高级表格1. A QTableView over SheetModel whose headers
// are the sheet's fixed row and column: column widths come from the sheet and
// go back to it when the user drags them, rows are the sheet's fixed height,
// the corner shows sheet cell (0, 0), grid lines are light grey on white.
#pragma once

#include <QTableView>

#include "app/qt/sheet_model.h"

namespace dnt::qt {

class SheetView : public QTableView {
  Q_OBJECT
 public:
  SheetView(Workspace& ws, SheetModel* model, QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void readWidths();

  Workspace& ws_;
  SheetModel* model_;
  QWidget* corner_ = nullptr;
  bool readingWidths_ = false;
};

}  // namespace dnt::qt
