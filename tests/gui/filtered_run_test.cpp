// K_修改 while a filter is on, in the real window: the question of three
// answers (the filtered records, all of them, cancel), the filtered run
// with the filters applied again first, and the same run made by
// dnt modify --where, byte for byte.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/qt/progress_canvas.h"
#include "tests/support/grid_driver.h"
#include "tests/support/tool_run.h"

namespace dnt::qt {
namespace {

using testing::GridSession;

// _RowID, Name (text), HP (integer), Rate (single).
const std::vector<testing::FieldSpec> kFields = {{"Name", 1}, {"HP", 3}, {"Rate", 5}};
const std::vector<testing::RecordSpec> kRecords = {
    {11, {"sword", "30", "0.5"}}, {12, {"bow", "10", "1.5"}}, {13, {"axe", "20", "2.5"}},
    {14, {"bow", "40", "3.5"}},   {15, {"staff", "10", "4.5"}},
};

std::vector<std::string> column(const GridSession& s, int32_t col) {
  std::vector<std::string> out;
  for (int32_t r = 1; r < s.ws.doc.rowCount(); ++r) out.push_back(s.ws.doc.cell(r, col).value_or("<outside>"));
  return out;
}

QString rowsShown(GridSession& s) {
  QLabel* l = s.control<QLabel>("rowsShown");
  return l->isVisible() ? l->text() : QString();
}

// The batch modification area set to field `item` of the list, operation
// `op` (its index in the box) with coefficient coef, 无条件.
void setRun(GridSession& s, int item, int op, const char* coef) {
  s.control<QComboBox>("K_字段列表")->setCurrentIndex(item);
  s.control<QComboBox>("K_运算组合框")->setCurrentIndex(op);
  s.control<QLineEdit>("K_运算系数")->setText(QString::fromUtf8(coef));
}

void clickModify(GridSession& s) { QTest::mouseClick(s.control<QPushButton>("K_修改"), Qt::LeftButton); }

TEST(FilteredRun, TheThreeAnswersAndNoQuestionWithoutAFilter) {
  GridSession s(kFields, kRecords);
  s.commands->filterBy(3, {FilterOp::Greater, "15"});
  s.commands->sortBy(3, SortDirection::Descending);
  s.waitIdle();
  ASSERT_EQ(s.shown(), (std::vector<int32_t>{4, 1, 3}));
  // Record 1 (view row 2) drops to 5: no longer over 15, still shown.
  s.click(2, 3);
  s.key(Qt::Key_F2);
  auto* editor = s.grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("5");
  s.key(Qt::Key_Return);
  ASSERT_EQ(s.ws.doc.cell(1, 3), "5");
  ASSERT_EQ(s.shown(), (std::vector<int32_t>{4, 1, 3}));
  s.click(1, 2);  // record 4, which stays current
  setRun(s, 1, 0, "100");  // HP + 100

  // 取消: nothing changes, the view included.
  s.window.choices = {2};
  clickModify(s);
  ASSERT_EQ(s.window.questions.size(), 1u);
  EXPECT_EQ(s.window.questions[0],
            "筛选中|表格正在筛选，只显示了 3 / 共 5 行。\r\n\r\n只修改筛选出的记录（先按表格现在的内容重新筛选），"
            "还是修改表格的全部 5 行，包括筛选隐藏的行？|只修改筛选出的记录|修改全部 5 行|取消");
  EXPECT_EQ(column(s, 3), (std::vector<std::string>{"5", "10", "20", "40", "10"}));
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{4, 1, 3}));
  EXPECT_FALSE(s.window.canvas(Canvas::Modification)->hasStrip());

