#include "sheet/sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "sheet/progress_strip.h"

namespace dnt {
namespace {

TEST(Sheet, StartsAsThreeByThreeOfEmptyCells) {
  Sheet s;
  EXPECT_EQ(s.rowCount(), 3);
  EXPECT_EQ(s.columnCount(), 3);
  EXPECT_EQ(s.cell(2, 2), std::optional<std::string>(""));
  EXPECT_EQ(s.columnWidth(1), 60);
  EXPECT_EQ(s.rowHeight(1), 24);
}

TEST(Sheet, OutOfRangeArgumentsAreIgnored) {
  Sheet s;
  s.setRowCount(4);
  EXPECT_FALSE(s.setCell(4, 0, "x"));  // row R + 1 of a sheet of R + 1 rows
  EXPECT_FALSE(s.cell(4, 0).has_value());
  EXPECT_FALSE(s.setCell(-1, 0, "x"));
  EXPECT_FALSE(s.setCell(0, 3, "x"));
  s.setColumnCount(0);
  s.setRowCount(-5);
  EXPECT_EQ(s.rowCount(), 4);
  EXPECT_EQ(s.columnCount(), 3);
  s.setColumnWidth(3, 10);
  s.setColumnWidth(1, -1);
  EXPECT_EQ(s.columnWidth(1), 60);
  s.setColumnWidth(1, 0);  // no minimum
  EXPECT_EQ(s.columnWidth(1), 0);
}

TEST(Sheet, ResizeKeepsCellsAndResetsWidths) {
  Sheet s;
  s.setCell(1, 1, "keep");
  s.colourCells(1, 1, 1, 1, 255);
  s.setCell(2, 2, "dropped");
  s.setColumnWidth(1, 200);
  s.setColumnCount(2);
  s.setRowCount(2);
  EXPECT_EQ(s.cell(1, 1), "keep");
  EXPECT_EQ(s.cellColour(1, 1), 255u);
  EXPECT_EQ(s.columnWidth(1), 60);
  s.setColumnCount(3);
  s.setRowCount(3);
  EXPECT_EQ(s.cell(2, 2), "") << "re-created cells start empty";
  s.setColumnWidth(0, 7);
  s.setColumnCount(3);  // same count still resets widths
  EXPECT_EQ(s.columnWidth(0), 60);
}

TEST(Sheet, ColourCellsClampsAndIgnoresEmptyRectangles) {
  Sheet s;
  s.setRowCount(4);
  s.colourCells(5, 3, 5, 3, 255);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(s.cellColour(r, c), 0u);

  Sheet t;
  t.setRowCount(11);
  t.setColumnCount(6);
  t.colourCells(1, 1, 1000, 1000, 255);
  for (int r = 0; r < 11; ++r)
    for (int c = 0; c < 6; ++c)
      EXPECT_EQ(t.cellColour(r, c), (r >= 1 && c >= 1) ? 255u : 0u) << r << "," << c;
  t.colourCells(3, 3, 2, 4, 0);  // last row above the first: nothing
  EXPECT_EQ(t.cellColour(3, 3), 255u);
  t.colourCells(-1, 1, 3, 3, 0);
  EXPECT_EQ(t.cellColour(2, 2), 255u);
}

TEST(Sheet, ManyDistinctColoursInOneColumnAreKept) {
  Sheet s;
  s.setRowCount(400);
  for (int r = 0; r < 400; ++r) s.colourCells(r, 1, r, 1, 0x10000u + r);
  for (int r = 0; r < 400; ++r) ASSERT_EQ(s.cellColour(r, 1), 0x10000u + r);
}

class FakeBase : public CellBase {
 public:
  int32_t rows() const override { return 5; }
  int32_t columns() const override { return 3; }
  void appendText(int32_t row, int32_t col, std::string& out) const override {
    out += "b" + std::to_string(row) + "_" + std::to_string(col);
  }
};

TEST(Sheet, BaseShowsThroughUntilWritten) {
  Sheet s;
  s.setCell(1, 1, "stale");
  s.setColumnCount(3);
  s.setRowCount(5);
  s.setBase(std::make_shared<FakeBase>());
  EXPECT_EQ(s.cell(1, 1), "b1_1") << "setBase drops texts written before";
  EXPECT_EQ(s.cell(1, 0), "") << "column 0 never comes from the base";
  EXPECT_TRUE(s.isOriginal(4, 2));
  s.setCell(4, 2, "new");
  EXPECT_FALSE(s.isOriginal(4, 2));
  EXPECT_FALSE(s.columnOriginal(2));
  EXPECT_TRUE(s.columnOriginal(1));
  EXPECT_EQ(s.cell(4, 2), "new");
  s.restoreOriginal(4, 2);
  EXPECT_EQ(s.cell(4, 2), "b4_2");
  // Rows removed and added again are empty, not the base's.
  s.setRowCount(2);
  s.setRowCount(5);
  EXPECT_EQ(s.cell(3, 1), "");
  EXPECT_FALSE(s.isOriginal(3, 1));
  EXPECT_EQ(s.cell(1, 1), "b1_1");
}

TEST(TextOverlay, RewritingAWholeColumnStaysCompact) {
  TextOverlay t;
  const int rows = 200000;
  for (int pass = 0; pass < 6; ++pass)
    for (int r = 0; r < rows; ++r) t.set(r, "value-" + std::to_string(r + pass));
  EXPECT_EQ(t.count(), static_cast<size_t>(rows));
  for (int r : {0, 1, rows / 2, rows - 1}) EXPECT_EQ(t.get(r), "value-" + std::to_string(r + 5));
  // Live text is about 13 bytes a row plus a 4-byte reference; garbage may
  // reach the live size before compaction.
  EXPECT_LT(t.memoryBytes(), static_cast<size_t>(rows) * 48);
}

// A bulk write that says beforehand what it brings (expect) stores the same
// texts as one that does not, whether the guess is right, short or long, into
// an empty column, over holes, or over texts it replaces (a compaction in the
// middle); and it costs no more memory than the texts: room made for it is
// not kept once it has arrived.
TEST(TextOverlay, ABulkWriteThatSaysWhatItBringsStoresTheSame) {
  const int32_t rows = 60000;
  auto textOf = [](int32_t r, int pass) { return "\xC4\xE3" + std::to_string(r * 7 + pass); };
  struct Case {
    const char* name;
    bool writtenBefore;  // every row holds a text the bulk write replaces
    bool holes;          // a sparse column with rows erased before the write
    double guess;        // what is expected, against what comes
  };
  const Case cases[] = {
      {"empty column, exact", false, false, 1.0},
      {"empty column, short guess", false, false, 0.5},
      {"empty column, long guess", false, false, 1.5},
      {"over holes", false, true, 1.0},
      {"over texts it replaces", true, false, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextOverlay t;
    if (c.writtenBefore)
      for (int32_t r = 0; r < rows; ++r) t.set(r, textOf(r, 0), rows);
    if (c.holes) {
      for (int32_t r = 0; r < rows; r += 100) t.set(r * 50, "x", rows * 50);
      for (int32_t r = 0; r < rows; r += 300) t.erase(r * 50);
    }
    const int32_t step = c.holes ? 50 : 1;
    size_t bytes = 0;
    for (int32_t r = 0; r < rows; ++r) bytes += TextOverlay::storedBytes(textOf(r, 1));
    t.expect(static_cast<size_t>(static_cast<double>(bytes) * c.guess));
    for (int32_t r = 0; r < rows; ++r) ASSERT_TRUE(t.set(r * step, textOf(r, 1), rows * step));
    t.expect(0);
    std::vector<int32_t> seen;
    t.forEachRow([&](int32_t r) { seen.push_back(r); });
    ASSERT_EQ(seen.size(), static_cast<size_t>(rows));
    for (int32_t r = 0; r < rows; ++r) {
      ASSERT_EQ(seen[r], r * step);
      ASSERT_EQ(t.get(r * step), textOf(r, 1)) << r;
    }
    // One reference per row and the texts; texts replaced may stay as
    // garbage up to their own size, a short guess grows by an eighth at a
    // time, and a long guess stays unused.
    const size_t refs = static_cast<size_t>(rows) * step * sizeof(uint32_t);
    const double room = c.writtenBefore ? 2.0 : c.guess < 1 ? 1.125 : c.guess;
    EXPECT_LE(t.memoryBytes(), refs + static_cast<size_t>(static_cast<double>(bytes) * room) + 4096);
    // Erasing most rows compacts the arena towards what is left (a tenth,
    // and garbage up to as much again): none of the room made for the bulk
    // write survives it.
    for (int32_t r = 0; r < rows; ++r)
      if (r % 10 != 0) t.erase(r * step);
    for (int32_t r = 0; r < rows; r += 10) ASSERT_EQ(t.get(r * step), textOf(r, 1));
    EXPECT_LE(t.memoryBytes(), refs + bytes / 5 + 4096);
  }
}

TEST(TextOverlay, SparseAndDenseAgree) {
  TextOverlay t;
  t.set(1000000, "far");
  EXPECT_LT(t.memoryBytes(), 4096u) << "one text far down must not allocate the whole column";
  for (int r = 0; r < 5000; r += 7) t.set(r, std::to_string(r));
  t.erase(7);
  EXPECT_FALSE(t.has(7));
  EXPECT_EQ(t.get(14), "14");
  EXPECT_EQ(t.get(1000000), "far");
  t.eraseFrom(4000);
  EXPECT_FALSE(t.has(1000000));
  EXPECT_TRUE(t.has(3997));
  t.eraseBelow(3000);
  EXPECT_FALSE(t.has(14));
  EXPECT_TRUE(t.has(3003));
  std::string big(70000, 'x');  // length needs a three-byte prefix
  t.set(5, big);
  EXPECT_EQ(t.get(5), big);
}

// Random writes and erases, in a column far longer than what is written
// (the sorted list, with the holes erases leave) and in a short one (where
// it turns dense), against a plain map.
TEST(TextOverlay, AgreesWithAMapThroughWritesAndErases) {
  for (const int32_t span : {50000000, 3000}) {
    TextOverlay t;
    std::map<int32_t, std::string> want;
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % uint32_t(span); };
    auto check = [&](int step) {
      ASSERT_EQ(t.count(), want.size()) << "span " << span << ", step " << step;
      std::vector<int32_t> rows;
      t.forEachRow([&](int32_t r) { rows.push_back(r); });
      ASSERT_EQ(rows.size(), want.size()) << "span " << span << ", step " << step;
      size_t i = 0;
      for (const auto& [row, text] : want) {
        ASSERT_EQ(rows[i++], row);
        ASSERT_EQ(t.get(row), text);
      }
    };
    for (int step = 0; step < 6000; ++step) {
      const int32_t row = static_cast<int32_t>(next());
      switch (next() % 8) {
        case 0: case 1: case 2:  // rows written and then erased in runs, as an undo does
          for (int32_t r = row; r < row + 40 && r < span; ++r) {
            t.set(r, std::to_string(step));
            want[r] = std::to_string(step);
          }
          break;
        case 3: case 4: case 5:
          for (auto it = want.lower_bound(row); it != want.end() && it->first < row + 60;) {
            t.erase(it->first);
            it = want.erase(it);
          }
          t.erase(row);
          want.erase(row);
          break;
        case 6:
          if (step % 50 == 0) {
            t.eraseBelow(row / 100);
            want.erase(want.begin(), want.lower_bound(row / 100));
          }
          break;
        default:
          if (step % 50 == 0) {
            t.eraseFrom(span - row / 100);
            want.erase(want.lower_bound(span - row / 100), want.end());
          }
      }
      if (step % 500 == 0) check(step);
    }
    check(6000);
  }
}

// Erased rows of the sorted list stay behind as holes for a while: cutting
// the column above or below them, and writing them again, must count them
// as gone.
TEST(TextOverlay, ErasedRowsLeaveNoTrace) {
  TextOverlay t;
  std::vector<int32_t> want;
  for (int32_t r = 0; r < 200; ++r) t.set(r * 1000, std::to_string(r));
  for (int32_t r = 0; r < 200; r += 3) t.erase(r * 1000);  // a third: not enough to drop them
  t.eraseFrom(150 * 1000);
  t.eraseBelow(20 * 1000);
  t.set(21 * 1000, "again");
  for (int32_t r = 20; r < 150; ++r)
    if (r % 3 != 0 || r == 21) want.push_back(r * 1000);
  std::vector<int32_t> rows;
  t.forEachRow([&](int32_t r) { rows.push_back(r); });
  EXPECT_EQ(rows, want);
  EXPECT_EQ(t.count(), want.size());
  EXPECT_EQ(t.get(21 * 1000), "again");
  EXPECT_FALSE(t.has(24 * 1000));
  for (int32_t r : want) t.erase(r);
  EXPECT_TRUE(t.empty());
}

TEST(ProgressBar, Geometry) {
  struct Case {
    int32_t total, current;
    BarRect want;
  } cases[] = {
      {250, 125, {0, 0, 94, 13}},  // pixels 0..93
      {250, 250, {0, 0, 186, 13}},  // 188 clipped to the drawing area
      {0, 0, {0, 0, 1, 13}},        // undefined ratio: one pixel
      {0, 5, {0, 0, 1, 13}},        // infinite ratio: one pixel
      {3, 0, {0, 0, 1, 13}},
      {1000, 1, {0, 0, 1, 13}},     // below 1/W
      {100, 200, {0, 0, 186, 13}},  // above 1
  };
  for (const Case& c : cases) {
    BarRect r = progressBar(kReadingCanvas, c.total, c.current);
    EXPECT_EQ(r.left, c.want.left) << c.total << "/" << c.current;
    EXPECT_EQ(r.right, c.want.right) << c.total << "/" << c.current;
    EXPECT_EQ(r.top, c.want.top);
    EXPECT_EQ(r.bottom, c.want.bottom);
  }
  BarRect m = progressBar(kModificationCanvas, 100, 101);
  EXPECT_EQ(m.right, 523);
}

}  // namespace
}  // namespace dnt
