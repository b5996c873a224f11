#include "app/cell_edit.h"

#include <gtest/gtest.h>

#include "sheet/recording_display.h"
#include "tablefile/loader.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"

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
    LoadResult r = loadTable(dir.write("t.dnt", bytes), ws.state, ws.sheet, display);
    EXPECT_TRUE(r.ok()) << r.reason;
  }
};

TEST(CellEdit, WhichCellsAreEditable) {
  Loaded t;
  ASSERT_EQ(t.ws.sheet.columnCount(), 6);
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
      {"empty", 2, 4, "", EditOutcome::Written, ""},
      {"row id", 1, 1, "7", EditOutcome::Written, "7"},
      {"emoji", 1, 2, "刀😀", EditOutcome::NotGbk, "\xB5\xB6"},
      {"no gbk form", 2, 3, "\xE2\x82\xBF", EditOutcome::NotGbk, "-5"},  // U+20BF
      {"type 7", 1, 5, "1", EditOutcome::NotEditable, ""},
      {"header", 0, 2, "X", EditOutcome::NotEditable, "Name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded t;
    EXPECT_EQ(commitCellEdit(t.ws, c.row, c.col, c.utf8), c.outcome);
    EXPECT_EQ(t.ws.sheet.cell(c.row, c.col).value_or("<outside>"), c.cellAfter);
    const bool written = c.outcome == EditOutcome::Written;
    EXPECT_EQ(t.ws.unsavedChanges(), written);
    // Anything but a write leaves the loaded bytes in place for the saver.
    if (c.row >= 1 && c.col >= 1) {
      EXPECT_EQ(t.ws.sheet.isOriginal(c.row, c.col), !written);
    }
  }
}

TEST(CellEdit, CellWithBytesThatAreNotGbkSurvivesAnUnchangedCommit) {
  Workspace ws;
  ws.sheet.setCell(1, 1, "a\xFF");  // shown as "a" + U+FFFD
  EXPECT_EQ(commitCellEdit(ws, 1, 1, "a\xEF\xBF\xBD"), EditOutcome::Unchanged);
  EXPECT_EQ(ws.sheet.cell(1, 1), "a\xFF");
  EXPECT_FALSE(ws.unsavedChanges());
  EXPECT_EQ(commitCellEdit(ws, 1, 1, "ab"), EditOutcome::Written);
  EXPECT_EQ(ws.sheet.cell(1, 1), "ab");
}

}  // namespace
}  // namespace dnt
