// SheetView: the grid 高级表格1. A QTableView over SheetModel whose headers
// are the sheet's fixed row and column: column widths come from the sheet and
// go back to it when the user drags them, rows are the sheet's fixed height,
// the corner shows sheet cell (0, 0), grid lines are light grey on white. A
// cell whose text is cut shows it whole as a tooltip (SheetDelegate).
//
// In-place editing (sheet_view_edit.cpp): an edit the cell cannot take is
// refused when it is committed, by Enter, Tab, leaving the cell or
// commitOpenEdit(). The editor then stays open with the typed text and the
// reason shows beside it (a tooltip, and editRefused() for the status bar);
// Esc closes it and the cell keeps its old text.
#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include "app/qt/sheet_model.h"

namespace dnt::qt {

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
  // Selects the cell of sheet (row, col) and scrolls to it; row 0 selects
  // the column of that field.
  void showSheetCell(int32_t row, int32_t col);
  SheetDelegate* sheetDelegate() const { return delegate_; }

 signals:
  // A commit was refused; reason is the sentence shown beside the editor.
  void editRefused(const QString& reason);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  void readWidths();
  void showRefusal(QWidget* editor, const QString& reason);

  Workspace& ws_;
  SheetModel* model_;
  SheetDelegate* delegate_ = nullptr;
  QWidget* corner_ = nullptr;
  bool readingWidths_ = false;
  QPersistentModelIndex editing_;   // the cell of the open editor
  QPointer<QWidget> refused_;       // the editor whose last commit was refused
};

}  // namespace dnt::qt
