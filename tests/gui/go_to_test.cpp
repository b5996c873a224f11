// Go to in the real window: Ctrl+G opens a small dialog; a _RowID or a record
// number (file order, whatever the view shows) selects the record and
// scrolls to it; a duplicated id goes to the first and says how many; a text
// that leads nowhere is answered in the dialog; a record a filter hides is
// reached by clearing the filters when the user agrees; an id just edited is
// found at once.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "app/qt/elided_label.h"
#include "app/qt/go_to_dialog.h"
#include "app/qt/qt_text.h"
#include "tests/support/grid_driver.h"

namespace dnt::qt {
namespace {

using testing::GridSession;

// Ids out of order, 10 twice; 200 records so that going far means scrolling.
std::vector<testing::RecordSpec> records() {
  std::vector<testing::RecordSpec> out = {{30, {"a", "1"}}, {10, {"b", "2"}}, {20, {"c", "3"}}, {10, {"d", "4"}}};
  for (int32_t i = 5; i <= 200; ++i) out.push_back({1000 + i, {"e", std::to_string(i)}});
  return out;
}

struct GoTo : GridSession {
  GoTo() : GridSession({{"Name", 1}, {"N", 3}}, records()) {}
  GoToDialog* dialog() { return control<GoToDialog>("goToDialog"); }
  QString problem() { return control<QLabel>("goToProblem")->text(); }
  // Ctrl+G, the text, the kind, Enter.
  void go(const char* typed, bool byRecord = false) {
    key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(dialog()->isVisible());
    control<QRadioButton>(byRecord ? "goToByRecord" : "goToById")->setChecked(true);
    auto* text = control<QLineEdit>("goToText");
    text->setFocus();
    text->selectAll();
    text->insert(QString::fromUtf8(typed));
    QTest::keyClick(text, Qt::Key_Return);
    waitIdle();
  }
  int32_t currentRecord() { return model->record(grid->currentPos().row - 1); }
};

TEST(GoTo, ByRowIdOrByRecordNumberSelectsAndScrollsToIt) {
  GoTo g;
  g.click(1, 2);
  g.go("1150");
  EXPECT_FALSE(g.dialog()->isVisible());
  EXPECT_EQ(g.currentRecord(), 150);
  EXPECT_EQ(g.grid->currentPos().col, 2) << "the column stays";
  EXPECT_TRUE(g.grid->viewport()->rect().contains(g.grid->visualRect(g.index(150, 2)))) << "scrolled into view";

  g.go("10");
  EXPECT_EQ(g.currentRecord(), 2) << "the first of the two";
  EXPECT_EQ(gbkToUtf8(g.window.statusPane(0)).find("10"), std::string::npos) << "the five panes keep their texts";
  EXPECT_EQ(g.control<ElidedLabel>("statusNote")->fullText(),
            QString::fromUtf8("_RowID 为 10 的记录共 2 条，已跳到第一条（文件中的第 2 条）。"));

  // Record numbers count in the file, whatever order the view shows.
  g.commands->sortBy(3, SortDirection::Descending);
  g.waitIdle();
  g.go("3", true);
  EXPECT_EQ(g.currentRecord(), 3);
  EXPECT_EQ(g.grid->currentPos().row, 198);
  g.go("\xEF\xBC\x93\xEF\xBC\x90", false);  // ３０ in full width
  EXPECT_EQ(g.currentRecord(), 1);
  EXPECT_TRUE(g.window.messages.empty());
}

TEST(GoTo, ATextThatLeadsNowhereIsAnsweredInTheDialog) {
  struct Case {
    const char* typed;
    bool byRecord;
    const char* problem;
  } cases[] = {
      {"abc", false, "“abc”不是一个整数。"},
      {"1.5", false, "“1.5”不是一个整数。"},
      {"99", false, "没有 _RowID 为 99 的记录。"},
      {"201", true, "没有第 201 条记录：表格共有 200 条记录。"},
      {"0", true, "没有第 0 条记录：表格共有 200 条记录。"},
  };
  GoTo g;
  g.click(3, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    g.go(c.typed, c.byRecord);
    EXPECT_TRUE(g.dialog()->isVisible()) << "it stays open for another try";
    EXPECT_EQ(g.problem(), QString::fromUtf8(c.problem));
    EXPECT_EQ(g.currentRecord(), 3);
    g.dialog()->reject();
  }
}

TEST(GoTo, ARecordAFilterHidesIsReachedByClearingTheFilters) {
  GoTo g;
  g.commands->filterBy(3, {FilterOp::Less, "100"});
  g.commands->sortBy(3, SortDirection::Descending);
  g.waitIdle();
  ASSERT_EQ(g.model->rowCount(), 99);
  g.click(1, 2);

  g.window.answers = {false};
  g.go("1150");
  ASSERT_EQ(g.window.questions.size(), 1u);
  EXPECT_EQ(g.window.questions[0],
            "转到|_RowID 为 1150 的记录被筛选隐藏了。\r\n\r\n清除全部筛选并跳到这条记录吗？（排序保持不变）");
  EXPECT_TRUE(g.dialog()->isVisible());
  EXPECT_EQ(g.problem(), QString::fromUtf8("_RowID 为 1150 的记录被筛选隐藏了。"));
  EXPECT_EQ(g.model->rowCount(), 99);

  g.window.answers = {true};
  g.dialog()->reject();
  g.go("1150");
  EXPECT_FALSE(g.dialog()->isVisible());
  EXPECT_EQ(g.model->rowCount(), 200);
  EXPECT_EQ(g.currentRecord(), 150);
  EXPECT_EQ(g.grid->currentPos().row, 51) << "still sorted: N descending";
  EXPECT_FALSE(g.control<QLabel>("rowsShown")->isVisible());
}

TEST(GoTo, AnIdJustEditedOrUndoneIsFoundAtOnce) {
  GoTo g;
  ASSERT_TRUE(g.model->setData(g.index(4, 1), "777", Qt::EditRole));
  g.click(1, 2);
  g.go("777");
  EXPECT_EQ(g.currentRecord(), 4);
  g.go("10");
  EXPECT_EQ(g.control<ElidedLabel>("statusNote")->fullText(), QString()) << "10 is no longer duplicated";
  EXPECT_EQ(g.currentRecord(), 2);
  g.key(Qt::Key_Z, Qt::ControlModifier);
  g.go("777");
  EXPECT_EQ(g.problem(), QString::fromUtf8("没有 _RowID 为 777 的记录。"));
}

}  // namespace
}  // namespace dnt::qt
