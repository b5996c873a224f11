// FrozenColumn: _RowID kept at the grid's left while the grid scrolls right,
// the way a spreadsheet freezes a column. A second view over the grid's model
// and selection model that shows column 0 alone, laid over the left edge of
// the grid's cells (right of the row header, below nothing: its own header
// shows "_RowID" over the grid's) and scrolled up and down in step with the
// grid, both ways.
//
// It is a SheetView too, so it draws, edits (with the same refusals beside
// the editor) and shows tooltips as the grid does. The mouse on its cells is
// the grid's: presses, drags, double-clicks and the wheel go to the grid's
// cells at the same place, where the grid finds _RowID, so selecting and
// Shift+click work across both as on one grid, and the keys stay with the
// grid. Dragging its header's edge sets _RowID's width in the sheet and in
// the grid; it is as wide as the grid's _RowID, which is never narrower than
// the table's widest id needs (SheetView::fitRowIds).
#pragma once

#include "app/qt/sheet_view.h"

namespace dnt::qt {

class FrozenColumn : public SheetView {
  Q_OBJECT
 public:
  FrozenColumn(Workspace& ws, SheetModel* model, SheetView* grid);

  // Lays it over the grid again: after a resize, a new width of _RowID or of
  // the row header, a new header height, a new table.
  void place();
  // Opens an editor on the grid's _RowID cell here, where the user sees it.
  bool editFor(const QModelIndex& index, EditTrigger trigger, QEvent* event) { return edit(index, trigger, event); }

 protected:
  bool viewportEvent(QEvent* event) override;

 private:
  void hideOtherColumns();

  SheetView* grid_;
};

}  // namespace dnt::qt
