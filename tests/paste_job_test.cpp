// Pasting clipboard text into a view: checks, all or nothing, fill, fit,
// hidden rows, unchanged cells, the undo step and the highlight.
#include "view/paste_job.h"

#include <gtest/gtest.h>

#include "modify/engine.h"
#include "table/edit_application.h"
#include "tests/support/view_table.h"

namespace dnt {
namespace {

using testing::ViewTable;
using Reason = PasteRefusal::Reason;

// ids 11..15; name (text), level (integer), rate (real).
ViewTable table() {
  return ViewTable({{"name", 1}, {"level", 3}, {"rate", 5}},
                   {{11, {"a", "1", "0.5"}},
                    {12, {"b", "2", "1.5"}},
                    {13, {"c", "3", "2.5"}},
                    {14, {"d", "4", "3.5"}},
                    {15, {"e", "5", "4.5"}}});
}

struct Pasted {
  PasteJob::State state;
  PasteRefusal refusal;
  int64_t written;
  CellRange target;
};

// Applies the edit of a paste job that is ready, as the window does, in
// slices as small (tiny) or as large as asked.
void write(ViewTable& t, PasteJob& job, bool tiny = false) {
  if (job.state() != PasteJob::State::Ready) return;
  EditApplication writing(t.doc, &t.history, job.takeEdit());
  testing::runJob(writing, tiny);
}

Pasted paste(ViewTable& t, std::shared_ptr<const RowMap> map, std::string text, GridPos at,
             CellRange selection = {}, bool tiny = false) {
  PasteJob job(t.doc, t.history.budget(), std::move(map), {std::move(text), at, selection});
  testing::runJob(job, tiny);
  const PasteJob::State state = job.state();
  write(t, job, tiny);
  const bool applied = state == PasteJob::State::Ready;
  return {applied ? PasteJob::State::Done : state, job.refusal(), applied ? job.changes() : 0, job.target()};
}

std::vector<std::string> column(const ViewTable& t, int32_t col) {
  std::vector<std::string> out;
  for (int32_t r = 1; r <= t.records(); ++r) out.push_back(t.text(r, col));
  return out;
}

TEST(Paste, BlockGoesToVisibleRowsInViewOrderAsOneUndoStep) {
  ViewTable t = table();
  FilterSet f;
  f.set(3, FieldKind::Integer, {FilterOp::NotEqual, "3"});
  const auto map = t.view(f, {3, SortDirection::Descending});  // records 5 4 2 1; 3 hidden
  const Pasted p = paste(t, map, "x\t40\r\ny\t20\r\nz\t10\r\n", {1, 2}, {}, true);
  ASSERT_EQ(p.state, PasteJob::State::Done);
  EXPECT_EQ(p.written, 6);
  EXPECT_EQ(p.target, (CellRange{1, 2, 3, 3}));
  EXPECT_EQ(column(t, 2), (std::vector<std::string>{"a", "z", "c", "y", "x"}));
  EXPECT_EQ(column(t, 3), (std::vector<std::string>{"1", "10", "3", "20", "40"}));
  EXPECT_EQ(t.doc.cellColour(5, 2), kHighlight);
  EXPECT_EQ(t.doc.cellColour(2, 3), kHighlight);
  EXPECT_EQ(t.doc.cellColour(3, 2), 0u) << "the hidden record is untouched";
  EXPECT_EQ(t.doc.cellColour(5, 4), 0u);
  EXPECT_EQ(t.history.undoDepth(), 1u);

  // Undo in another view (file order) restores every record it touched.
  ASSERT_TRUE(t.history.undo(t.doc));
  EXPECT_EQ(column(t, 2), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(column(t, 3), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_TRUE(t.doc.isOriginal(5, 2));
  EXPECT_EQ(t.doc.cellColour(5, 2), 0u);
  ASSERT_TRUE(t.history.redo(t.doc));
  EXPECT_EQ(t.text(5, 3), "40");
}

TEST(Paste, AllOrNothingNamingTheFirstBadCellAndCountingThem) {
  ViewTable t = table();
  const auto map = t.view();
  // Reading order: row 2's level "x" comes before row 3's rate and id.
  const Pasted p = paste(t, map, "9\tb2\t7\t1\n12\tc2\tx\t3e39\n1e10\t\xF0\x9F\x98\x80\t8\t2\n", {2, 1});
  ASSERT_EQ(p.state, PasteJob::State::Refused);
  EXPECT_EQ(p.refusal.reason, Reason::BadValues);
  EXPECT_EQ(p.refusal.badCells, 4u) << "x, 3e39, 1e10 out of range and the emoji; a duplicate id is fine";
  EXPECT_EQ(p.refusal.viewRow, 3);
  EXPECT_EQ(p.refusal.record, 3);
  EXPECT_EQ(p.refusal.col, 3);
  EXPECT_EQ(p.refusal.fieldGbk, "level");
  EXPECT_EQ(p.refusal.idGbk, "13");
  EXPECT_EQ(p.refusal.valueUtf8, "x");
  EXPECT_EQ(p.refusal.valueProblem, ValueProblem::NotANumber);
  const std::string message = describePasteRefusal(p.refusal);
  EXPECT_NE(message.find("第 3 行（_RowID 13）的“level”的值“x”不是一个数字"), std::string::npos) << message;
  EXPECT_NE(message.find("共有 4 个单元格"), std::string::npos) << message;
  for (int32_t c = 1; c <= 4; ++c)
    for (int32_t r = 1; r <= 5; ++r) EXPECT_TRUE(t.doc.isOriginal(r, c)) << r << "," << c;
  EXPECT_EQ(t.history.undoDepth(), 0u);

  const Pasted emoji = paste(t, map, "\xF0\x9F\x98\x80", {1, 2});
  EXPECT_EQ(emoji.refusal.problem, PasteRefusal::Problem::NotGbk);
  EXPECT_EQ(emoji.refusal.badCells, 1u);
  const Pasted tooLong = paste(t, map, std::string(32768, 'a'), {1, 2});
  EXPECT_EQ(tooLong.refusal.valueProblem, ValueProblem::TextTooLong);
  EXPECT_EQ(paste(t, map, std::string(32767, 'a'), {1, 2}).state, PasteJob::State::Done);
}

// One bad cell is enough to refuse the paste: alone, among good ones, or as
// the one value of a fill; nothing is written and no undo step is made.
TEST(Paste, ASingleBadCellRefusesThePaste) {
  struct Case {
    const char* what;
    std::string text;
    GridPos at;
    CellRange selection;
    int32_t badRecord, badCol;
  } cases[] = {
      {"one cell", "x", {2, 3}, {}, 2, 3},
      {"the last of a block", "6\t1.5\n7\t2.5\n8\tnot a number\n", {1, 3}, {}, 3, 4},
      {"the first of a block", "\xF0\x9F\x98\x80\t7\n", {4, 2}, {}, 4, 2},
      {"a text one byte too long", std::string(32768, 't'), {5, 2}, {}, 5, 2},
      {"beyond the integer range", "2147483648", {1, 3}, {}, 1, 3},
      {"an id beyond 32 bits", "1e10", {1, 1}, {}, 1, 1},
      {"a fill whose value one of its columns refuses", "x", {3, 2}, {3, 2, 3, 3}, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewTable t = table();
    const Pasted p = paste(t, t.view(), c.text, c.at, c.selection);
    EXPECT_EQ(p.state, PasteJob::State::Refused);
    EXPECT_EQ(p.refusal.reason, Reason::BadValues);
    EXPECT_EQ(p.refusal.badCells, 1u);
    EXPECT_EQ(p.refusal.record, c.badRecord);
    EXPECT_EQ(p.refusal.col, c.badCol);
    EXPECT_EQ(p.written, 0);
    EXPECT_EQ(t.history.undoDepth(), 0u);
    for (int32_t r = 1; r <= 5; ++r)
      for (int32_t col = 1; col <= 4; ++col) ASSERT_TRUE(t.doc.isOriginal(r, col)) << r << "," << col;
  }
}

TEST(Paste, SingleValueFillsTheSelectionsVisibleCells) {
  ViewTable t = table();
  FilterSet f;
  f.set(2, FieldKind::Text, {FilterOp::NotEqual, "b"});
  const auto map = t.view(f);  // records 1 3 4 5
  const Pasted p = paste(t, map, "7\n", {1, 3}, {1, 3, 3, 4});
  ASSERT_EQ(p.state, PasteJob::State::Done);
  EXPECT_EQ(p.written, 6);
  EXPECT_EQ(column(t, 3), (std::vector<std::string>{"7", "2", "7", "7", "5"}));
  EXPECT_EQ(column(t, 4), (std::vector<std::string>{"7", "1.5", "7", "7", "4.5"}));
  // A fill that a column refuses counts every cell of it.
  const Pasted bad = paste(t, map, "x", {1, 2}, {1, 2, 4, 3});
  EXPECT_EQ(bad.refusal.reason, Reason::BadValues);
  EXPECT_EQ(bad.refusal.badCells, 4u);
  EXPECT_EQ(bad.refusal.col, 3);
  EXPECT_EQ(t.text(1, 2), "a");
}

// A fill over a selection that takes in the field names and the row header
// (a click on a column's header and a drag) writes the records' cells only.
TEST(Paste, AFillNeverWritesTheFieldNames) {
  ViewTable t = table();
  const Pasted p = paste(t, t.view(), "7", {0, 2}, {0, 0, 2, 3});
  ASSERT_EQ(p.state, PasteJob::State::Done);
  EXPECT_EQ(p.target, (CellRange{1, 1, 2, 3}));
  EXPECT_EQ(p.written, 6);
  EXPECT_EQ(t.text(0, 1), "_RowID");
  EXPECT_EQ(t.text(0, 2), "name");
  EXPECT_EQ(t.text(0, 3), "level");
  for (int32_t col = 0; col <= 4; ++col) EXPECT_EQ(t.doc.cellColour(0, col), 0u) << col;
  EXPECT_EQ(column(t, 2), (std::vector<std::string>{"7", "7", "c", "d", "e"}));
  EXPECT_EQ(column(t, 3), (std::vector<std::string>{"7", "7", "3", "4", "5"}));
  ASSERT_TRUE(t.history.undo(t.doc));
  EXPECT_EQ(t.text(0, 2), "name");
  EXPECT_EQ(column(t, 2), (std::vector<std::string>{"a", "b", "c", "d", "e"}));

  // A selection of the field names alone has nothing to fill.
  const Pasted names = paste(t, t.view(), "7", {0, 2}, {0, 2, 0, 4});
  EXPECT_EQ(names.refusal.reason, Reason::NotInBody);
  EXPECT_EQ(t.text(0, 2), "name");
}

TEST(Paste, UnchangedCellsAreNoWrites) {
  ViewTable t = table();
  const auto map = t.view();
  // "1" and "0.5" are what records 1 shows: they stay loaded bytes.
  const Pasted p = paste(t, map, "1\t0.5\n20\t1.5\n", {1, 3});
  EXPECT_EQ(p.written, 1);
  EXPECT_TRUE(t.doc.isOriginal(1, 3));
  EXPECT_TRUE(t.doc.isOriginal(1, 4));
  EXPECT_TRUE(t.doc.isOriginal(2, 4));
  EXPECT_EQ(t.doc.cellColour(1, 3), 0u);
  EXPECT_EQ(t.text(2, 3), "20");
  // Nothing at all to change: no undo step.
  const size_t depth = t.history.undoDepth();
  const Pasted same = paste(t, map, "1\t0.5\n", {1, 3});
  EXPECT_EQ(same.state, PasteJob::State::Done);
  EXPECT_EQ(same.written, 0);
  EXPECT_EQ(t.history.undoDepth(), depth);
}

TEST(Paste, NeverGrowsTheTableNorWritesHeadings) {
  ViewTable t = table();
  FilterSet f;
  f.set(3, FieldKind::Integer, {FilterOp::Greater, "2"});
  const auto map = t.view(f);  // 3 visible rows
  const Pasted tall = paste(t, map, "1\n2\n3\n", {2, 3});
  EXPECT_EQ(tall.refusal.reason, Reason::DoesNotFit);
  EXPECT_EQ(tall.refusal.roomRows, 2) << "hidden rows do not count";
  EXPECT_EQ(tall.refusal.blockRows, 3);
  EXPECT_EQ(paste(t, map, "1\t2\n", {1, 4}).refusal.reason, Reason::DoesNotFit) << "past the last column";
  EXPECT_EQ(paste(t, map, "1\n", {0, 2}).refusal.reason, Reason::NotInBody) << "the field names";
  EXPECT_EQ(paste(t, map, "1\n", {1, 0}).refusal.reason, Reason::NotInBody) << "the row header";
  EXPECT_EQ(paste(t, map, "", {1, 2}).written, 0);
  for (int32_t r = 0; r <= 5; ++r) EXPECT_EQ(t.doc.cellColour(r, 3), 0u);
  EXPECT_EQ(t.text(0, 3), "level");
}

TEST(Paste, RefusesWhatIsTooLargeGivingTheSize) {
  ViewTable t = table();
  const auto map = t.view();
  PasteJob big(t.doc, t.history.budget(), map, {"1\t2\t3\n", {1, 2}, {}}, 5);
  EXPECT_TRUE(big.step(Deadline::never()));
  EXPECT_EQ(big.refusal().reason, Reason::TextTooLarge);
  EXPECT_EQ(big.refusal().bytes, 6u);

  // An undo history of 64 bytes cannot hold the step of a 10-cell paste.
  PasteJob job(t.doc, 64, map, {"1\t2\n3\t4\n5\t6\n7\t8\n9\t10\n", {1, 3}, {}});
  testing::runJob(job);
  EXPECT_EQ(job.refusal().reason, Reason::UndoTooLarge);
  EXPECT_GT(job.refusal().bytes, 64u);
  EXPECT_NE(describePasteRefusal(job.refusal()).find("撤销"), std::string::npos);
  EXPECT_TRUE(t.doc.isOriginal(1, 3));
}

TEST(Paste, AnEditWhileCheckingStartsTheCheckOver) {
  std::vector<testing::RecordSpec> records;
  for (int32_t r = 1; r <= 600; ++r) records.push_back({r, {"a"}});
  ViewTable t({{"name", 1}}, records);
  std::string text;
  for (int32_t r = 1; r <= 600; ++r) text += "b\n";
  PasteJob job(t.doc, t.history.budget(), t.view(), {text, {1, 2}, {}});
  while (job.state() != PasteJob::State::Checking) job.step(Deadline::after(std::chrono::milliseconds(0)));
  t.doc.setCell(1, 2, "b");  // now already what the paste brings
  testing::runJob(job, true);
  EXPECT_EQ(job.changes(), 599);
  write(t, job);
  ASSERT_TRUE(t.history.undo(t.doc));
  EXPECT_EQ(t.text(1, 2), "b") << "the undo step holds the cell as the check saw it";
  EXPECT_EQ(t.text(2, 2), "a");
}

}  // namespace
}  // namespace dnt
