// The grid's in-place editing: the check at commit, the editor that stays
// open when the cell refuses the text, and what the window asks of it (a
// commit before saving, no editing while the file search runs or a job
// writes the table). An edit of _RowID opens in the frozen column, which lies
// over the grid's own cell.
#include <QApplication>
#include <QLineEdit>
#include <QMetaProperty>
#include <QTimer>
#include <QToolTip>

#include "app/qt/frozen_column.h"
#include "app/qt/sheet_view.h"

namespace dnt::qt {

namespace {

QString editorText(const QWidget* editor) {
  if (const auto* line = qobject_cast<const QLineEdit*>(editor)) return line->text();
  return editor->metaObject()->userProperty().read(editor).toString();
}

}  // namespace

void SheetView::setEditingAllowed(bool allowed) {
  setEditTriggers(allowed ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
  if (frozen_) frozen_->setEditingAllowed(allowed);
}

void SheetView::setEditGate(std::function<bool()> gate) {
  editGate_ = gate;
  if (frozen_) frozen_->setEditGate(std::move(gate));
}

bool SheetView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // Only a trigger that would open an editor asks the gate (which may speak).
  const bool opens = trigger == AllEditTriggers || (editTriggers() & trigger);
  if (opens && index.isValid() && !indexWidget(index) && editGate_ && !editGate_()) return false;
  if (frozenWidth() && index.isValid() && index.column() == 0)
    return frozen_->editFor(index, trigger, event);
  const bool editing = QTableView::edit(index, trigger, event);
  if (editing && indexWidget(index)) editing_ = index;
  return editing;
}

void SheetView::commitData(QWidget* editor) {
  const QString reason = model_->editRefusal(editing_, editorText(editor));
  if (!reason.isEmpty()) {
    refused_ = editor;
    showRefusal(editor, reason);
    return;
  }
  refused_ = nullptr;
  editor->setToolTip(QString());
  QTableView::commitData(editor);
}

void SheetView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (editor == refused_ && hint != QAbstractItemDelegate::RevertModelCache) {
    refused_ = nullptr;
    // The editor stays. When the user moved to another cell of the grid,
    // the selection comes back to the editor's cell once that move is done;
    // focus given to another control stays there.
    QTimer::singleShot(0, this, [this, e = QPointer<QWidget>(editor)] {
      QWidget* focus = QApplication::focusWidget();
      if (!e || !editing_.isValid() || !focus || (focus != grid() && !grid()->isAncestorOf(focus))) return;
      setCurrentIndex(editing_);
      e->setFocus();
    });
    return;
  }
  refused_ = nullptr;
  QToolTip::hideText();
  editing_ = QPersistentModelIndex();
  QTableView::closeEditor(editor, hint);
}

bool SheetView::commitOpenEdit() {
  if (frozen_ && !frozen_->commitOpenEdit()) return false;
  QWidget* editor = editing_.isValid() ? indexWidget(editing_) : nullptr;
  if (!editor) return true;
  commitData(editor);
  if (refused_ == editor) {
    refused_ = nullptr;
    editor->setFocus();
    return false;
  }
  closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

void SheetView::showRefusal(QWidget* editor, const QString& reason) {
  editor->setToolTip(reason);
  QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())), reason, editor);
  emit editRefused(reason);
}

}  // namespace dnt::qt
