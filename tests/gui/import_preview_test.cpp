// An import's preview in the real window: it tints the cells that would
// change and shows the counts, beside the main window and not modal; the
// table refuses edits and undo while it is open, while moving about and
// selecting still work; ticked held-back cells go in with 应用 as one undo
// step; 取消, closing it, loading another table or closing the window leave
// the table as it was; the record boxes plan again.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/qt/elided_label.h"
#include "app/qt/exchange_controller.h"
#include "app/qt/import_preview_window.h"
#include "table/save.h"
#include "tests/support/exchange_fakes.h"
#include "tests/support/grid_driver.h"

namespace dnt::qt {
namespace {

using testing::csvFile;
using testing::GridSession;
using testing::ScriptedFiles;

// Columns count from 1 with _RowID first, so Name is 2 and HP 3, matching the table Preview
// builds.
constexpr int32_t kName = 2, kHp = 3;  // sheet columns

struct Preview : GridSession {
  ExchangeController* controller;
  ScriptedFiles files;

  Preview(const std::vector<testing::RecordSpec>& records, const std::vector<std::pair<std::string, std::string>>& more = {})
      : GridSession(withMore(records, more), "t.dnt"),
        controller(window.findChild<ExchangeController*>(QStringLiteral("exchange"))) {
    controller->setFiles(&files);
  }
  // The base class, and with it the window and controller, is destroyed after files, so the
  // controller must stop pointing at it first.
  ~Preview() { controller->setFiles(nullptr); }
  static std::vector<std::pair<std::string, std::string>> withMore(const std::vector<testing::RecordSpec>& records,
                                                                   std::vector<std::pair<std::string, std::string>> more) {
    // t.dnt goes before any extra tables; more is taken by value, so the caller's list is
    // untouched.
    more.insert(more.begin(), {"t.dnt", testing::tableBytes({{"Name", 1}, {"HP", 3}}, records)});
    return more;
  }

  // Ctrl+I on a CSV of these lines (a header of _RowID,Name,HP first).
  void importCsv(const std::string& lines, bool addRecords = false) {
    // Each line ends in CRLF like the header, and the file is read as UTF-8.
    ExchangeFile f = csvFile(tables.write("in.csv", "_RowID,Name,HP\r\n" + lines), CsvEncoding::Utf8);
    // The add-records choice the preview starts with.
    f.addRecords = addRecords;
    files.fileAnswers = {f};
    key(Qt::Key_I, Qt::ControlModifier);
  }
  ImportPreviewWindow* preview() const { return controller->previewWindow(); }
  bool previewOpen() const { return preview() && preview()->isVisible(); }
  template <typename T> T* part(const char* name) const {
    T* w = preview() ? preview()->findChild<T*>(QString::fromUtf8(name)) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void press(const char* button) {
    part<QPushButton>(button)->click();
    // Lets the work the click queued finish before the test looks.
    QCoreApplication::processEvents();
  }
  QString counts() const { return part<QLabel>("previewCounts")->text(); }
  bool tinted(int32_t record, int32_t col) const {
    // Any background value at all counts as a tint.
    return model->data(index(record, col), Qt::BackgroundRole).isValid();
  }
  // The full text, so a note that is elided on screen still compares whole.
  QString note() { return control<ElidedLabel>("statusNote")->fullText(); }
  // The in-place editor is a line edit under the viewport; null while no cell is being edited.
  QLineEdit* editor() const { return grid->viewport()->findChild<QLineEdit*>(); }
  std::string saved(const char* name) {
    const std::string path = tables / name;
    // Writes the current document out so that two states can be compared byte for byte.
    EXPECT_TRUE(saveTable(ws.doc, path).ok());
    return dnt_test::readFile(path);
  }
};

// _RowIDs 1 to 3, Names r1 to r3, and HP equal to the _RowID.
std::vector<testing::RecordSpec> three() { return {{1, {"r1", "1"}}, {2, {"r2", "2"}}, {3, {"r3", "3"}}}; }

TEST(ImportPreview, ItTintsTheCellsShowsTheCountsAndTheTableRefusesChangesUntilCancelled) {
  Preview s(three());
  s.click(1, kName);
  s.key(Qt::Key_F2);
  ASSERT_NE(s.editor(), nullptr);
  s.editor()->setText(QStringLiteral("edited"));
  s.key(Qt::Key_Return);
  // This one undo step is the baseline every later check compares against.
  ASSERT_EQ(s.ws.history.undoDepth(), 1u);

  // Against the table (Names edited, r2, r3; HP 1, 2, 3) only HP of records 1 and 2 changes: two
  // cells.
  s.importCsv("1,edited,11\r\n2,r2,22\r\n3,r3,3\r\n");
  ASSERT_TRUE(s.previewOpen());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(s.counts().endsWith(QString::fromUtf8("将修改 2 个单元格，新增 0 条记录，删除 0 条记录"))) << s.counts().toStdString();
  EXPECT_TRUE(s.part<QPlainTextEdit>("previewSummary")->toPlainText().contains(QString::fromUtf8("字段“HP”：改动 2 个单元格")));
  for (int32_t r = 1; r <= 3; ++r)
    for (int32_t c = 1; c <= 3; ++c) EXPECT_EQ(s.tinted(r, c), c == kHp && r < 3) << r << "," << c;

  // The user goes back to the grid (a click there activates the window).
  s.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s.window));
  s.grid->setFocus();
  s.click(3, kHp);
  // Gives the click time to be handled before the attempts start.
  QTest::qWait(50);
  const QString held = QString::fromUtf8("正在预览导入，请先应用或取消");
  // Each try would change the table or its history if it were allowed.
  const std::vector<std::pair<const char*, std::function<void()>>> tries = {
      {"typing", [&] { s.click(3, kHp); s.key(Qt::Key_5); }},
      {"F2", [&] { s.click(3, kHp); s.key(Qt::Key_F2); }},
      {"Ctrl+Z", [&] { s.key(Qt::Key_Z, Qt::ControlModifier); }},
      {"Delete (clear)", [&] { s.click(3, kHp); s.key(Qt::Key_Delete); }},
      {"Ctrl+- (delete)", [&] { s.click(3, kHp); s.key(Qt::Key_Minus, Qt::ControlModifier); }},
      {"修改", [&] { s.control<QPushButton>("K_修改")->click(); }},
      {"Ctrl+I", [&] { s.key(Qt::Key_I, Qt::ControlModifier); }},
  };
  for (const auto& [what, attempt] : tries) {
    // Cleared so that the note checked below comes from this attempt alone.
    s.window.clearStatusMessage();
    attempt();
    EXPECT_EQ(s.editor(), nullptr) << what;
    EXPECT_EQ(s.note(), held) << what;
    EXPECT_EQ(s.ws.doc.cell(1, kName), "edited") << what;
    EXPECT_EQ(s.ws.doc.cell(3, kHp), "3") << what;
    EXPECT_EQ(s.ws.history.undoDepth(), 1u) << what;
    EXPECT_EQ(s.ws.doc.recordCount(), 3) << what;
  }
  // Every refusal went to the status note, none to a message box.
  EXPECT_TRUE(s.window.messages.empty());
  // Moving and selecting still work.
  s.click(2, kName);
  s.key(Qt::Key_Down, Qt::ShiftModifier);
  // From record 2's Name one Shift+Down covers records 2 and 3.
  EXPECT_EQ(s.selection().cells(), 2u);
  EXPECT_EQ(s.grid->currentIndex(), s.index(3, kName));

