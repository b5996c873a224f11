#include "app/qt/grid_menus.h"

#include <QHeaderView>
#include <QMenu>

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

void GridMenus::onCellRequest(QAbstractItemView* view, const QPoint& pos) {
  // The menu key gives a point that may lie on no cell: the current one.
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
