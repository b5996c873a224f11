// SheetView: the grid 高级表格1. A QTableView over SheetModel whose headers
// are the sheet's fixed row and column: column widths come from the sheet and
// go back to it when the user drags them, rows are the sheet's fixed height,
// the corner shows sheet cell (0, 0), grid lines are light grey on white. A
// cell whose text is cut shows it whole as a tooltip (SheetDelegate). The
// selection keeps its colour while another control of the window has the
// focus, so a found cell stays plainly marked beside the find bar.
//
// Selection is one rectangle (drag, Shift+click, Shift+arrows, Ctrl+A, a
// click on a column's header or a row's): Qt keeps it as a few ranges, never
// as anything per cell. Ctrl+Home and Ctrl+End scroll to the first and the
// last column as well as to the first and the last cell. _RowID stays at the left when the grid scrolls right
// (FrozenColumn, a twin view over the same model and selection); the grid
// treats the place it covers as _RowID's.
//
// In-place editing (sheet_view_edit.cpp): an edit the cell cannot take is
// refused when it is committed, by Enter, Tab, leaving the cell or
// commitOpenEdit(). The editor then stays open with the typed text and the
// reason shows beside it (a tooltip, and editRefused() for the status bar);
// Esc closes it and the cell keeps its old text.
#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>

#include "app/qt/sheet_model.h"
#include "view/grid_pos.h"

namespace dnt::qt {

class FrozenColumn;
class SheetDelegate;

class SheetView : public QTableView {
  Q_OBJECT
 public:
  SheetView(Workspace& ws, SheetModel* model, QWidget* parent);

  // Commits the open editor, if any, and closes it. False when the cell
  // refuses the text: the editor stays open and says why.
  bool commitOpenEdit();
  // Off: no editor opens (while the file search runs).
  void setEditingAllowed(bool allowed);
  bool editingAllowed() const { return editTriggers() != NoEditTriggers; }
  // Asked each time the user would open an editor; false keeps it shut (a
  // job is writing the table; the gate says so itself).
  void setEditGate(std::function<bool()> gate);
  // Selects the cell of sheet (row, col) and scrolls to it; row 0 selects
  // the column of that field. False when the view hides that record.
  bool showSheetCell(int32_t row, int32_t col);

  // Places in the view: view rows from 1, sheet columns.
  GridPos currentPos() const;  // {0, 0} when there is no current cell
  // The smallest rectangle holding the selection; the current cell when
  // nothing is selected; empty when neither.
  CellRange selectedRange() const;
  // Makes the cell current and the only one selected, and scrolls to it.
  void goToPos(GridPos pos, ScrollHint hint = EnsureVisible);
  // Selects the rectangle, its top-left cell current.
  void selectRange(const CellRange& range);
  // Scrolls to the first row and column (a table just opened).
  void showTopLeft();
  // _RowID is shown at least as wide as the widest of these texts needs (the
  // table's smallest and largest ids): wider than the sheet's width when
  // that would cut them. The sheet keeps its width; empty: the sheet's again.
  void fitRowIds(const QStringList& widest);
  // A band of height pixels under the header row, across the grid inside its
  // frame, for a bar (the find bar) to lie in: the rows start below it, and
  // the grid itself keeps its place and size. 0 takes it away.
  void setTopBand(int height);
  // Where the band lies, in the grid's coordinates; empty without one.
  QRect topBand() const;

  SheetModel* sheetModel() const { return model_; }
  SheetDelegate* sheetDelegate() const { return delegate_; }
  FrozenColumn* frozenColumn() const { return frozen_; }
  // The grid itself, also when asked of its frozen twin.
  SheetView* grid() { return host_ ? host_ : this; }

  // Under the frozen _RowID lies _RowID, whatever has scrolled there.
  QModelIndex indexAt(const QPoint& point) const override;
  // Cells left of the frozen _RowID's right edge are scrolled clear of it.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 signals:
  // A commit was refused; reason is the sentence shown beside the editor.
  void editRefused(const QString& reason);
  // Esc with no editor open: the window cancels the work it runs.
  void escapePressed();

 protected:
  // The frozen twin: no twin of its own, and it shares host's selection.
  SheetView(Workspace& ws, SheetModel* model, SheetView* host);
  // The headers watch a selection of their own that stays empty (again
  // after setSelectionModel, which hands them the view's).
  void keepHeadersOutOfTheSelection();

  void updateGeometries() override;
  // The selection and the current cell draw as the focused grid's while the
  // window is active, wherever its focus is (the find bar's text, a box).
  void initViewItemOption(QStyleOptionViewItem* option) const override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  void readWidths();
  void showRefusal(QWidget* editor, const QString& reason);
  // The width the frozen _RowID covers at the viewport's left (0: none).
  int frozenWidth() const;

  Workspace& ws_;
  SheetModel* model_;
  SheetView* host_ = nullptr;       // set in the frozen twin
  FrozenColumn* frozen_ = nullptr;  // set in the grid
  SheetDelegate* delegate_ = nullptr;
  QWidget* corner_ = nullptr;
  QItemSelectionModel* noSelection_ = nullptr;
  bool readingWidths_ = false;
  int leastIdWidth_ = 0;            // fitRowIds
  int topBand_ = 0;                 // setTopBand
  bool layingOut_ = false;          // in updateGeometries
  QPersistentModelIndex editing_;   // the cell of the open editor
  QPointer<QWidget> refused_;       // the editor whose last commit was refused
  std::function<bool()> editGate_;
};

}  // namespace dnt::qt
