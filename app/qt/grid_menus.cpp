#include "app/qt/grid_menus.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>

#include "app/qt/frozen_column.h"
#include "app/qt/sheet_view.h"

namespace dnt::qt {

GridMenus::GridMenus(SheetView* grid) : QObject(grid), grid_(grid) {
  for (SheetView* view : {grid, static_cast<SheetView*>(grid->frozenColumn())}) {
    if (!view) continue;
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& pos) { onCellRequest(view, pos); });
    QHeaderView* header = view->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this,
            [this, header](const QPoint& pos) { onHeaderRequest(header, pos); });
  }
  QHeaderView* rows = grid->verticalHeader();
  rows->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(rows, &QWidget::customContextMenuRequested, this,
          [this, rows](const QPoint& pos) { onRowHeaderRequest(rows, pos); });
}

QMenu* GridMenus::cellMenu(GridPos cell, QWidget* parent) const {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("cellMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const CellSection& section : cellSections_) {
    if (!menu->isEmpty()) menu->addSeparator();
    section(*menu, cell);
  }
  return menu;
}

QMenu* GridMenus::headerMenu(int32_t column, QWidget* parent) const {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("headerMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const HeaderSection& section : headerSections_) {
    if (!menu->isEmpty()) menu->addSeparator();
    section(*menu, column);
  }
  return menu;
}

QMenu* GridMenus::tableMenu(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("tableMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const TableSection& section : tableSections_) {
    if (!menu->isEmpty()) menu->addSeparator();
    section(*menu);
  }
  return menu;
}

void GridMenus::onCellRequest(QAbstractItemView* view, const QPoint& pos) {
  // Below the last row (or in a view without rows) there is no record to
  // act on, only the table. The menu key gives the current cell's point,
  // which lies on a row whenever there is a current cell.
  const auto* table = qobject_cast<const QTableView*>(view);
  if (table && table->rowAt(pos.y()) < 0) {
    tableMenu(grid_)->popup(view->viewport()->mapToGlobal(pos));
    return;
  }
  // Right of the last column: the current cell.
  QModelIndex index = view->indexAt(pos);
  QPoint at = view->viewport()->mapToGlobal(pos);
  if (!index.isValid()) {
    index = grid_->currentIndex();
    if (!index.isValid()) return;
    at = grid_->viewport()->mapToGlobal(grid_->visualRect(index).center());
  }
  if (!grid_->selectionModel()->isSelected(index)) grid_->setCurrentIndex(index);
  cellMenu(SheetModel::posOf(index), grid_)->popup(at);
}

void GridMenus::onRowHeaderRequest(QHeaderView* header, const QPoint& pos) {
  // A row's header stands for its record: the row is selected unless it is
  // in the selection already, and the menu is its cells'.
  const int row = header->logicalIndexAt(pos);
  if (row < 0) return;
  const QModelIndex current = grid_->currentIndex();
  const int col = current.isValid() ? current.column() : 0;
  if (!grid_->selectionModel()->isRowSelected(row, QModelIndex())) grid_->selectRow(row);
  cellMenu({row + 1, col + 1}, grid_)->popup(header->mapToGlobal(pos));
}

void GridMenus::onHeaderRequest(QHeaderView* header, const QPoint& pos) {
  const int section = header->logicalIndexAt(pos);
  if (section < 0) return;
  headerMenu(section + 1, grid_)->popup(header->mapToGlobal(pos));
}

}  // namespace dnt::qt
