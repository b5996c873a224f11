// Filters and sort in the real window, reached through the context menus: a
// column header's (sort ascending, descending, file order; filter by a
// condition in a small dialog; select the column; fit its width) and a
// cell's (only the rows equal to this value; clear the filters). The status
// bar says how many rows show; the current record stays in sight; edits,
// runs and undo reach the right records and keep the rows where they are;
// K_修改 asks first while a filter is on; the saved file keeps file order.
#include <QComboBox>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolTip>

#include <gtest/gtest.h>

#include "app/qt/filter_dialog.h"
#include "app/qt/frozen_column.h"
#include "tests/support/grid_driver.h"

namespace dnt::qt {
namespace {

using testing::GridSession;

// _RowID, Name (text), HP (integer), Rate (single).
const std::vector<testing::FieldSpec> kFields = {{"Name", 1}, {"HP", 3}, {"Rate", 5}};
const std::vector<testing::RecordSpec> kRecords = {
    {11, {"sword", "30", "0.5"}}, {12, {"bow", "10", "1.5"}}, {13, {"axe", "20", "2.5"}},
    {14, {"bow", "40", "3.5"}},   {15, {"staff", "10", "4.5"}},
};

QString rowsShown(GridSession& s) {
  QLabel* l = s.control<QLabel>("rowsShown");
  return l->isVisible() ? l->text() : QString();
}

TEST(ViewMenus, TheHeaderMenuSortsAndGivesFileOrderBack) {
  GridSession s(kFields, kRecords);
  ASSERT_TRUE(s.choose(s.headerMenu(3), "sortDescending"));
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{4, 1, 3, 2, 5})) << "HP by value, equal ones in file order";
  ASSERT_TRUE(s.choose(s.headerMenu(2), "sortAscending"));
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{3, 2, 4, 5, 1})) << "texts by their bytes";
  // _RowID's header is the frozen column's.
  ASSERT_TRUE(s.choose(s.headerMenu(1, s.grid->frozenColumn()->horizontalHeader()), "sortDescending"));
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{5, 4, 3, 2, 1}));
  ASSERT_TRUE(s.choose(s.headerMenu(4), "fileOrder"));
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(s.choose(s.headerMenu(4), "fileOrder")) << "offered only while sorted";
  EXPECT_EQ(rowsShown(s), QString()) << "a sort alone hides nothing";
}

TEST(ViewMenus, AConditionFromTheHeaderMenuFiltersAndThePanesKeepTheirTexts) {
  GridSession s(kFields, kRecords);
  std::vector<std::string> panes;
  for (int32_t i = 0; i < 5; ++i) panes.push_back(s.window.statusPane(i));
  ASSERT_TRUE(s.choose(s.headerMenu(3), "filterByCondition"));
  auto* dialog = s.control<FilterDialog>("filterDialog");
  ASSERT_TRUE(dialog->isVisible());
  auto* op = s.control<QComboBox>("filterOp");
  QStringList ops;
  for (int i = 0; i < op->count(); ++i) ops << op->itemText(i);
  EXPECT_EQ(ops.join('|'), QString::fromUtf8("等于|大于|小于|不等于"));
  op->setCurrentIndex(1);
  // Not a number: refused in the dialog.
  auto* value = s.control<QLineEdit>("filterValue");
  value->setText("abc");
  QTest::keyClick(value, Qt::Key_Return);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(s.control<QLabel>("filterProblem")->text(), QString::fromUtf8("这一列按数值比较，请输入一个数字。"));
  value->setText("15");
  QTest::keyClick(value, Qt::Key_Return);
  s.waitIdle();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{1, 3, 4}));
  EXPECT_EQ(rowsShown(s), QString::fromUtf8("显示 3 / 共 5 行"));
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(s.window.statusPane(i), panes[static_cast<size_t>(i)]);

  // A second column's filter adds to the first; a text column offers its own operators.
  ASSERT_TRUE(s.choose(s.headerMenu(2), "filterByCondition"));
  ops.clear();
  for (int i = 0; i < op->count(); ++i) ops << op->itemText(i);
  EXPECT_EQ(ops.join('|'), QString::fromUtf8("等于|不等于|包含"));
  op->setCurrentIndex(2);
  value->setText("o");
  QTest::keyClick(value, Qt::Key_Return);
  s.waitIdle();
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{1, 4})) << "sword and bow, HP over 15";
  EXPECT_EQ(rowsShown(s), QString::fromUtf8("显示 2 / 共 5 行"));

  // Clearing one column's filter from its header menu.
  ASSERT_TRUE(s.choose(s.headerMenu(3), "clearColumnFilter"));
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{1, 2, 4})) << "Name holds o";
  ASSERT_TRUE(s.choose(s.headerMenu(3), "clearFilters"));
  EXPECT_EQ(s.shown().size(), 5u);
  EXPECT_EQ(rowsShown(s), QString());
}

