// GridSession: the real window with a table open, and its grid driven as a
// user drives it: clicks, drags and keys on cells and headers (QTest), the
// context menus opened by a right-click and their items clicked, and waiting
// while the window's long work (filters, sort, find, copy, paste) runs in its
// slices. For the offscreen window tests.
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "app/qt/grid_commands.h"
#include "app/qt/sheet_model.h"
#include "app/qt/sheet_view.h"
#include "app/qt/slice_runner.h"
#include "tests/support/gui_window.h"
#include "tests/support/view_table.h"

namespace dnt::testing {

struct GridSession : GuiSession {
  qt::SheetView* grid = nullptr;
  qt::SheetModel* model = nullptr;
  qt::GridCommands* commands = nullptr;

  // Opens t.dnt made of these fields and records.
  GridSession(const std::vector<FieldSpec>& fields, const std::vector<RecordSpec>& records)
      : GridSession({{"t.dnt", tableBytes(fields, records)}}, "t.dnt") {}
  // A folder of these files, listed, with `opened` open.
  GridSession(const std::vector<std::pair<std::string, std::string>>& files, const std::string& opened)
      : GuiSession(files) {
    open(opened);
    grid = window.sheetView();
    model = window.sheetModel();
    commands = window.gridCommands();
    grid->setFocus();
    waitIdle();
  }

  // A cell by view row (from 1) and sheet column.
  QModelIndex index(int32_t viewRow, int32_t col) const { return model->index(viewRow - 1, col - 1); }
  QPoint centre(int32_t viewRow, int32_t col) const { return grid->visualRect(index(viewRow, col)).center(); }
  void click(int32_t viewRow, int32_t col, Qt::KeyboardModifiers m = Qt::NoModifier) {
    grid->scrollTo(index(viewRow, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, m, centre(viewRow, col));
  }
  // A press on one cell, a move to another with the button held, a release.
  void drag(GridPos from, GridPos to) {
    QWidget* vp = grid->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, centre(from.row, from.col));
    QMouseEvent move(QEvent::MouseMove, QPointF(centre(to.row, to.col)), vp->mapToGlobal(QPointF(centre(to.row, to.col))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, centre(to.row, to.col));
  }
  // A key to the widget with the focus. Without a window manager nothing
  // gives the window back its activation when a dialog closes: done here.
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    if (!QApplication::activeModalWidget() && !window.isActiveWindow()) {
      window.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, static_cast<Qt::Key>(k), m);
    QCoreApplication::processEvents();
  }

  // The records the grid shows, in its order.
  std::vector<int32_t> shown() const {
    std::vector<int32_t> out;
    for (int r = 0; r < model->rowCount(); ++r) out.push_back(model->record(r));
    return out;
  }
  CellRange selection() const { return grid->selectedRange(); }
  qsizetype selectionRanges() const { return grid->selectionModel()->selection().size(); }
  // The text of sheet cell (record, col) as the grid shows it.
  QString text(int32_t record, int32_t col) const { return QString::fromStdString(gbkToUtf8(ws.doc.cell(record, col).value_or(""))); }

  // A right-click on a cell or a column header: the menu that opens.
  QMenu* cellMenu(int32_t viewRow, int32_t col) {
    grid->scrollTo(index(viewRow, col));
    return contextMenu(grid->viewport(), centre(viewRow, col), "cellMenu");
  }
  QMenu* headerMenu(int32_t col, QHeaderView* header = nullptr) {
    if (!header) header = grid->horizontalHeader();
    const int x = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2;
    return contextMenu(header->viewport(), QPoint(x, header->height() / 2), "headerMenu");
  }
  QMenu* contextMenu(QWidget* where, QPoint pos, const char* name) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, where->mapToGlobal(pos));
    QApplication::sendEvent(where, &event);
    QMenu* menu = nullptr;
    (void)QTest::qWaitFor([&] {
      for (QMenu* m : grid->findChildren<QMenu*>(QString::fromUtf8(name)))
        if (m->isVisible()) menu = m;
      return menu != nullptr;
    }, 2000);
    return menu;
  }
  static QAction* item(QMenu* menu, const char* name) {
    for (QAction* a : menu->actions())
      if (a->objectName() == QString::fromUtf8(name)) return a;
    return nullptr;
  }
  // Clicks the menu's item as a user does; false when it is not there or off.
  bool choose(QMenu* menu, const char* name) {
    QAction* a = menu ? item(menu, name) : nullptr;
    if (!a || !a->isEnabled()) {
      if (menu) menu->close();
      return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
    QCoreApplication::processEvents();
    waitIdle();
    return true;
  }
};

}  // namespace dnt::testing
