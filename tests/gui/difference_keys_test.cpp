// F8 and Shift+F8 after a comparison, in the real window: the next and the
// previous tinted cell in the order the grid shows them, wrapping round
// with a note in the status bar; the items in the cell's menu only while
// the tint is on; a note and no move without a tint to step through.
#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include "app/qt/elided_label.h"
#include "app/qt/exchange_controller.h"
#include "app/qt/exchange_dialogs.h"
#include "tests/support/exchange_fakes.h"
#include "tests/support/grid_driver.h"

namespace dnt::qt {
namespace {

using testing::GridSession;

// _RowID, Name (text), HP (integer); five records, HP = id.
const std::vector<testing::FieldSpec> kFields = {{"Name", 1}, {"HP", 3}};
std::vector<testing::RecordSpec> records(int32_t n, int32_t changedHp = 0, int32_t changedTo = 0) {
  std::vector<testing::RecordSpec> out;
  for (int32_t i = 1; i <= n; ++i)
    out.push_back({i, {"r" + std::to_string(i), std::to_string(i == changedHp ? changedTo : i)}});
  return out;
}

struct Compared : GridSession {
  ExchangeController* controller;
  testing::ScriptedFiles files;

  // The other table lacks record 5 and has record 2's HP 25 and record 4's
  // 44: tinted are (2, 3), (4, 3) and the whole of record 5.
  Compared() : GridSession(kFields, records(5)) {
    auto other = records(4, 2, 25);
    other[3].values[1] = "44";
    tables.write("b.dnt", testing::tableBytes(kFields, other));
    controller = window.findChild<ExchangeController*>(QStringLiteral("exchange"));
    controller->setFiles(&files);
  }
  ~Compared() { controller->setFiles(nullptr); }
  void compare() {
    files.tableAnswers = {tables / "b.dnt"};
    control<QAction>("compareTables")->trigger();
    QCoreApplication::processEvents();
    // The report opens in a window of its own; the keys are the main
    // window's, where the user goes back to.
    ASSERT_NE(controller->report(), nullptr);
    controller->report()->close();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
  }
  QString note() { return control<ElidedLabel>("statusNote")->fullText(); }
  // F8, or Shift+F8: where it went, as (record, column).
  GridPos step(bool back = false) {
    key(Qt::Key_F8, back ? Qt::ShiftModifier : Qt::NoModifier);
    const GridPos at = grid->currentPos();
    return {model->record(at.row - 1), at.col};
  }
};

TEST(DifferenceKeys, F8AndShiftF8StepThroughTheTintInViewOrderWrappingRound) {
  Compared s;
  s.click(1, 2);
  EXPECT_EQ(s.step(), (GridPos{1, 2})) << "no comparison: no move";
  EXPECT_EQ(s.note(), QString::fromUtf8("没有比较着色：先用“与另一个表比较…”比较两个表格。"));
  s.compare();

  s.click(1, 2);
  for (GridPos next : {GridPos{2, 3}, GridPos{4, 3}, GridPos{5, 1}, GridPos{5, 2}, GridPos{5, 3}}) {
    EXPECT_EQ(s.step(), next);
    EXPECT_EQ(s.note(), QString()) << next.row << "," << next.col;
  }
  EXPECT_EQ(s.step(), (GridPos{2, 3}));
  EXPECT_EQ(s.note(), QString::fromUtf8("已到末尾，从开头继续。"));
  EXPECT_EQ(s.step(/*back=*/true), (GridPos{5, 3}));
  EXPECT_EQ(s.note(), QString::fromUtf8("已到开头，从末尾继续。"));
  EXPECT_EQ(s.step(true), (GridPos{5, 2}));
  EXPECT_EQ(s.note(), QString());
  EXPECT_EQ(s.selection(), (CellRange{5, 2, 5, 2})) << "the cell alone is selected";

  // Sorted by HP, highest first (records 5 4 3 2 1): the view's order.
  s.commands->sortBy(3, SortDirection::Descending);
  s.waitIdle();
  s.click(1, 1);
  for (GridPos next : {GridPos{5, 2}, GridPos{5, 3}, GridPos{4, 3}, GridPos{2, 3}}) EXPECT_EQ(s.step(), next);
  EXPECT_EQ(s.step(), (GridPos{5, 1}));
  EXPECT_EQ(s.note(), QString::fromUtf8("已到末尾，从开头继续。"));

  // An edit still open goes in first, and is not lost by the move.
  s.click(3, 2);  // record 3
  s.key(Qt::Key_F2);
  auto* editor = s.grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("typed");
  EXPECT_EQ(s.step(), (GridPos{2, 3}));
  EXPECT_EQ(s.ws.doc.cell(3, 2), "typed");

  // A filter that hides every tinted record.
  s.commands->filterBy(3, {FilterOp::Equal, "3"});
  s.waitIdle();
  s.click(1, 2);
  EXPECT_EQ(s.step(), (GridPos{3, 2}));
  EXPECT_EQ(s.note(), QString::fromUtf8("显示的行中没有着色的不同之处。"));
}

TEST(DifferenceKeys, TheCellMenuOffersTheStepsOnlyWhileTheTintIsOn) {
  Compared s;
  auto hasSteps = [&] {
    QMenu* menu = s.cellMenu(1, 2);
    EXPECT_NE(menu, nullptr);
    if (!menu) return false;
    const bool next = s.item(menu, "nextDifference") != nullptr, previous = s.item(menu, "previousDifference") != nullptr;
    EXPECT_EQ(next, previous);
    menu->close();
    return next;
  };
  EXPECT_FALSE(hasSteps());
  s.compare();
  ASSERT_TRUE(hasSteps());
  QMenu* menu = s.cellMenu(1, 2);
  QStringList last;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) last << a->text() + "=" + a->shortcut().toString();
  EXPECT_EQ(last.mid(last.size() - 3),
            (QStringList{QString::fromUtf8("清除比较着色="), QString::fromUtf8("下一处不同=F8"),
                         QString::fromUtf8("上一处不同=Shift+F8")}));
  ASSERT_TRUE(s.choose(menu, "previousDifference"));
  EXPECT_EQ(s.grid->currentPos(), (GridPos{5, 3})) << "record 5's last cell comes before record 1's";
  EXPECT_EQ(s.note(), QString::fromUtf8("已到开头，从末尾继续。"));

  s.control<QAction>("clearComparison")->trigger();
  EXPECT_FALSE(hasSteps());
}

}  // namespace
}  // namespace dnt::qt
