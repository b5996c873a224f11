// In-place edits that the cell cannot take: refused when committed, with the
// reason beside the editor (never a box), the editor left open with the
// typed text, Esc giving the old text back, and Ctrl+S committing an open
// edit before it saves.
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolTip>

#include <gtest/gtest.h>

#include "app/qt/elided_label.h"
#include "app/qt/sheet_model.h"
#include "app/qt/sheet_view.h"
#include "tests/support/gui_window.h"

namespace dnt::qt {
namespace {

using testing::GuiSession;

// _RowID, "Name" (text), "HP" (integer), "Rate" (single); two records.
std::string table() {
  return TableBuilder()
      .header(3, 2)
      .field("Name", 1).field("HP", 3).field("Rate", 5)
      .i32(1).text("sword").i32(10).f32(0.5f)
      .i32(2).text("bow").i32(20).f32(1.5f)
      .endMarker()
      .take();
}

struct Grid : GuiSession {
  Grid() : GuiSession({{"t.dnt", table()}}) {
    open("t.dnt");
    view = window.sheetView();
    model = window.sheetModel();
    view->setFocus();
  }
  QLineEdit* editor() {
    for (QLineEdit* e : view->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
  void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(w, key, m);
    QCoreApplication::processEvents();  // Enter commits through a queued call
  }
  // Opens an editor on sheet cell (row, col) and types text into it.
  void type(int32_t row, int32_t col, const char* utf8) {
    view->setCurrentIndex(model->index(row - 1, col - 1));
    press(view, Qt::Key_F2);
    ASSERT_NE(editor(), nullptr);
    editor()->setText(QString::fromUtf8(utf8));
  }
  QString note() { return control<ElidedLabel>("statusNote")->fullText(); }

  QTableView* view;
  SheetModel* model;
};

TEST(EditRefusal, TheEditorStaysOpenWithTheReasonBesideIt) {
  struct Case {
    int32_t row, col;
    const char* typed;
    const char* reason;
  } cases[] = {
      {1, 3, "abc", "这个单元格的值“abc”不是一个数字。按 Esc 恢复原来的内容。"},
      {1, 3, "3000000000",
       "这个单元格的值“3000000000”超出了 32 位整数的范围（-2147483648 至 2147483647）。按 Esc 恢复原来的内容。"},
      {2, 4, "1e39", "这个单元格的值“1e39”超出了单精度浮点数的范围。按 Esc 恢复原来的内容。"},
      {2, 1, "x2", "这个单元格的值“x2”不是一个数字。按 Esc 恢复原来的内容。"},  // _RowID
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Grid g;
    std::string before;
    g.ws.doc.getCell(c.row, c.col, before);
    g.type(c.row, c.col, c.typed);
    g.press(g.editor(), Qt::Key_Return);
    ASSERT_NE(g.editor(), nullptr) << "the editor stays open";
    EXPECT_EQ(g.editor()->text(), QString::fromUtf8(c.typed));
    EXPECT_TRUE(g.editor()->hasFocus());
    EXPECT_EQ(g.editor()->toolTip(), QString::fromUtf8(c.reason));
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.reason));
    EXPECT_EQ(g.note(), QString::fromUtf8(c.reason));
    EXPECT_TRUE(g.window.messages.empty()) << "no box";
    EXPECT_TRUE(g.ws.doc.isOriginal(c.row, c.col));
    EXPECT_FALSE(g.ws.unsavedChanges());

    // Esc: the editor goes and the cell shows its old text.
    g.press(g.editor(), Qt::Key_Escape);
    EXPECT_EQ(g.editor(), nullptr);
    EXPECT_EQ(g.model->index(c.row - 1, c.col - 1).data().toString(), QString::fromStdString(before));
    EXPECT_TRUE(g.ws.doc.isOriginal(c.row, c.col));
  }
}

TEST(EditRefusal, MendingTheTextCommitsIt) {
  Grid g;
  g.type(1, 3, "12kg");
  g.press(g.editor(), Qt::Key_Tab);  // Tab commits too, and is refused the same way
  ASSERT_NE(g.editor(), nullptr);
  g.editor()->setText(" 12 ");
  g.press(g.editor(), Qt::Key_Return);
  EXPECT_EQ(g.editor(), nullptr);
  EXPECT_EQ(g.ws.doc.cell(1, 3), " 12 ");
  EXPECT_TRUE(g.ws.unsavedChanges());
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)) << "the reason goes";
}