TEST(ViewMenus, OnlyThisValueAndClearingKeepTheCurrentRecordInSight) {
  GridSession s(kFields, kRecords);
  ASSERT_TRUE(s.choose(s.cellMenu(2, 2), "filterByValue"));  // Name = bow
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(s.model->record(s.grid->currentPos().row - 1), 2) << "the record right-clicked stays current";
  s.click(2, 3);  // record 4
  ASSERT_TRUE(s.choose(s.cellMenu(2, 3), "clearFilters"));
  EXPECT_EQ(s.shown().size(), 5u);
  EXPECT_EQ(s.grid->currentPos(), (GridPos{4, 3}));
  EXPECT_TRUE(s.grid->viewport()->rect().intersects(s.grid->visualRect(s.index(4, 3))));
  // A number column compares numbers: 10 is 10.0.
  ASSERT_TRUE(s.choose(s.cellMenu(2, 3), "filterByValue"));
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{2, 5}));
}

TEST(ViewMenus, EditsRunsAndUndoReachTheRightRecordsAndKeepTheRows) {
  GridSession s(kFields, kRecords);
  s.commands->filterBy(3, {FilterOp::Greater, "15"});
  s.commands->sortBy(3, SortDirection::Ascending);
  s.waitIdle();
  ASSERT_EQ(s.shown(), (std::vector<int32_t>{3, 1, 4}));

  // An in-place edit in view row 2 is record 1's.
  s.click(2, 3);
  s.key(Qt::Key_F2);
  auto* editor = s.grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("5");
  s.key(Qt::Key_Return);
  EXPECT_EQ(s.ws.doc.cell(1, 3), "5");
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{3, 1, 4})) << "no longer over 15, still shown until applied again";

  // K_修改 asks first; 取消 changes nothing.
  s.control<QComboBox>("K_字段列表")->setCurrentIndex(1);  // HP
  s.control<QComboBox>("K_运算组合框")->setCurrentIndex(4);  // 定值
  s.control<QLineEdit>("K_运算系数")->setText("7");
  s.window.choices = {2};
  QTest::mouseClick(s.control<QPushButton>("K_修改"), Qt::LeftButton);
  ASSERT_EQ(s.window.questions.size(), 1u);
  EXPECT_EQ(s.window.questions[0].rfind("筛选中|表格正在筛选，只显示了 3 / 共 5 行。", 0), 0u) << s.window.questions[0];
  EXPECT_EQ(s.ws.doc.cell(2, 3), "10");
  // 修改全部 5 行: every row of the table, the hidden ones too.
  s.window.choices = {1};
  QTest::mouseClick(s.control<QPushButton>("K_修改"), Qt::LeftButton);
  for (int32_t r = 1; r <= 5; ++r) EXPECT_EQ(s.ws.doc.cell(r, 3), "7") << r;
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{3, 1, 4}));

  s.key(Qt::Key_Z, Qt::ControlModifier);
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s.ws.doc.cell(1, 3), "30");
  EXPECT_EQ(s.index(2, 3).data().toString(), "30") << "the grid shows record 1 in row 2 still";

  // Saving writes file order, whatever the view shows.
  s.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(s.waitIdle());
  std::string saved;
  for (const std::string& n : dnt_test::entriesOf(s.programDir.path()))
    if (n.rfind("t_temp_", 0) == 0) saved = dnt_test::readFile(s.programDir / n);
  EXPECT_EQ(saved, testing::tableBytes(kFields, kRecords));
}

