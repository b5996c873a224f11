// GridMenus: the grid's context menus, a cell's (right-click on a cell of the
// grid or of the frozen _RowID, on a row's header, or the menu key), a
// column header's, and the table's (right-click below the last row, or
// anywhere in a view with no rows: the commands that need no cell). Each
// menu is made afresh when it opens, from sections that parts of the window
// add: the grid's own commands first, then whatever else asks for a place
// (each section after a separator), so a new command joins the menu without
// this file changing. A right-click outside the selection selects the cell
// first, as spreadsheets do; one below the rows leaves the selection be.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

#include "view/grid_pos.h"

class QAbstractItemView;
class QHeaderView;
class QMenu;
class QPoint;
class QWidget;

namespace dnt::qt {

class SheetView;

class GridMenus : public QObject {
  Q_OBJECT
 public:
  // Adds a cell's section: the menu and the cell (view row, sheet column).
  using CellSection = std::function<void(QMenu& menu, GridPos cell)>;
  // Adds a header's section: the menu and the sheet column.
  using HeaderSection = std::function<void(QMenu& menu, int32_t column)>;
  // Adds a section of the table's menu.
  using TableSection = std::function<void(QMenu& menu)>;

  explicit GridMenus(SheetView* grid);

  void addCellSection(CellSection section) { cellSections_.push_back(std::move(section)); }
  void addHeaderSection(HeaderSection section) { headerSections_.push_back(std::move(section)); }
  void addTableSection(TableSection section) { tableSections_.push_back(std::move(section)); }

  // The menus as they open (object names "cellMenu", "headerMenu" and
  // "tableMenu"), owned by parent, deleted when closed.
  QMenu* cellMenu(GridPos cell, QWidget* parent) const;
  QMenu* headerMenu(int32_t column, QWidget* parent) const;
  QMenu* tableMenu(QWidget* parent) const;

 private:
  void onCellRequest(QAbstractItemView* view, const QPoint& pos);
  void onHeaderRequest(QHeaderView* header, const QPoint& pos);
  void onRowHeaderRequest(QHeaderView* header, const QPoint& pos);

  SheetView* grid_;
  std::vector<CellSection> cellSections_;
  std::vector<HeaderSection> headerSections_;
  std::vector<TableSection> tableSections_;
};

}  // namespace dnt::qt