  s.press("cancel");
  EXPECT_FALSE(s.previewOpen());
  EXPECT_EQ(s.note(), QString::fromUtf8("导入已取消，表格没有改动。"));
  EXPECT_FALSE(s.tinted(1, kHp) || s.tinted(2, kHp));
  EXPECT_EQ(s.ws.doc.cell(1, kHp), "1");
  EXPECT_EQ(s.ws.history.undoDepth(), 1u);
  // The table takes edits again.
  s.click(3, kHp);
  s.key(Qt::Key_F2);
  EXPECT_NE(s.editor(), nullptr);
  s.key(Qt::Key_Escape);
  // The editor is closed first; the undo then takes back the edit made before the import.
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s.ws.doc.cell(1, kName), "r1");
}

TEST(ImportPreview, ATickedHeldBackCellGoesInWithTheChangesAsOneUndoStep) {
  // The CSV writes both Names as the same numbers in another form, which the preview holds back
  // instead of counting.
  Preview s({{1, {"00123", "1"}}, {2, {"1e5", "2"}}, {3, {"r3", "3"}}});
  const std::string before = s.saved("before.dnt");
  s.importCsv("1,123,11\r\n2,100000,2\r\n3,r3,3\r\n");
  ASSERT_TRUE(s.previewOpen());
  QListWidget* list = s.part<QListWidget>("heldBack");
  // One held-back entry for each of the two Names, in record order.
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), QString::fromUtf8("第 2 条记录（_RowID 2）的字段“Name”：“1e5” → “100000”（同一个数换了写法）"));
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
  EXPECT_FALSE(s.tinted(2, kName));

  // Ticking puts the cell into the plan: it gets a tint, and the two cells counted are HP of
  // record 1 and this Name.
  list->item(1)->setCheckState(Qt::Checked);
  EXPECT_TRUE(s.tinted(2, kName));
  EXPECT_FALSE(s.tinted(1, kName));
  EXPECT_TRUE(s.counts().endsWith(QString::fromUtf8("将修改 2 个单元格，新增 0 条记录，删除 0 条记录"))) << s.counts().toStdString();
  // A double-click shows the listed cell.
  s.click(3, kHp);
  // The signal is emitted directly instead of double-clicking with the mouse.
  emit list->itemDoubleClicked(list->item(0));
  EXPECT_EQ(s.grid->currentIndex(), s.index(1, kName));

  s.press("apply");
  EXPECT_FALSE(s.previewOpen());
  // The unticked entry keeps its old text, while the ticked one and the plain change go in.
  EXPECT_EQ(s.ws.doc.cell(1, kName), "00123");
  EXPECT_EQ(s.ws.doc.cell(1, kHp), "11");
  EXPECT_EQ(s.ws.doc.cell(2, kName), "100000");
  EXPECT_EQ(s.ws.history.undoDepth(), 1u);
  EXPECT_FALSE(s.tinted(2, kName));
  EXPECT_TRUE(s.note().contains(QString::fromUtf8("勾选的 1 个也一并导入"))) << s.note().toStdString();

  s.key(Qt::Key_Z, Qt::ControlModifier);
  // One undo brings back the exact bytes and the saved state.
  EXPECT_EQ(s.saved("undone.dnt"), before);
  EXPECT_FALSE(s.ws.unsavedChanges());
}

