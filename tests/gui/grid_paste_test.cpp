// Pasting into the real grid with Ctrl+V: a block at the current cell, one
// value filling a selection, the checks of an in-place edit on every cell
// (all or nothing, the refusal naming the first bad cell), hidden rows never
// written, one undo step, the highlight, one refresh; and a paste's writing
// waiting while a worker reads the table. What else may happen while a paste
// writes: writing_job_test.cpp.
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "tests/support/grid_driver.h"

namespace dnt::qt {
namespace {

using testing::GridSession;

const std::vector<testing::FieldSpec> kFields = {{"Name", 1}, {"HP", 3}, {"Rate", 5}};
const std::vector<testing::RecordSpec> kRecords = {
    {1, {"sword", "10", "0.5"}}, {2, {"bow", "20", "1.5"}}, {3, {"axe", "30", "2.5"}}, {4, {"staff", "40", "3.5"}},
};

void putOnClipboard(const char* utf8) { QApplication::clipboard()->setText(QString::fromUtf8(utf8)); }

TEST(GridPaste, ABlockGoesInAsOneUndoStepWithTheHighlightAndOneRefresh) {
  GridSession s(kFields, kRecords);
  QSignalSpy changes(s.model, &QAbstractItemModel::dataChanged);
  putOnClipboard("\xE9\x95\xBF\xE5\xBC\x93\t25\n" "axe\t35\n");  // 长弓; the second row's name is unchanged
  s.click(2, 2);
  s.key(Qt::Key_V, Qt::ControlModifier);
  s.waitIdle();
  EXPECT_TRUE(s.window.messages.empty());
  EXPECT_EQ(s.ws.doc.cell(2, 2), "\xB3\xA4\xB9\xAD");
  EXPECT_EQ(s.ws.doc.cell(2, 3), "25");
  EXPECT_EQ(s.ws.doc.cell(3, 3), "35");
  EXPECT_EQ(s.ws.doc.cellColour(2, 2), 255u);
  EXPECT_EQ(s.ws.doc.cellColour(3, 3), 255u);
  EXPECT_TRUE(s.ws.doc.isOriginal(3, 2)) << "a cell that already shows the text is no write";
  EXPECT_EQ(s.ws.doc.cellColour(3, 2), 0u);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(s.selection(), (CellRange{2, 2, 3, 3}));
  EXPECT_TRUE(s.ws.unsavedChanges());

  s.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s.ws.doc.cell(2, 2), "bow");
  EXPECT_EQ(s.ws.doc.cell(2, 3), "20");
  EXPECT_EQ(s.ws.doc.cell(3, 3), "30");
  EXPECT_TRUE(s.ws.doc.isOriginal(2, 3));
  EXPECT_FALSE(s.ws.unsavedChanges()) << "one step took the whole paste back";
}

TEST(GridPaste, OneValueFillsTheSelection) {
  GridSession s(kFields, kRecords);
  putOnClipboard("7\n");
  s.drag({1, 3}, {3, 4});
  s.key(Qt::Key_V, Qt::ControlModifier);
  s.waitIdle();
  for (int32_t r = 1; r <= 3; ++r)
    for (int32_t c = 3; c <= 4; ++c) EXPECT_EQ(s.ws.doc.cell(r, c), "7") << r << "," << c;
  EXPECT_EQ(s.ws.doc.cell(4, 3), "40");
}

TEST(GridPaste, ARefusalSaysWhyAndChangesNothing) {
  struct Case {
    const char* clipboard;
    GridPos at;
    const char* message;  // the start of the message
    GridPos selected;     // the cell selected afterwards
  } cases[] = {
      {"1\t2\nx\t4\n", {1, 3}, "无法粘贴|第 2 行（_RowID 2）的“HP”的值“x”不是一个数字；共有 1 个单元格的值不合适", {2, 3}},
      {"5\n6\n7\n", {3, 3}, "无法粘贴|要粘贴的内容有 3 行 × 1 列，从当前单元格起只有 2 行 × 2 列", {3, 3}},
      {"a\tb\tc\n", {1, 3}, "无法粘贴|要粘贴的内容有 1 行 × 3 列，从当前单元格起只有 4 行 × 2 列", {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipboard);
    GridSession s(kFields, kRecords);
    putOnClipboard(c.clipboard);
    s.click(c.at.row, c.at.col);
    s.key(Qt::Key_V, Qt::ControlModifier);
    s.waitIdle();
    ASSERT_EQ(s.window.messages.size(), 1u);
    EXPECT_EQ(s.window.messages[0].rfind(c.message, 0), 0u) << s.window.messages[0];
    EXPECT_FALSE(s.ws.unsavedChanges());
    for (int32_t r = 1; r <= 4; ++r)
      for (int32_t col = 1; col <= 4; ++col) EXPECT_TRUE(s.ws.doc.isOriginal(r, col));
    EXPECT_EQ(s.grid->currentPos(), c.selected);
  }
}

TEST(GridPaste, AFilteredSortedViewTakesThePasteInItsVisibleRows) {
  GridSession s(kFields, kRecords);
  s.commands->filterBy(3, {FilterOp::NotEqual, "20"});  // hides record 2
  s.commands->sortBy(3, SortDirection::Descending);     // records 4, 3, 1
  s.waitIdle();
  ASSERT_EQ(s.shown(), (std::vector<int32_t>{4, 3, 1}));
  putOnClipboard("a\nb\nc\n");
  s.click(1, 2);
  s.key(Qt::Key_V, Qt::ControlModifier);
  s.waitIdle();
  EXPECT_EQ(s.ws.doc.cell(4, 2), "a");
  EXPECT_EQ(s.ws.doc.cell(3, 2), "b");
  EXPECT_EQ(s.ws.doc.cell(1, 2), "c");
  EXPECT_EQ(s.ws.doc.cell(2, 2), "bow") << "the hidden row is never written";
  EXPECT_EQ(s.shown(), (std::vector<int32_t>{4, 3, 1}));
}

// While a worker thread reads the table (an export, import or comparison),
// a paste's writing waits; work that only reads goes on.
TEST(GridPaste, WritersWaitWhileAWorkerReadsTheTable) {
  GridSession s(kFields, kRecords);
  SliceRunner* runner = s.commands->runner();
  int writes = 0, reads = 0;
  SliceRunner::Task writing;
  writing.step = [&writes](Deadline) { return ++writes >= 3; };
  writing.writes = true;
  SliceRunner::Task reading;
  reading.step = [&reads](Deadline) { return ++reads >= 3; };
  runner->holdWriters(true);
  runner->start(SliceRunner::Kind::Paste, std::move(writing));
  runner->start(SliceRunner::Kind::Find, std::move(reading));
  QTest::qWait(100);
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(reads, 3);
  EXPECT_TRUE(runner->running(SliceRunner::Kind::Paste));
  runner->holdWriters(false);
  EXPECT_TRUE(s.waitIdle());
  EXPECT_EQ(writes, 3);
}

}  // namespace
}  // namespace dnt::qt
