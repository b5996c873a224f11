#include "app/cell_edit.h"

#include <gtest/gtest.h>

#include "tests/support/table_fixture.h"

namespace dnt {
namespace {

// A loaded table: fields text "Name" (1), integer "Lv" (3), single "Rate" (5)
// and "Odd" with the unknown type code 7 (its values take no bytes), two
// records. Sheet columns: 1 _RowID, 2 Name, 3 Lv, 4 Rate, 5 Odd.
struct Loaded {
  dnt_test::TempDir dir;
  Workspace ws;
  RecordingDisplay display;
  Loaded() {
    const std::string bytes = TableBuilder()
                                  .header(4, 2)
                                  .field("Name", 1)
                                  .field("Lv", 3)
                                  .field("Rate", 5)
                                  .field("Odd", 7)
                                  .i32(1).text("\xB5\xB6").i32(10).f32(0.1f)  // 刀
                                  .i32(2).text("bow").i32(-5).f32(2.5f)
                                  .endMarker()
                                  .take();
    LoadResult r = testing::loadAndShow(dir.write("t.dnt", bytes), ws.doc, display);
    EXPECT_TRUE(r.ok()) << loadRefusalText(r);
  }
};

TEST(CellEdit, WhichCellsAreEditable) {
  Loaded t;
  ASSERT_EQ(t.ws.doc.columnCount(), 6);
  struct Case {
    int32_t row, col;
    bool editable;
  };
  const Case cases[] = {
      {1, 1, true},  {2, 2, true},  {1, 3, true},  {2, 4, true},  // row id and fields 1..5
      {1, 5, false}, {2, 5, false},                               // type 7: never saved
      {0, 2, false}, {1, 0, false}, {0, 0, false},                // headers
      {3, 2, false}, {1, 6, false}, {-1, 1, false},               // outside
  };
  for (const Case& c : cases)
    EXPECT_EQ(cellEditable(t.ws, c.row, c.col), c.editable) << c.row << "," << c.col;

  // Before any load (the 3 x 3 empty sheet) every body cell is editable.
  Workspace empty;
  EXPECT_TRUE(cellEditable(empty, 1, 1));
  EXPECT_TRUE(cellEditable(empty, 2, 2));
  EXPECT_FALSE(cellEditable(empty, 0, 1));
}

TEST(CellEdit, CommitWritesOnlyRealChangesInGbk) {
  struct Case {
    const char* what;
    int32_t row, col;
    const char* utf8;
    EditOutcome outcome;
    const char* cellAfter;  // GBK
  };
  const Case cases[] = {
      {"same text", 1, 2, "刀", EditOutcome::Unchanged, "\xB5\xB6"},
      {"same single", 1, 4, "0.1", EditOutcome::Unchanged, "0.1"},
      {"same integer", 2, 3, "-5", EditOutcome::Unchanged, "-5"},
      {"chinese", 2, 2, "长弓", EditOutcome::Written, "\xB3\xA4\xB9\xAD"},
      {"number", 1, 3, "99", EditOutcome::Written, "99"},
      {"empty text", 2, 2, "", EditOutcome::Written, ""},
      {"row id", 1, 1, "7", EditOutcome::Written, "7"},
      {"integer with blanks", 2, 3, " 12 ", EditOutcome::Written, " 12 "},
      {"full-width integer", 2, 3, "１２", EditOutcome::Written, "\xA3\xB1\xA3\xB2"},
      {"single word", 1, 4, "-inf", EditOutcome::Written, "-inf"},
      // Numeric fields and _RowID take one whole number within their range.
      {"empty single", 2, 4, "", EditOutcome::NotFitting, "2.5"},
      {"words in an integer", 1, 3, "abc", EditOutcome::NotFitting, "10"},
      {"a unit after the number", 1, 3, "12kg", EditOutcome::NotFitting, "10"},
      {"beyond 32 bits", 1, 3, "2147483648", EditOutcome::NotFitting, "10"},
      {"inf in an integer", 1, 3, "inf", EditOutcome::NotFitting, "10"},
      {"beyond the single range", 2, 4, "1e39", EditOutcome::NotFitting, "2.5"},
      {"row id not a number", 2, 1, "x2", EditOutcome::NotFitting, "2"},
      {"row id beyond", 2, 1, "-2147483649", EditOutcome::NotFitting, "2"},
      {"emoji", 1, 2, "刀😀", EditOutcome::NotGbk, "\xB5\xB6"},
      {"no gbk form", 2, 3, "\xE2\x82\xBF", EditOutcome::NotGbk, "-5"},  // U+20BF
      {"type 7", 1, 5, "1", EditOutcome::NotEditable, ""},
      {"header", 0, 2, "X", EditOutcome::NotEditable, "Name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded t;
    EXPECT_EQ(commitCellEdit(t.ws, c.row, c.col, c.utf8), c.outcome);
    EXPECT_EQ(t.ws.doc.cell(c.row, c.col).value_or("<outside>"), c.cellAfter);
    const bool written = c.outcome == EditOutcome::Written;
    EXPECT_EQ(t.ws.unsavedChanges(), written);
    // Anything but a write leaves the loaded bytes in place for the saver.
    if (c.row >= 1 && c.col >= 1) {
      EXPECT_EQ(t.ws.doc.isOriginal(c.row, c.col), !written);
    }
  }
}

TEST(CellEdit, CellWithBytesThatAreNotGbkSurvivesAnUnchangedCommit) {
  Workspace ws;
  ws.doc.setCell(1, 2, "a\xFF");  // shown as "a" + U+FFFD
  EXPECT_EQ(commitCellEdit(ws, 1, 2, "a\xEF\xBF\xBD"), EditOutcome::Unchanged);
  EXPECT_EQ(ws.doc.cell(1, 2), "a\xFF");
  EXPECT_FALSE(ws.unsavedChanges());
  EXPECT_EQ(commitCellEdit(ws, 1, 2, "ab"), EditOutcome::Written);
  EXPECT_EQ(ws.doc.cell(1, 2), "ab");
}

// A text field takes 32767 GBK bytes, not one more; a cell that already
// holds a value its field cannot take may be committed unchanged.
TEST(CellEdit, TextLengthAndUnchangedBadValues) {
  Loaded t;
  EXPECT_EQ(commitCellEdit(t.ws, 1, 2, std::string(32768, 'a')), EditOutcome::NotFitting);
  EXPECT_TRUE(t.ws.doc.isOriginal(1, 2));
  EXPECT_EQ(commitCellEdit(t.ws, 1, 2, std::string(16383, 'a') + "刀"), EditOutcome::Written);  // 32768 UTF-8 bytes, 32765 GBK
  t.ws.doc.setCell(2, 3, "3e9");  // a value from before the check, as a saved table may not hold
  EXPECT_EQ(commitCellEdit(t.ws, 2, 3, "3e9"), EditOutcome::Unchanged);
  EXPECT_EQ(commitCellEdit(t.ws, 2, 3, "4e9"), EditOutcome::NotFitting);
}

// The sentence shown beside the editor says what is wrong with the text.
TEST(CellEdit, RefusalsSayWhy) {
  Loaded t;
  struct Case {
    int32_t row, col;
    const char* utf8;
    const char* reason;  // "" when the edit is taken
  } cases[] = {
      {1, 3, "abc", "这个单元格的值“abc”不是一个数字。按 Esc 恢复原来的内容。"},
      {1, 3, "3000000000",
       "这个单元格的值“3000000000”超出了 32 位整数的范围（-2147483648 至 2147483647）。按 Esc 恢复原来的内容。"},
      {1, 4, "1e39", "这个单元格的值“1e39”超出了单精度浮点数的范围。按 Esc 恢复原来的内容。"},
      {1, 2, "刀😀", "输入的内容中有 GBK 编码无法表示的字符，表格文件保存不了它。按 Esc 恢复原来的内容。"},
      {1, 3, "42", ""},
      {1, 3, "10", ""},   // unchanged
      {1, 5, "x", ""},    // not editable: no editor opens, so nothing to say
  };
  for (const Case& c : cases) EXPECT_EQ(cellEditRefusal(t.ws, c.row, c.col, c.utf8), c.reason) << c.utf8;
  EXPECT_TRUE(t.ws.doc.isOriginal(1, 3)) << "asking changes nothing";
}

}  // namespace
}  // namespace dnt
