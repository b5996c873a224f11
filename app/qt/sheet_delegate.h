// SheetDelegate: the grid's cells as Qt's standard delegate draws and edits
// them, plus one thing it lacks: a cell whose text does not fit its column
// shows the whole text as a tooltip (and one that fits shows none).
#pragma once

#include <QStyledItemDelegate>

namespace dnt::qt {

class SheetDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Whether the cell's text is wider than the room the cell gives it.
  bool textIsCut(const QAbstractItemView* view, const QModelIndex& index) const;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

}  // namespace dnt::qt