TEST(ImportPreview, TheRecordBoxesChangeTheCountsAndARefusedOnePutsItsBoxBack) {
  Preview s({{1, {"r1", "1"}}, {2, {"r2", "2"}}, {3, {"r3", "3"}}, {4, {"r4", "4"}}});
  // Record 3's HP changes, record 1 is unchanged, record 7 is new, and records 2 and 4 are not in
  // the file.
  s.importCsv("3,r3,33\r\n1,r1,1\r\n7,r7,70\r\n", /*addRecords=*/true);
  ASSERT_TRUE(s.previewOpen());
  QCheckBox* add = s.part<QCheckBox>("addRecords");
  QCheckBox* del = s.part<QCheckBox>("deleteRecords");
  EXPECT_TRUE(add->isChecked());
  EXPECT_FALSE(del->isChecked());
  EXPECT_TRUE(s.counts().endsWith(QString::fromUtf8("将修改 1 个单元格，新增 1 条记录，删除 0 条记录"))) << s.counts().toStdString();
  EXPECT_TRUE(s.part<QPlainTextEdit>("previewSummary")->toPlainText().contains(QString::fromUtf8("文件中缺少 2 条记录：未删除")));
  EXPECT_FALSE(s.tinted(2, kName));

  del->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(s.counts().endsWith(QString::fromUtf8("将修改 1 个单元格，新增 1 条记录，删除 2 条记录"))) << s.counts().toStdString();
  EXPECT_TRUE(s.tinted(2, 1) && s.tinted(4, kHp));  // the records it deletes, whole
  EXPECT_FALSE(s.tinted(1, kHp));

  // Record 7 cannot come in without adding: refused, the box goes back.
  add->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(s.window.messages.size(), 1u);
  EXPECT_EQ(s.window.messages[0].rfind("导入失败|", 0), 0u) << s.window.messages[0];
  // The refused untick is put back, so the counts stay as they were.
  EXPECT_TRUE(add->isChecked());
  EXPECT_TRUE(s.counts().endsWith(QString::fromUtf8("将修改 1 个单元格，新增 1 条记录，删除 2 条记录")));
  EXPECT_EQ(s.ws.doc.recordCount(), 4);

  s.press("apply");
  // 4 records, plus record 7, less records 2 and 4, leaves 3, in one undo step.
  EXPECT_EQ(s.ws.doc.recordCount(), 3);
  EXPECT_EQ(s.ws.history.undoDepth(), 1u);
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s.ws.doc.recordCount(), 4);
  EXPECT_FALSE(s.ws.unsavedChanges());
}

// Closing the preview, loading another table and closing the window each
// end it with nothing applied and nothing left pointing at it.
TEST(ImportPreview, ClosingItOpeningAnotherTableOrClosingTheWindowCancelsIt) {
  // other.dnt has the same fields and one record: _RowID 9, Name x, HP 9.
  Preview s(three(), {{"other.dnt", testing::tableBytes({{"Name", 1}, {"HP", 3}}, {{9, {"x", "9"}}})}});
  s.importCsv("1,r1,11\r\n");
  ASSERT_TRUE(s.previewOpen());
  s.preview()->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(s.previewOpen());
  // The exchange drops its preview too, not only the window.
  EXPECT_EQ(s.controller->exchange().preview(), nullptr);
  EXPECT_FALSE(s.tinted(1, kHp));

  s.importCsv("1,r1,11\r\n");
  ASSERT_TRUE(s.previewOpen());
  s.open("other.dnt");
  EXPECT_EQ(s.ws.doc.cell(1, 1), "9");
  EXPECT_FALSE(s.previewOpen());
  EXPECT_EQ(s.controller->exchange().preview(), nullptr);
  EXPECT_FALSE(s.tinted(1, kHp));
  // The newly opened table has no undo step, so nothing from the preview reached it.
  EXPECT_EQ(s.ws.history.undoDepth(), 0u);

  s.importCsv("9,x,99\r\n");
  ASSERT_TRUE(s.previewOpen());
  // The window still agrees to close while a preview is open, and closing ends the preview.
  EXPECT_TRUE(s.window.close());
  EXPECT_FALSE(s.previewOpen());
  EXPECT_EQ(s.controller->exchange().preview(), nullptr);
  // HP stays 9, not the 99 the import planned.
  EXPECT_EQ(s.ws.doc.cell(1, kHp), "9");
}

}  // namespace
}  // namespace dnt::qt