TEST(ViewMenus, SelectColumnAndFitWidth) {
  GridSession s(kFields, {{1, {"a rather long name that needs room", "1", "1"}}, {2, {"b", "2", "2"}}});
  ASSERT_TRUE(s.choose(s.headerMenu(3), "selectColumn"));
  EXPECT_EQ(s.selection(), (CellRange{1, 3, 2, 3}));
  const int before = s.grid->columnWidth(1);
  ASSERT_TRUE(s.choose(s.headerMenu(2), "fitWidth"));
  EXPECT_GT(s.grid->columnWidth(1), before);
  EXPECT_EQ(s.ws.doc.columnWidth(2), s.grid->columnWidth(1)) << "the width goes to the sheet";
}

// Below the last row, and anywhere in a view without rows, a right-click
// opens the table's menu: the cell menu's own commands that need no cell.
TEST(ViewMenus, BelowTheRowsTheMenuHoldsTheCommandsThatNeedNoCell) {
  GridSession s(kFields, kRecords);
  s.click(2, 3);
  const int belowRows = s.grid->rowViewportPosition(4) + s.grid->rowHeight(4) + 10;
  ASSERT_LT(belowRows, s.grid->viewport()->height());
  auto items = [](QMenu* menu) {
    QStringList names;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) names << a->objectName() + "=" + a->text();
    return names;
  };
  QMenu* cells = s.cellMenu(2, 3);
  ASSERT_NE(cells, nullptr);
  const QStringList cellItems = items(cells);
  std::vector<QAction*> cellActions;
  for (const char* name : {"paste", "find", "goTo", "clearFilters"}) cellActions.push_back(s.item(cells, name));
  cells->close();

  for (QWidget* where : {s.grid->viewport(), s.grid->frozenColumn()->viewport()}) {
    QMenu* menu = s.contextMenu(where, QPoint(where->width() / 2, belowRows), "tableMenu");
    ASSERT_NE(menu, nullptr);
    const QStringList names = items(menu);
    EXPECT_EQ(names, (QStringList{"paste=粘贴(&P)", "find=查找(&F)…", "goTo=转到(&G)…", "clearFilters=清除筛选(&E)"}));
    for (const QString& n : names) EXPECT_TRUE(cellItems.contains(n)) << n.toStdString() << ": as the cell's menu words it";
    int i = 0;
    for (const char* name : {"paste", "find", "goTo", "clearFilters"})
      EXPECT_EQ(s.item(menu, name), cellActions[static_cast<size_t>(i++)]) << name << ": the cell menu's own action";
    EXPECT_FALSE(s.item(menu, "clearFilters")->isEnabled()) << "no filter to clear";
    menu->close();
    EXPECT_EQ(s.selection(), (CellRange{2, 3, 2, 3})) << "the selection stays";
  }
  ASSERT_TRUE(s.choose(s.contextMenu(s.grid->viewport(), QPoint(20, belowRows), "tableMenu"), "find"));
  EXPECT_TRUE(s.control<QWidget>("findBar")->isVisible());

  // The menu key on the last row opens that cell's menu: the point it gives
  // is the current cell's, as the window system asks the grid for it.
  s.click(5, 3);
  const QPoint keyPoint = s.grid->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, keyPoint, s.grid->mapToGlobal(keyPoint));
  QApplication::sendEvent(s.grid, &menuKey);
  QMenu* opened = nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    for (QMenu* m : s.grid->findChildren<QMenu*>())
      if (m->isVisible()) opened = m;
    return opened != nullptr;
  }, 2000));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->objectName(), "cellMenu");
  opened->close();

  // A filter that leaves no row: the menu is there wherever the user clicks,
  // and clears the filter.
  s.commands->filterBy(3, {FilterOp::Greater, "100"});
  s.waitIdle();
  ASSERT_EQ(s.model->rowCount(), 0);
  ASSERT_TRUE(s.choose(s.contextMenu(s.grid->viewport(), QPoint(40, 10), "tableMenu"), "clearFilters"));
  EXPECT_EQ(s.shown().size(), 5u);
}

