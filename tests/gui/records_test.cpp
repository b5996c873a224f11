// Records in the real grid: insert, duplicate, delete and clear through their
// keys and menus; each one undo step; pane 2 (and so the next run's R)
// following the count; the view, the ids at the 32-bit edge, the label of
// repeated _RowIDs, and the bytes a save writes afterwards.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include "table/save.h"
#include "tests/support/grid_driver.h"

namespace dnt::qt {
namespace {

using testing::FieldSpec;
using testing::GridSession;
using testing::RecordSpec;

// Three fields follow the _RowID column, so each text that rows() builds has four parts joined by
// "|".
const std::vector<FieldSpec> kFields = {{"Name", 1}, {"HP", 3}, {"Rate", 5}};
// The largest id here is 4, and the tests below expect each new record to take the largest id plus
// one: 5 first, then 6, 7 and 8.
const std::vector<RecordSpec> kRecords = {
    {1, {"sword", "10", "0.5"}}, {2, {"bow", "20", "1.5"}}, {3, {"axe", "30", "2.5"}}, {4, {"staff", "40", "3.5"}},
};

// The table's records as (id, name, HP, rate) texts, in file order.
std::vector<std::string> rows(const GridSession& s) {
  // Records are numbered from 1 up to recordCount() inclusive, so r is a 1-based file row and not
  // a view row.
  std::vector<std::string> out;
  for (int32_t r = 1; r <= s.ws.doc.recordCount(); ++r) {
    std::string row;
    for (int32_t c = kRowIdColumn; c < s.ws.doc.columnCount(); ++c)
      row += (c > kRowIdColumn ? "|" : "") + s.ws.doc.cell(r, c).value_or("?");
    out.push_back(row);
  }
  return out;
}

// Opens the in-place editor on view row row, sheet column col, and types
// text into it; commit (Enter) or leave it open.
QLineEdit* typeInto(GridSession& s, int32_t row, int32_t col, const char* utf8, bool commit = true) {
  // The current index is set straight on the grid, without a click, so F2 opens the editor on
  // exactly that cell.
  s.grid->setCurrentIndex(s.index(row, col));
  s.key(Qt::Key_F2);
  QLineEdit* editor = nullptr;
  // The last visible QLineEdit among the grid's children is taken as the open editor. EXPECT is
  // used rather than ASSERT because ASSERT_* only works in functions that return void.
  for (QLineEdit* e : s.grid->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  EXPECT_NE(editor, nullptr);
  if (!editor) return nullptr;
  editor->setText(QString::fromUtf8(utf8));
  // With commit false the editor stays open with its text uncommitted, which the Delete/Backspace
  // test relies on.
  if (commit) s.key(Qt::Key_Return);
  return editor;
}

std::string pane(GridSession& s, int i) { return s.window.statusPane(i); }

// The bytes saving the open table writes.
std::string savedBytes(GridSession& s) {
  // The save goes to saved.dnt beside the loaded t.dnt and leaves t.dnt as it was, so it can still
  // serve as the "loaded" bytes; each call overwrites the same file.
  const std::string path = s.tables / "saved.dnt";
  EXPECT_TRUE(saveTable(s.ws.doc, path).ok());
  return dnt_test::readFile(path);
}

// Both constants use the same escaped prefix and differ only in the trailing count digit; later
// checks build that prefix with other digits.
const std::string kRowsPane4 = "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA" "4";  // 数据量：4
const std::string kRowsPane5 = "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA" "5";

TEST(GridRecords, InsertBelowByKeyAndAboveByMenuOneUndoStepEachWithPaneTwo) {
  GridSession s(kFields, kRecords);
  const std::string pane1 = pane(s, 1);
  const QString title = s.window.windowTitle();
  // View row 2, column 3 is current, so the insert below lands after bow in file order and becomes
  // the third record.
  s.click(2, 3);
  s.key(Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(s.window.messages.empty());
  EXPECT_EQ(rows(s), (std::vector<std::string>{"1|sword|10|0.5", "2|bow|20|1.5", "5||0|0", "3|axe|30|2.5",
                                               "4|staff|40|3.5"}));
  EXPECT_EQ(s.selection(), (CellRange{3, 2, 3, 2})) << "the new record, its first field current";
  EXPECT_EQ(pane(s, 2), kRowsPane5);
  EXPECT_EQ(pane(s, 1), pane1);
  EXPECT_EQ(s.window.windowTitle(), title);
  EXPECT_EQ(s.model->rowCount(), 5);

  // Undoing back to the loaded state also clears the unsaved mark.
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(rows(s).size(), 4u);
  EXPECT_EQ(pane(s, 2), kRowsPane4);
  EXPECT_EQ(s.model->rowCount(), 4);
  EXPECT_FALSE(s.ws.unsavedChanges());
  // Redo brings back the same id 5 rather than taking a new one.
  s.key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(rows(s)[2], "5||0|0");
  EXPECT_EQ(pane(s, 2), kRowsPane5);

  // Ctrl++ (a keypad's plus) inserts below too; above comes from the menu
  // of a cell, or of a row's header.
  s.click(1, 2);
  s.key(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(rows(s)[1], "6||0|0");
  // The insert above goes before sword, as id 7. The first field of the new record becomes current
  // even though the menu was opened on column 3.
  ASSERT_TRUE(s.choose(s.cellMenu(1, 3), "insertAbove"));
  EXPECT_EQ(rows(s)[0], "7||0|0");
  EXPECT_EQ(s.selection(), (CellRange{1, 2, 1, 2}));
  EXPECT_EQ(pane(s, 2), "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA" "7");

  // A row header's menu: its row is selected and the insert goes there.
  QHeaderView* rowsHeader = s.grid->verticalHeader();
  // Section 2 is zero-based, so this is the third row: the middle of the header's width, 3 pixels
  // below that section's top.
  const QPoint third(rowsHeader->width() / 2, rowsHeader->sectionViewportPosition(2) + 3);
  ASSERT_TRUE(s.choose(s.contextMenu(rowsHeader->viewport(), third, "cellMenu"), "insertBelow"));
  // The records before this insert are 7, 1, 6, 2, 5, 3, 4, so the new id 8 lands after 6, at
  // index 3.
  EXPECT_EQ(rows(s)[3], "8||0|0");
  EXPECT_EQ(s.selection(), (CellRange{4, 2, 4, 2}));
}

TEST(GridRecords, InsertIntoAnEmptyTableAppendsAndAnotherRunCoversTheNewRecord) {
  GridSession s(kFields, {});
  // With no records and no current row, the insert appends and gives id 1.
  s.key(Qt::Key_Equal, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(rows(s), (std::vector<std::string>{"1||0|0"}));
  EXPECT_EQ(pane(s, 2), "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA" "1");
  // HP: 无条件 定值 25 reaches the record the table now has.
  s.control<QComboBox>("K_字段列表")->setCurrentIndex(1);
  s.control<QComboBox>("K_条件组合框")->setCurrentIndex(0);
  s.control<QComboBox>("K_运算组合框")->setCurrentIndex(4);
  s.control<QLineEdit>("K_运算系数")->setText(QStringLiteral("25"));
  QTest::mouseClick(s.control<QPushButton>("K_修改"), Qt::LeftButton);
  QCoreApplication::processEvents();
  // gtest evaluates the streamed text only when the check fails, and then messages has an entry,
  // so [0] is in range.
  EXPECT_TRUE(s.window.messages.empty()) << s.window.messages[0];
  // Record 1, column 3 is the HP of the only record.
  EXPECT_EQ(s.ws.doc.cell(1, 3), "25");
}

TEST(GridRecords, ARunAfterAnInsertCoversTheNewRecord) {
  GridSession s(kFields, kRecords);
  // staff is the last record, so the insert below makes the fifth record.
  s.click(4, 2);
  s.key(Qt::Key_Plus, Qt::ControlModifier);
  s.control<QComboBox>("K_字段列表")->setCurrentIndex(1);
  s.control<QComboBox>("K_条件组合框")->setCurrentIndex(0);
  s.control<QComboBox>("K_运算组合框")->setCurrentIndex(0);
  s.control<QLineEdit>("K_运算系数")->setText(QStringLiteral("1"));
  QTest::mouseClick(s.control<QPushButton>("K_修改"), Qt::LeftButton);
  QCoreApplication::processEvents();
  // Operation index 0 with coefficient 1 takes staff's HP from 40 to 41 and the new record's from
  // 0 to 1.
  EXPECT_EQ(s.ws.doc.cell(4, 3), "41");
  EXPECT_EQ(s.ws.doc.cell(5, 3), "1") << "the run covered the fifth record";
}

TEST(GridRecords, NewIdsStopAtTheLargest32BitInteger) {
  struct Case {
    int32_t largest;
    CellRange select;  // view rows 1..2 hold ids 5 and largest
    bool done;
    const char* message;
  } cases[] = {
      {2147483646, {1, 2, 1, 2}, true, ""},
      {2147483646, {1, 2, 2, 2}, false,
       "无法创建副本|新的 2 条记录需要 _RowID 2147483647 到 2147483648，超过了 32 位整数的最大值 2147483647。"},
      {2147483647, {2, 2, 2, 2}, false,
       "无法创建副本|表格中最大的 _RowID 已是 32 位整数的最大值 2147483647，无法再给新记录分配 _RowID。"},
  };
  // Case 1 copies one record: the new id is 2147483646 + 1 = 2147483647. Case 2 would need
  // 2147483647 and 2147483648 and is refused as a whole. Case 3 has no id left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.largest);
    GridSession s(kFields, {{5, {"a", "1", "1"}}, {c.largest, {"b", "2", "2"}}});
    s.drag({c.select.firstRow, c.select.firstCol}, {c.select.lastRow, c.select.lastCol});
    s.key(Qt::Key_D, Qt::ControlModifier);
    // On success the count grows by the number of selected rows; on refusal it stays at 2.
    EXPECT_EQ(s.ws.doc.recordCount(), c.done ? 2 + c.select.rows() : 2);
    if (c.done) {
      // The copy sits right after the last selected view row. largest + 1 is only computed in the
      // case where it still fits in 32 bits.
      EXPECT_EQ(s.ws.doc.cell(c.select.lastRow + 1, kRowIdColumn), std::to_string(c.largest + 1));
    } else {
      ASSERT_EQ(s.window.messages.size(), 1u);
      EXPECT_EQ(s.window.messages[0], c.message);
      // A refused copy leaves no unsaved change behind.
      EXPECT_FALSE(s.ws.unsavedChanges());
    }
  }
  // Insert has the same limit, with its own box title.
  GridSession s(kFields, {{2147483647, {"a", "1", "1"}}});
  s.click(1, 2);
  s.key(Qt::Key_Plus, Qt::ControlModifier);
  ASSERT_EQ(s.window.messages.size(), 1u);
  EXPECT_EQ(s.window.messages[0],
            "无法插入记录|表格中最大的 _RowID 已是 32 位整数的最大值 2147483647，无法再给新记录分配 _RowID。");
  EXPECT_EQ(s.ws.doc.recordCount(), 1);
}

TEST(GridRecords, DuplicateCopiesInFileOrderAfterTheLastSelectedEvenWhenSorted) {
  GridSession s(kFields, kRecords);
  s.commands->sortBy(3, SortDirection::Descending);  // HP: staff, axe, bow, sword
  s.waitIdle();
  // In the descending view, rows 2 and 3 are axe and bow; in file order bow comes first.
  s.drag({2, 3}, {3, 3});                            // axe and bow
  s.key(Qt::Key_D, Qt::ControlModifier);
  // The copies keep file order (bow as 5, then axe as 6) and go after axe, the selected record
  // last in file order.
  EXPECT_EQ(rows(s), (std::vector<std::string>{"1|sword|10|0.5", "2|bow|20|1.5", "3|axe|30|2.5", "5|bow|20|1.5",
                                               "6|axe|30|2.5", "4|staff|40|3.5"}));
  // Shown right after axe, the last selected in file order, in the sort
  // as it was; the first copy current.
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{6, 3, 4, 5, 2, 1}));
  EXPECT_EQ(s.grid->currentPos(), (GridPos{3, 2}));
  EXPECT_EQ(pane(s, 2), "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA" "6");

  // Byte-exact copies with their new ids; undo gives the loaded bytes back.
  const std::string loaded = dnt_test::readFile(s.tables / "t.dnt");
  std::vector<RecordSpec> want = kRecords;
  // The copies are inserted at index 3, right after axe.
  want.insert(want.begin() + 3, {{5, {"bow", "20", "1.5"}}, {6, {"axe", "30", "2.5"}}});
  EXPECT_EQ(savedBytes(s), testing::tableBytes(kFields, want));
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{4, 3, 2, 1}));
  // After the undo, the saved file matches the loaded file byte for byte.
  EXPECT_EQ(savedBytes(s), loaded);
}

TEST(GridRecords, DeleteAsksForMoreThanOneAndUndoSavesTheLoadedBytes) {
  GridSession s(kFields, kRecords);
  const std::string loaded = dnt_test::readFile(s.tables / "t.dnt");
  s.click(2, 2);
  s.key(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_TRUE(s.window.questions.empty()) << "one record goes without a question";
  EXPECT_EQ(rows(s), (std::vector<std::string>{"1|sword|10|0.5", "3|axe|30|2.5", "4|staff|40|3.5"}));
  // Row 2 now holds axe, the record after the one deleted.
  EXPECT_EQ(s.grid->currentPos(), (GridPos{2, 2})) << "the next record takes the place";
  EXPECT_EQ(pane(s, 2), "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA" "3");
  EXPECT_EQ(savedBytes(s), testing::tableBytes(kFields, {kRecords[0], kRecords[2], kRecords[3]}));

  // Rows 1 and 2 of the view now hold sword and axe.
  s.drag({1, 3}, {2, 4});
  s.key(Qt::Key_Minus, Qt::ControlModifier);  // answered No
  ASSERT_EQ(s.window.questions.size(), 1u);
  EXPECT_EQ(s.window.questions[0], "删除记录|删除 2 条记录？");
  EXPECT_EQ(s.ws.doc.recordCount(), 3);
  // The next question is answered yes, so the menu's delete goes through.
  s.window.answers.push_back(true);
  s.drag({1, 3}, {2, 4});
  ASSERT_TRUE(s.choose(s.cellMenu(1, 3), "deleteRecords"));
  EXPECT_EQ(rows(s), (std::vector<std::string>{"4|staff|40|3.5"}));
  EXPECT_EQ(pane(s, 2), "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA" "1");

  // Two undos reverse the two deletes, newest first.
  s.key(Qt::Key_Z, Qt::ControlModifier);
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(pane(s, 2), kRowsPane4);
  EXPECT_EQ(s.model->rowCount(), 4);
  EXPECT_EQ(savedBytes(s), loaded);
  EXPECT_FALSE(s.ws.unsavedChanges());
}

TEST(GridRecords, DeleteInAFilteredViewAndUndoBringsTheRecordsBackToIt) {
  GridSession s(kFields, kRecords);
  FilterCondition over15;
  over15.op = FilterOp::Greater;
  over15.value = "15";
  s.commands->filterBy(3, over15);  // bow, axe, staff
  s.waitIdle();
  // Values are file rows: bow, axe and staff pass HP > 15.
  ASSERT_EQ(s.shown(), (std::vector<int32_t>{2, 3, 4}));
  s.click(2, 2);  // axe
  s.key(Qt::Key_Minus, Qt::ControlModifier);
  // After axe goes, staff moves up to file row 3.
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(s.text(3, 2), QStringLiteral("staff"));
  auto* shownRows = s.control<QLabel>("rowsShown");
  EXPECT_EQ(shownRows->text(), QString::fromUtf8("显示 2 / 共 3 行"));
  // An insert shows its record next to the current one though the filter
  // would hide it.
  s.click(1, 2);  // bow
  s.key(Qt::Key_Plus, Qt::ControlModifier);
  // Row 3 is now the new record, whose HP of 0 fails the filter; it is still shown beside bow.
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(s.ws.doc.cell(3, kRowIdColumn), "5");
  EXPECT_EQ(shownRows->text(), QString::fromUtf8("显示 3 / 共 4 行"));
  s.key(Qt::Key_Z, Qt::ControlModifier);
  // The first undo removes the insert, the second brings axe back into the filtered view.
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(s.text(3, 2), QStringLiteral("axe"));
}

TEST(GridRecords, DeleteOrBackspaceClearsFieldsButNotIdsAsOneUndoStep) {
  for (Qt::Key k : {Qt::Key_Delete, Qt::Key_Backspace}) {
    GridSession s(kFields, kRecords);
    // The rectangle covers rows 2–3 from column 1 to 4. Their ids 2 and 3 survive, while the name
    // becomes empty and the numbers become 0.
    s.drag({2, 1}, {3, 4});
    s.key(k);
    EXPECT_EQ(rows(s), (std::vector<std::string>{"1|sword|10|0.5", "2||0|0", "3||0|0", "4|staff|40|3.5"}));
    EXPECT_EQ(s.ws.doc.cellColour(2, 2), 255u);
    EXPECT_EQ(s.ws.doc.recordCount(), 4) << "Delete never removes records";
    // A single undo restores both rows and the saved state.
    s.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rows(s)[1], "2|bow|20|1.5");
    EXPECT_EQ(rows(s)[2], "3|axe|30|2.5");
    EXPECT_FALSE(s.ws.unsavedChanges());
    // In the in-place editor the keys edit its text.
    QLineEdit* editor = typeInto(s, 1, 2, "abc", false);
    ASSERT_NE(editor, nullptr);
    // With the cursor between a and b, Delete removes b ("ac") and Backspace removes a ("bc").
    editor->setCursorPosition(1);
    QTest::keyClick(editor, k);
    EXPECT_EQ(editor->text(), k == Qt::Key_Delete ? QStringLiteral("ac") : QStringLiteral("bc"));
    // The text was never committed, so the document keeps its value.
    EXPECT_EQ(s.ws.doc.cell(1, 2), "sword");
    EXPECT_FALSE(s.ws.unsavedChanges());
  }
}

TEST(GridRecords, TheRepeatedIdLabelCountsIdsHeldTwiceWhileThereAreAny) {
  GridSession s(kFields, {{1, {"a", "1", "1"}}, {1, {"b", "2", "2"}}, {2, {"c", "3", "3"}}, {2, {"d", "4", "4"}},
                          {3, {"e", "5", "5"}}});
  auto* label = s.control<QLabel>("repeatedIds");
  EXPECT_TRUE(label->isVisible());
  // Ids 1 and 2 are each held twice, and id 3 once, which gives a count of 2.
  EXPECT_EQ(label->text(), QString::fromUtf8("_RowID 重复：2 个"));
  s.click(2, 2);
  // Deleting b leaves id 2 as the only repeat.
  s.key(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(label->text(), QString::fromUtf8("_RowID 重复：1 个"));
  // View row 3 is d, the second record with id 2; changing it to 9 removes the last repeat.
  typeInto(s, 3, kRowIdColumn, "9");
  EXPECT_EQ(s.ws.doc.cell(3, kRowIdColumn), "9");
  EXPECT_FALSE(label->isVisible());
  // Changing row 1's id 1 to 3 duplicates e's id.
  typeInto(s, 1, kRowIdColumn, "3");  // a repeat made by an edit is not refused
  EXPECT_EQ(s.ws.doc.cell(1, kRowIdColumn), "3");
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->text(), QString::fromUtf8("_RowID 重复：1 个"));
  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(label->isVisible());
}

TEST(GridRecords, ASaveThroughTheWindowWritesTheNewCount) {
  GridSession s(kFields, kRecords);
  // After staff a new record with id 5 is inserted; then sword is deleted. The save has to write
  // both changes.
  s.click(4, 2);
  s.key(Qt::Key_Plus, Qt::ControlModifier);
  s.click(1, 2);
  s.key(Qt::Key_Minus, Qt::ControlModifier);
  QTest::mouseClick(s.control<QPushButton>("K_保存到文件"), Qt::LeftButton);
  ASSERT_TRUE(s.waitIdle());
  std::string saved;
  for (const std::string& name : dnt_test::entriesOf(s.programDir.path()))
    if (name.rfind("t_temp_", 0) == 0) saved = name;
  ASSERT_FALSE(saved.empty());
  // Expected: bow, axe, staff, then the new record with an empty name and zeros.
  std::vector<RecordSpec> want = {kRecords[1], kRecords[2], kRecords[3], {5, {"", "0", "0"}}};
  EXPECT_EQ(dnt_test::readFile(s.programDir / saved), testing::tableBytes(kFields, want));
}

}  // namespace
}  // namespace dnt::qt
