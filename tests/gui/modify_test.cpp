// Batch modification in the real window: the controls as a user sets them,
// the buttons pressed, and the undo and redo keys.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/qt/main_window.h"
#include "app/qt/progress_canvas.h"
#include "app/qt/sheet_model.h"
#include "platform/gbk.h"
#include "app/load_texts.h"
#include "tests/support/table_fixture.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"

namespace dnt::qt {
namespace {

using dnt_test::TempDir;

class TestWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  void messageBox(std::string_view text, std::string_view title) override {
    messages.push_back(QString::fromStdString(std::string(title)) + "|" + QString::fromStdString(std::string(text)));
  }
  QStringList messages;
};

struct Fixture {
  TempDir programDir, tables;
  Workspace ws;
  TestWindow window{ws, programDir.path()};

  // Fields: integer "HP", single "Item_ID", "Odd" of type code 7; three
  // records.
  Fixture() {
    // Showing and activating the window first lets the Ctrl+Z and Ctrl+Y key clicks sent to the
    // window later act as they do for a user.
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::string bytes = TableBuilder()
                                  .header(3, 3)
                                  .field("HP", 3).field("Item_ID", 5).field("Odd", 7)
                                  .i32(1).i32(10).f32(1.5f)
                                  .i32(2).i32(20).f32(2.5f)
                                  .i32(3).i32(30).f32(3.5f)
                                  .endMarker()
                                  .take();
    // The loaded table's grid has an id column before the fields, so document column 2 is "HP" and
    // column 3 is "Item_ID"; the tests below read cells by these 1-based numbers.
    EXPECT_TRUE(testing::loadAndShow(tables.write("t.dnt", bytes), ws.doc, window).ok());
    // Tells the window its sheet has been replaced, then flushes the event queue so the grid and
    // controls reflect the new table before any test acts.
    window.sheetReplaced();
    QCoreApplication::processEvents();
  }
  // Looks a child widget up by its object name; if none is found the expectation fails and reports
  // the name that was sought.
  template <typename T>
  T* control(const char* name) {
    T* w = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Sets the modification area as a user would.
  void set(int field, int condition, const char* value, int operation, const char* coef) {
    // Index -1 leaves the combo box with no selection, which the warning cases use to mean that no
    // field is chosen.
    control<QComboBox>("K_字段列表")->setCurrentIndex(field);
    control<QComboBox>("K_条件组合框")->setCurrentIndex(condition);
    control<QLineEdit>("K_条件数值")->setText(QString::fromUtf8(value));
    control<QComboBox>("K_运算组合框")->setCurrentIndex(operation);
    control<QLineEdit>("K_运算系数")->setText(QString::fromUtf8(coef));
  }
  void press(const char* button) {
    QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
  }
  void key(Qt::Key k, Qt::KeyboardModifiers m) { QTest::keyClick(&window, k, m); }
  // Takes the document's 1-based row and column and converts them to the model's 0-based index, so
  // shown(2, 3) reads model index (1, 2).
  QVariant shown(int32_t row, int32_t col, int role = Qt::DisplayRole) {
    SheetModel* m = window.sheetModel();
    return m->data(m->index(row - 1, col - 1), role);
  }
};

TEST(MainWindowModify, PressingModifyRewritesInRedAndUndoTakesItBack) {
  Fixture f;
  // Item_ID, 大于 "２" (full-width: read after conversion to GBK), + 10.
  f.set(1, 2, "２", 0, "10");
  // Field index 1 is "Item_ID" in column 3, and only values greater than 2 gain 10: 1.5 stays, 2.5
  // becomes 12.5 and 3.5 becomes 13.5.
  f.press("K_修改");
  EXPECT_TRUE(f.window.messages.isEmpty()) << f.window.messages.join("\n").toStdString();
  EXPECT_EQ(f.ws.doc.cell(1, 3), "1.5");
  EXPECT_EQ(f.ws.doc.cell(2, 3), "12.5");
  EXPECT_EQ(f.ws.doc.cell(3, 3), "13.5");
  // Colour 255 marks a changed cell; the grid draws it as pure red, while the untouched row 1
  // keeps colour 0.
  EXPECT_EQ(f.ws.doc.cellColour(2, 3), 255u);
  EXPECT_EQ(f.ws.doc.cellColour(1, 3), 0u);
  EXPECT_EQ(f.shown(2, 3).toString(), "12.5");
  EXPECT_EQ(f.shown(2, 3, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_TRUE(f.ws.unsavedChanges());
  EXPECT_TRUE(f.control<QListView>("列表框1")->isEnabled());
  ProgressCanvas* strip = f.window.canvas(Canvas::Modification);
  EXPECT_TRUE(strip->hasStrip());
  EXPECT_EQ(strip->bar().right, 523) << "the closing strip is a full bar";

  // A single Ctrl+Z reverts every cell the batch changed, so the whole modification forms one undo
  // step.
  f.key(Qt::Key_Z, Qt::ControlModifier);
  for (int32_t r = 1; r <= 3; ++r) {
    EXPECT_TRUE(f.ws.doc.isOriginal(r, 3)) << r;
    EXPECT_EQ(f.ws.doc.cellColour(r, 3), 0u) << r;
  }
  EXPECT_EQ(f.shown(2, 3).toString(), "2.5");
  EXPECT_EQ(f.shown(2, 3, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));

  // Both Ctrl+Y and Ctrl+Shift+Z perform redo; after the undo in between, the value and its red
  // colour come back.
  f.key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(f.shown(3, 3).toString(), "13.5");
  f.key(Qt::Key_Z, Qt::ControlModifier);
  f.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.shown(3, 3).toString(), "13.5");
  EXPECT_EQ(f.shown(3, 3, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
}

TEST(MainWindowModify, WarningsChangeNothing) {
  struct Case {
    const char* button;
    int field, condition;
    const char* value;
    int operation;
    const char* coef;
    const char* message;  // its start
  } cases[] = {
      {"K_修改", -1, 0, "", 0, "1", "警告！|请检查以下项目：\r\n\r\n1、无条件状态下 【条件数据框】"},
      {"K_修改", 0, 0, "5", 0, "1", "警告！|请检查以下项目："},
      {"K_修改", 0, 0, "", 0, "abc", "警告！|【运算系数】中没有数字"},
      {"K_修改", 0, 0, "", 3, "0", "警告！|除数不能为 0"},
      {"K_修改", 0, 0, "", 4, "", "警告！|所选字段是数值字段"},
      {"K_修改", 2, 0, "", 0, "1", "警告！|所选字段的类型无法识别"},
      {"K_修改", 0, 0, "", 0, "😀", "警告！|【条件数据框】或【运算系数】中有 GBK 编码无法表示的字符"},
      {"K_修改", 0, 1, "😀", 0, "1", "警告！|【条件数据框】或【运算系数】中有 GBK 编码无法表示的字符"},
  };
  // A fresh Fixture for each case keeps one case's warning or edit from carrying over into the
  // next.
  for (const Case& c : cases) {
    Fixture f;
    f.set(c.field, c.condition, c.value, c.operation, c.coef);
    f.press(c.button);
    // Exactly one message is expected, and the checks that follow show that the warning stops the
    // change: no unsaved state, no undo entry, no progress strip, and every field cell in rows 1
    // to 3 still original.
    ASSERT_EQ(f.window.messages.size(), 1) << c.message;
    EXPECT_TRUE(f.window.messages[0].startsWith(QString::fromUtf8(c.message)))
        << f.window.messages[0].toStdString();
    EXPECT_FALSE(f.ws.unsavedChanges());
    EXPECT_FALSE(f.ws.history.canUndo());
    EXPECT_FALSE(f.window.canvas(Canvas::Modification)->hasStrip());
    for (int32_t col = 2; col <= 4; ++col)
      for (int32_t r = 1; r <= 3; ++r) EXPECT_TRUE(f.ws.doc.isOriginal(r, col));
  }
  // The hidden button's warning has its own wording.
  Fixture f;
  f.set(-1, 0, "", 0, "1");
  // click() activates the button directly without needing it to be visible, whereas a simulated
  // mouse click would need it on screen.
  f.control<QPushButton>("测试用按钮")->click();
  ASSERT_EQ(f.window.messages.size(), 1);
  EXPECT_TRUE(f.window.messages[0].startsWith(QString::fromUtf8("警告！|请检察以下项目：")));
}

TEST(MainWindowModify, AnInPlaceEditIsOneUndoStep) {
  Fixture f;
  SheetModel* m = f.window.sheetModel();
  // Model index (0, 1) is document row 1, column 2, the integer "HP" field; full-width digits are
  // accepted there and stored as GBK bytes.
  ASSERT_TRUE(m->setData(m->index(0, 1), QString::fromUtf8("７７"), Qt::EditRole));
  EXPECT_EQ(f.ws.doc.cell(1, 2), "\xA3\xB7\xA3\xB7");  // ７７
  EXPECT_TRUE(f.ws.unsavedChanges());
  // Undo returns the cell to its original value 10, so the in-place edit counts as one step, and
  // the redo after it brings the full-width text back.
  f.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(f.ws.doc.isOriginal(1, 2));
  EXPECT_EQ(f.shown(1, 2).toString(), "10");
  f.key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(f.shown(1, 2).toString(), QString::fromUtf8("７７"));
  // An integer field does not take words, whichever way they come.
  EXPECT_FALSE(m->setData(m->index(1, 1), QString::fromUtf8("新值"), Qt::EditRole));
  EXPECT_TRUE(f.ws.doc.isOriginal(2, 2));
}

}  // namespace
}  // namespace dnt::qt