// A filtered column's header and the sorted column's show a mark beside the
// field's name, which stays as it was; the header's tooltip says what the
// mark stands for.
TEST(ViewMenus, AFilteredOrSortedColumnsHeaderIsMarkedAndTellsItsCondition) {
  GridSession s(kFields, kRecords);
  auto header = [&](int32_t col, int role) { return s.model->headerData(col - 1, Qt::Horizontal, role); };
  auto tip = [&](int32_t col) { return header(col, Qt::ToolTipRole).toString(); };
  for (int32_t col = 1; col <= 4; ++col) {
    EXPECT_FALSE(header(col, Qt::DecorationRole).isValid()) << col;
    EXPECT_FALSE(header(col, Qt::ToolTipRole).isValid()) << col;
  }

  ASSERT_TRUE(s.choose(s.headerMenu(3), "filterByCondition"));
  s.control<QComboBox>("filterOp")->setCurrentIndex(1);  // 大于
  auto* value = s.control<QLineEdit>("filterValue");
  value->setText("15");
  QTest::keyClick(value, Qt::Key_Return);
  s.waitIdle();
  ASSERT_TRUE(s.choose(s.headerMenu(2), "sortDescending"));
  EXPECT_EQ(tip(3), QString::fromUtf8("筛选：HP 大于 15"));
  EXPECT_EQ(tip(2), QString::fromUtf8("排序：降序排序"));
  EXPECT_FALSE(header(4, Qt::DecorationRole).isValid());
  for (int32_t col : {2, 3}) EXPECT_FALSE(header(col, Qt::DecorationRole).value<QIcon>().isNull()) << col;
  EXPECT_EQ(header(3, Qt::DisplayRole).toString(), "HP") << "the name stays";
  EXPECT_EQ(header(2, Qt::DisplayRole).toString(), "Name");
  const QImage funnel = header(3, Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
  const QImage arrow = header(2, Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
  EXPECT_NE(funnel, arrow);

  // Both on one column (a text filter whose value is empty), and the other
  // way round: the arrow turns.
  s.commands->filterBy(2, {FilterOp::NotEqual, ""});
  ASSERT_TRUE(s.choose(s.headerMenu(2), "sortAscending"));
  EXPECT_EQ(tip(2), QString::fromUtf8("筛选：Name 不等于 “”\n排序：升序排序"));
  const QImage both = header(2, Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
  EXPECT_NE(both, funnel);
  EXPECT_NE(both, arrow);

  // The header shows it: the mark is painted in the section, and hovering
  // over the section gives the tooltip.
  QHeaderView* h = s.grid->horizontalHeader();
  const QRect section(h->sectionViewportPosition(2), 0, h->sectionSize(2), h->height());
  auto inkPixels = [&](const QRect& r) {
    const QImage shot = h->viewport()->grab().toImage();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += shot.pixelColor(x, y) == QColor(0x2F, 0x55, 0x8A);
    return n;
  };
  EXPECT_GT(inkPixels(section), 0);
  QHelpEvent hover(QEvent::ToolTip, section.center(), h->viewport()->mapToGlobal(section.center()));
  QApplication::sendEvent(h->viewport(), &hover);
  EXPECT_EQ(QToolTip::text(), QString::fromUtf8("筛选：HP 大于 15"));
  QToolTip::hideText();

  // Cleared and back in file order: no mark, no tooltip.
  ASSERT_TRUE(s.choose(s.headerMenu(3), "clearFilters"));
  ASSERT_TRUE(s.choose(s.headerMenu(2), "fileOrder"));
  for (int32_t col = 1; col <= 4; ++col) {
    EXPECT_FALSE(header(col, Qt::DecorationRole).isValid()) << col;
    EXPECT_FALSE(header(col, Qt::ToolTipRole).isValid()) << col;
  }
  EXPECT_EQ(inkPixels(section), 0);
}

}  // namespace
}  // namespace dnt::qt
