// The window's export and import through the real file dialogs: a workbook
// first, each file type's file, the check boxes, and a workbook refused for
// a table it cannot hold.
#include <QStatusBar>

#include <gtest/gtest.h>

#include <string>

#include "app/qt/elided_label.h"
#include "app/qt/sheet_model.h"
#include "tests/support/file_dialog_answer.h"
#include "tests/support/import_preview_press.h"
#include "tests/support/gui_window.h"
#include "tests/support/zip_fixture.h"

namespace dnt::qt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using testing::answerFileDialog;
using testing::DialogSeen;
using testing::GuiSession;

const QString kXlsx = QString::fromUtf8("xlsx 工作簿 (*.xlsx)");
const QString kUtf8 = QString::fromUtf8("CSV 文件，UTF-8 编码 (*.csv)");
const QString kGbk = QString::fromUtf8("CSV 文件，GBK 编码 (*.csv)");

// Fields Name (text) and HP (integer): record 1 龙 (GBK) 10, record 2
// "00123" 20.
std::string table(std::string_view firstName = "\xC1\xFA") {
  return TableBuilder()
      .header(2, 2)
      .field("Name", 1)
      .field("HP", 3)
      .i32(1).text(firstName).i32(10)
      .i32(2).text("00123").i32(20)
      .endMarker()
      .take();
}

QString note(GuiSession& s) {
  return s.window.statusBar()->findChild<ElidedLabel*>(QStringLiteral("statusNote"))->fullText();
}

// Ctrl+key, once the window is active again after the last dialog (the
// keys are the window's shortcuts).
void ctrl(GuiSession& s, Qt::Key key) {
  s.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s.window));
  QTest::keyClick(&s.window, key, Qt::ControlModifier);
  QCoreApplication::processEvents();
}

// Ctrl+E or Ctrl+I, with the real dialog answered as given.
void run(GuiSession& s, Qt::Key key, DialogSeen& seen, const QString& filter, const QString& file,
         const QStringList& tick = {}) {
  answerFileDialog(&s.window, seen, filter, file, tick);
  ctrl(s, key);
}

TEST(ExchangeFormats, CtrlEOffersAWorkbookFirstAndEachTypeWritesItsOwnFile) {
  GuiSession s({{"a.dnt", table()}});
  s.open("a.dnt");
  DialogSeen seen;
  run(s, Qt::Key_E, seen, kXlsx, QStringLiteral("a.xlsx"));
  EXPECT_EQ(seen.filter, kXlsx);
  EXPECT_EQ(seen.file, QStringLiteral("a.xlsx"));
  EXPECT_EQ(readFile(s.tables / "a.xlsx").substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_EQ(note(s), QString::fromStdString("已导出到：" + (s.tables / "a.xlsx") + "（2 条记录，xlsx 工作簿）"));

  const std::string utf8 = "\xEF\xBB\xBF_RowID,Name,HP\r\n1,龙,10\r\n2,00123,20\r\n";
  const std::string gbk = "_RowID,Name,HP\r\n1,\xC1\xFA,10\r\n2,00123,20\r\n";
  struct Case {
    QString filter, typed;
    const char* written;
    std::string bytes;  // empty: a workbook
    QString offeredNext;
  };
  const Case cases[] = {
      {kUtf8, "u", "u.csv", utf8, kUtf8},
      {kGbk, "g", "g.csv", gbk, kGbk},
      // A name of the other format is that format: a CSV named under the
      // workbook type is UTF-8's, a workbook named under a CSV type is one.
      {kXlsx, "c.csv", "c.csv", utf8, kXlsx},
      {kGbk, "w.xlsx", "w.xlsx", "", kGbk},
      {kXlsx, "b", "b.xlsx", "", kXlsx},
  };
  QString offered = kXlsx;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    run(s, Qt::Key_E, seen, c.filter, c.typed);
    EXPECT_EQ(seen.filter, offered);  // the type chosen last
    const std::string bytes = readFile(s.tables / c.written);
    if (c.bytes.empty())
      EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
    else
      EXPECT_EQ(bytes, c.bytes);
    offered = c.offeredNext;
  }
  EXPECT_TRUE(s.window.messages.empty());

  // The quoting box, under a CSV type.
  run(s, Qt::Key_E, seen, kUtf8, QStringLiteral("q.csv"), {QStringLiteral("textQuoted")});
  EXPECT_EQ(readFile(s.tables / "q.csv"), "\xEF\xBB\xBF\"_RowID\",\"Name\",\"HP\"\r\n1,\"龙\",10\r\n2,\"00123\",20\r\n");
}

