// The keyboard of the main window: Enter on an entry of 列表框1 opens it,
// Enter in K_运算系数 runs K_修改, Ctrl+S saves, F1 is the About item and
// Ctrl+O the folder command.
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>

#include <gtest/gtest.h>

#include "tests/support/gui_window.h"

namespace dnt::qt {
namespace {

using testing::GuiSession;

std::string table(int32_t hp) {
  // One field, HP with type code 3, and one record: _RowID 1 with the given HP.
  return TableBuilder().header(1, 1).field("HP", 3).i32(1).i32(hp).endMarker().take();
}

TEST(Keys, EnterOnAListEntryOpensIt) {
  GuiSession s({{"a.dnt", table(1)}, {"b.dnt", table(2)}});
  auto* list = s.control<QListView>("列表框1");
  list->setFocus();
  // The list holds a.dnt then b.dnt, so row 1 is b.dnt.
  list->setCurrentIndex(list->model()->index(1, 0));
  QTest::keyClick(list, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(s.ws.tableName, "b");
  // Column 2 is HP, so the value 2 shows that b.dnt was loaded.
  EXPECT_EQ(s.ws.doc.cell(1, 2), "2");
  list->setCurrentIndex(list->model()->index(0, 0));
  QTest::keyClick(list, Qt::Key_Enter);  // the keypad's
  QCoreApplication::processEvents();
  EXPECT_EQ(s.ws.tableName, "a");
  EXPECT_TRUE(s.window.messages.empty());
}

TEST(Keys, EnterInTheCoefficientRunsTheModification) {
  GuiSession s({{"a.dnt", table(5)}});
  s.open("a.dnt");
  // Index 0 is the HP field; condition and operation stay at their first entries, no condition and
  // +.
  s.control<QComboBox>("K_字段列表")->setCurrentIndex(0);
  auto* coefficient = s.control<QLineEdit>("K_运算系数");
  coefficient->setFocus();
  QTest::keyClicks(coefficient, "3");
  QTest::keyClick(coefficient, Qt::Key_Return);
  // 5 + 3 = 8, and the changed cell is coloured 255.
  EXPECT_EQ(s.ws.doc.cell(1, 2), "8");
  EXPECT_EQ(s.ws.doc.cellColour(1, 2), 255u);
}

TEST(Keys, CtrlSSavesAndTheListFollowsTheOpenTable) {
  GuiSession s({{"a.dnt", table(5)}, {"b.dnt", table(6)}});
  s.open("b.dnt");
  auto* list = s.control<QListView>("列表框1");
  // Opening b.dnt selects its row in the list.
  EXPECT_EQ(list->selectionModel()->selectedIndexes().value(0).row(), 1);
  QTest::keyClick(&s.window, Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(s.waitIdle());
  int saved = 0;
  // Saving writes exactly one file whose name starts with b_temp_ into the program folder.
  for (const std::string& n : dnt_test::entriesOf(s.programDir.path())) saved += n.rfind("b_temp_", 0) == 0;
  EXPECT_EQ(saved, 1);
  EXPECT_TRUE(s.window.messages.empty());
}

TEST(Keys, F1IsAboutAndCtrlOChoosesTheFolder) {
  GuiSession s({{"a.dnt", table(5)}});
  QTest::keyClick(&s.window, Qt::Key_F1);
  ASSERT_EQ(s.window.messages.size(), 1u);
  EXPECT_EQ(s.window.messages[0].rfind("关于本程序|程序名称：", 0), 0u) << s.window.messages[0];
  QTest::keyClick(&s.window, Qt::Key_O, Qt::ControlModifier);
  // Ctrl+O asks for a folder once, with that prompt.
  EXPECT_EQ(s.window.prompts, std::vector<std::string>{"选择DNT文件所在文件夹"});
}

}  // namespace
}  // namespace dnt::qt
