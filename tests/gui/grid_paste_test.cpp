// Pasting into the real grid with Ctrl+V: a block at the current cell, one
// value filling a selection, the checks of an in-place edit on every cell
// (all or nothing, the refusal naming the first bad cell), hidden rows never
// written, one undo step, the highlight, one refresh; and a paste's writing
// waiting while a worker reads the table; 取消 in every phase. What else may happen while a paste
// writes: writing_job_test.cpp.
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/qt/elided_label.h"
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

// 取消 in the status bar while a paste is read and checked, and while it
// writes: either way the table is as it was, cells, colours and undo
// history. A block of 3000 x 2 cells, every one different, and the runner's
// slices made as short as can be, so that each phase takes many turns of the
// event loop; the paste is held where it stands (as a worker reading the
// table holds it) until its progress shows.
TEST(GridPaste, CancelledWhileCheckedOrWrittenThePasteLeavesTheTableAsItWas) {
  constexpr int32_t kRows = 3000;
  std::vector<testing::RecordSpec> records;
  for (int32_t i = 1; i <= kRows; ++i) records.push_back({i, {"n" + std::to_string(i), std::to_string(i)}});
  std::string block;
  for (int32_t i = 1; i <= kRows; ++i) block += "z" + std::to_string(i) + "\t7\n";
  struct Case {
    const char* phase;
    bool writing;  // held once it has written a cell; otherwise at its first turn
  } cases[] = {{"reading and checking", false}, {"writing", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    GridSession s({{"Name", 1}, {"HP", 3}}, records);
    SliceRunner* runner = s.commands->runner();
    runner->slice = std::chrono::milliseconds(0);
    auto written = [&] {
      int32_t n = 0;
      for (int32_t r = 1; r <= kRows; ++r) n += !s.ws.doc.isOriginal(r, 2) + !s.ws.doc.isOriginal(r, 3);
      return n;
    };
    QApplication::clipboard()->setText(QString::fromStdString(block));
    s.click(1, 2);
    s.key(Qt::Key_V, Qt::ControlModifier);
    if (c.writing)
      while (written() == 0 && !runner->idle()) QCoreApplication::processEvents();
    runner->holdWriters(true);
    ASSERT_TRUE(runner->running(SliceRunner::Kind::Paste));
    EXPECT_EQ(written() > 0, c.writing);
    EXPECT_LT(written(), 2 * kRows);

    auto* cancel = s.window.findChild<QToolButton*>(QStringLiteral("cancelJob"));
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel->isVisible(); }, 2000)) << "the progress shows";
    const std::optional<SliceRunner::Shown> shown = runner->shown();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->label, QString::fromUtf8("正在粘贴"));
    EXPECT_EQ(shown->fraction >= 0.5, c.writing) << shown->fraction;
    EXPECT_TRUE(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    runner->holdWriters(false);
    ASSERT_TRUE(s.waitIdle());

    EXPECT_EQ(written(), 0);
    for (int32_t r = 1; r <= kRows; ++r) {
      ASSERT_EQ(s.ws.doc.cell(r, 2), "n" + std::to_string(r)) << r;
      ASSERT_EQ(s.ws.doc.cell(r, 3), std::to_string(r)) << r;
      ASSERT_EQ(s.ws.doc.cellColour(r, 2), 0u) << r;
      ASSERT_EQ(s.ws.doc.cellColour(r, 3), 0u) << r;
    }
    EXPECT_EQ(s.ws.history.undoDepth(), 0u);
    EXPECT_FALSE(s.ws.unsavedChanges());
    EXPECT_EQ(s.control<ElidedLabel>("statusNote")->fullText(), QString::fromUtf8("粘贴已取消，表格没有改动。"));
    EXPECT_TRUE(s.window.messages.empty());
    EXPECT_EQ(s.model->data(s.index(1, 2), Qt::DisplayRole).toString(), QStringLiteral("n1")) << "the grid shows it";
  }
}

}  // namespace
}  // namespace dnt::qt