  // The filtered records: the view made again (record 1 gone, the order
  // kept), the run on records 3 and 4 alone, highlighted, one undo step.
  s.window.choices = {0};
  clickModify(s);
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{4, 3}));
  EXPECT_EQ(rowsShown(s), QString::fromUtf8("显示 2 / 共 5 行"));
  EXPECT_EQ(s.model->record(s.grid->currentPos().row - 1), 4) << "the current record stays current";
  EXPECT_EQ(column(s, 3), (std::vector<std::string>{"5", "10", "120", "140", "10"}));
  EXPECT_EQ(s.index(1, 3).data().toString(), "140");
  EXPECT_EQ(s.ws.doc.cellColour(3, 3), 255u);
  EXPECT_EQ(s.ws.doc.cellColour(2, 3), 0u);
  EXPECT_EQ(s.window.canvas(Canvas::Modification)->fittedText(), QString::fromUtf8("恭喜！修改完成！  2/2  100%"));
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(column(s, 3), (std::vector<std::string>{"5", "10", "20", "40", "10"})) << "one step, the edit before it kept";

  // All the records: the run of a table without filters; the view keeps
  // its rows.
  s.window.choices = {1};
  clickModify(s);
  EXPECT_EQ(column(s, 3), (std::vector<std::string>{"105", "110", "120", "140", "110"}));
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{4, 3}));
  EXPECT_EQ(s.window.canvas(Canvas::Modification)->fittedText(), QString::fromUtf8("恭喜！修改完成！  5/5  100%"));

  // No filter (the sort stays): no question.
  s.commands->clearFilters();
  s.waitIdle();
  clickModify(s);
  EXPECT_EQ(s.window.questions.size(), 3u);
  EXPECT_EQ(column(s, 3), (std::vector<std::string>{"205", "210", "220", "240", "210"}));
}

// Once the question's box is open: its buttons' words into buttons, then
// the one reading press clicked (Esc when press is empty).
void answerNextChoice(QStringList& buttons, const QString& press) {
  QTimer::singleShot(0, [&buttons, press] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      answerNextChoice(buttons, press);  // not open yet
      return;
    }
    buttons.clear();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    if (press.isEmpty()) {
      QTest::keyClick(box, Qt::Key_Escape);
      return;
    }
    for (QAbstractButton* b : box->buttons())
      if (b->text() == press) b->click();
  });
}

// The real box: three buttons with the answers' words; Esc cancels, and a
// click on an answer gives that answer.
TEST(FilteredRun, TheRealBoxOffersTheThreeAnswers) {
  GridSession s(kFields, kRecords);
  s.window.realQuestions = true;
  s.commands->filterBy(2, {FilterOp::Equal, "bow"});
  s.waitIdle();
  setRun(s, 1, 4, "7");  // HP 定值 7

  QStringList buttons;
  answerNextChoice(buttons, QString());
  clickModify(s);
  buttons.sort();
  QStringList want = {QString::fromUtf8("只修改筛选出的记录"), QString::fromUtf8("修改全部 5 行"), QString::fromUtf8("取消")};
  want.sort();
  EXPECT_EQ(buttons, want);
  EXPECT_EQ(column(s, 3), (std::vector<std::string>{"30", "10", "20", "40", "10"})) << "Esc cancels";

  answerNextChoice(buttons, QString::fromUtf8("只修改筛选出的记录"));
  clickModify(s);
  EXPECT_EQ(column(s, 3), (std::vector<std::string>{"30", "7", "20", "7", "10"}));
}

// dnt modify --where with the window's filters writes the file the window
// saves after its filtered run.
TEST(FilteredRun, TheToolWithTheSameFiltersWritesTheSameBytes) {
  GridSession s(kFields, kRecords);
  s.commands->filterBy(2, {FilterOp::Contains, "o"});
  s.commands->filterBy(3, {FilterOp::NotEqual, "30"});
  s.commands->filterBy(1, {FilterOp::Less, "15"});
  s.waitIdle();
  ASSERT_EQ(s.shown(), (std::vector<int32_t>{2, 4}));
  setRun(s, 2, 2, "3");  // Rate * 3
  s.window.choices = {0};
  clickModify(s);
  ASSERT_EQ(column(s, 4), (std::vector<std::string>{"0.5", "4.5", "2.5", "10.5", "4.5"}));
  s.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(s.waitIdle());
  std::string saved;
  for (const std::string& n : dnt_test::entriesOf(s.programDir.path()))
    if (n.rfind("t_temp_", 0) == 0) saved = dnt_test::readFile(s.programDir / n);
  ASSERT_FALSE(saved.empty());

  dnt_test::TempDir out;
  const testing::ToolRun r = testing::runTool("modify " + s.tables.file("t.dnt") + " " + out.file("t.dnt") +
                                              " --where Name 包含 o --where HP 不等于 30 --where _RowID 小于 15"
                                              " --field Rate --condition 无条件 --op * --coef 3");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dnt_test::readFile(out.file("t.dnt")), saved);
  EXPECT_NE(saved, testing::tableBytes(kFields, kRecords));
}

}  // namespace
}  // namespace dnt::qt