// "00123" came back as the number 123 (a spreadsheet's own rewrite), and
// record 1's HP as 11.
std::string savedWorkbook() {
  return testing::workbookWith(
      "<row r=\"1\"><c t=\"inlineStr\"><is><t>_RowID</t></is></c><c t=\"inlineStr\"><is><t>Name</t></is></c>"
      "<c t=\"inlineStr\"><is><t>HP</t></is></c></row>"
      "<row r=\"2\"><c><v>1</v></c><c t=\"inlineStr\"><is><t>龙</t></is></c><c><v>11</v></c></row>"
      "<row r=\"3\"><c><v>2</v></c><c><v>123</v></c><c><v>20</v></c></row>");
}

TEST(ExchangeFormats, CtrlIImportsAWorkbookHoldingBackRewritesUnlessTicked) {
  GuiSession s({{"a.dnt", table()}});
  s.tables.write("a.xlsx", savedWorkbook());
  s.open("a.dnt");
  SheetModel* m = s.window.sheetModel();
  const auto shown = [&](int row, int col) { return m->data(m->index(row - 1, col - 1), Qt::DisplayRole).toString(); };
  DialogSeen seen;
  run(s, Qt::Key_I, seen, kXlsx, QStringLiteral("a.xlsx"));
  EXPECT_EQ(seen.filter, kXlsx);
  EXPECT_EQ(seen.file, QStringLiteral("a.xlsx"));
  ASSERT_TRUE(testing::pressPreview(s.window, "apply"));
  EXPECT_TRUE(s.window.messages.empty());
  EXPECT_EQ(shown(1, 3), "11");
  EXPECT_EQ(shown(2, 2), "00123");
  EXPECT_TRUE(note(s).contains(QString::fromUtf8("保留了 1 个看来是电子表格自行改写的单元格"))) << note(s).toStdString();
  ctrl(s, Qt::Key_Z);
  EXPECT_EQ(shown(1, 3), "10");

  run(s, Qt::Key_I, seen, kXlsx, QStringLiteral("a.xlsx"), {QStringLiteral("acceptRewrites")});
  ASSERT_TRUE(testing::pressPreview(s.window, "apply"));
  EXPECT_EQ(shown(1, 3), "11");
  EXPECT_EQ(shown(2, 2), "123");
  EXPECT_EQ(note(s), QString::fromUtf8("已从“a.xlsx”导入：改动了 2 个单元格（2 条记录）；电子表格自行改写的 1 "
                                       "个单元格也一并导入。按 Ctrl+Z 可撤销。"));
  EXPECT_EQ(s.ws.history.undoDepth(), 1u);
  ctrl(s, Qt::Key_Z);
  EXPECT_EQ(shown(1, 3), "10");
  EXPECT_EQ(shown(2, 2), "00123");
  EXPECT_FALSE(s.ws.unsavedChanges());
}

TEST(ExchangeFormats, AWorkbookIsRefusedForTextsThatAreNotGbkPointingToACsv) {
  GuiSession s({{"a.dnt", table("x\xFFy")}});
  s.open("a.dnt");
  DialogSeen seen;
  run(s, Qt::Key_E, seen, kXlsx, QStringLiteral("a.xlsx"));
  ASSERT_EQ(s.window.messages.size(), 1u);
  const std::string& why = s.window.messages[0];
  EXPECT_EQ(why.rfind("导出失败|无法导出到“" + (s.tables / "a.xlsx") + "”", 0), 0u) << why;
  EXPECT_NE(why.find("请导出为 GBK 编码的 CSV（在文件对话框中选择文件类型“CSV 文件，GBK 编码”）"), std::string::npos) << why;
  EXPECT_EQ(entriesOf(s.tables.path()), std::vector<std::string>{"a.dnt"});

  run(s, Qt::Key_E, seen, kGbk, QStringLiteral("a"));
  EXPECT_EQ(readFile(s.tables / "a.csv"), "_RowID,Name,HP\r\n1,x\xFFy,10\r\n2,00123,20\r\n");
  EXPECT_EQ(s.window.messages.size(), 1u);
}

}  // namespace
}  // namespace dnt::qt