// Moving to another cell commits the editor; refused, it stays open and the
// selection comes back to its cell.
TEST(EditRefusal, LeavingTheCellKeepsTheEditor) {
  Grid g;
  g.type(1, 3, "abc");
  g.view->setCurrentIndex(g.model->index(1, 0));
  QCoreApplication::processEvents();
  ASSERT_NE(g.editor(), nullptr);
  EXPECT_EQ(g.editor()->text(), "abc");
  EXPECT_EQ(g.view->currentIndex(), g.model->index(0, 2));
  EXPECT_TRUE(g.editor()->hasFocus());
  EXPECT_TRUE(g.ws.doc.isOriginal(1, 3));
  // So does a click on another cell.
  const QRect other = g.view->visualRect(g.model->index(1, 1));
  QTest::mouseClick(g.view->viewport(), Qt::LeftButton, Qt::NoModifier, other.center());
  QCoreApplication::processEvents();
  ASSERT_NE(g.editor(), nullptr);
  EXPECT_EQ(g.editor()->text(), "abc");
  EXPECT_EQ(g.view->currentIndex(), g.model->index(0, 2));
  g.press(g.editor(), Qt::Key_Escape);
  EXPECT_EQ(g.editor(), nullptr);
  EXPECT_EQ(g.ws.doc.cell(1, 3), "10");
}

TEST(EditRefusal, CtrlSCommitsTheOpenEditFirst) {
  auto savedFiles = [](const GuiSession& s) {
    std::vector<std::string> names;
    for (const std::string& n : dnt_test::entriesOf(s.programDir.path()))
      if (n.rfind("t_temp_", 0) == 0) names.push_back(n);
    return names;
  };
  {
    Grid g;
    g.type(2, 3, "77");
    g.press(g.editor(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(g.editor(), nullptr);
    EXPECT_EQ(g.ws.doc.cell(2, 3), "77");
    ASSERT_TRUE(g.waitIdle());
    const std::vector<std::string> saved = savedFiles(g);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NE(dnt_test::readFile(g.programDir / saved[0]).find(TableBuilder().i32(2).text("bow").i32(77).take()),
              std::string::npos);
    EXPECT_FALSE(g.ws.unsavedChanges());
  }
  {
    Grid g;
    g.type(2, 3, "abc");
    g.press(g.editor(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_NE(g.editor(), nullptr) << "a refused edit is no save";
    EXPECT_EQ(g.editor()->text(), "abc");
    EXPECT_TRUE(savedFiles(g).empty());
    EXPECT_TRUE(g.note().startsWith(QString::fromUtf8("这个单元格的值“abc”")));
    EXPECT_TRUE(g.window.messages.empty());
  }
}

// A bad value that reached the sheet another way (a table loaded so): the
// save is refused, counted, and the first bad cell selected.
TEST(EditRefusal, ASaveRefusalSelectsTheFirstBadCell) {
  Grid g;
  g.ws.doc.setCell(2, 4, "1e39");
  g.ws.doc.setCell(2, 3, "5e9");
  g.window.sheetChanged();
  QTest::mouseClick(g.control<QPushButton>("K_保存到文件"), Qt::LeftButton);
  ASSERT_TRUE(g.waitIdle());
  ASSERT_EQ(g.window.messages.size(), 1u);
  EXPECT_NE(g.window.messages[0].find("共有 2 个单元格"), std::string::npos) << g.window.messages[0];
  EXPECT_EQ(g.view->currentIndex(), g.model->index(1, 2));
  EXPECT_TRUE(g.view->selectionModel()->isSelected(g.model->index(1, 2)));
}

}  // namespace
}  // namespace dnt::qt
