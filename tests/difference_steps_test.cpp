// Stepping through a comparison's tinted cells in view order: forward and
// back, wrapping round at either end, over a sorted or filtered view, and
// the per-record look it skips rows with, across more than one word of bits.
#include "app/difference_steps.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/table_fixture.h"

namespace dnt {
namespace {

// Fields Name (text) and HP (integer); records 1..n with ids 1..n, names
// "r<id>" unless names says otherwise, HP = id unless hp does. extra adds
// an integer field "Extra" holding 0.
std::string table(int32_t n, const std::map<int32_t, int32_t>& hp = {},
                  const std::map<int32_t, std::string>& names = {}, bool extra = false) {
  TableBuilder b;
  b.header(extra ? 3 : 2, n).field("Name", 1).field("HP", 3);
  if (extra) b.field("Extra", 3);
  for (int32_t i = 1; i <= n; ++i) {
    b.i32(i).text(names.count(i) ? names.at(i) : "r" + std::to_string(i)).i32(hp.count(i) ? hp.at(i) : i);
    if (extra) b.i32(0);
  }
  return b.endMarker().take();
}

struct Compared {
  dnt_test::TempDir dir;
  Workspace ws;
  RecordingDisplay display;
  std::unique_ptr<Comparison> comparison;
  Compared(const std::string& a, const std::string& b) {
    EXPECT_TRUE(testing::loadAndShow(dir.write("a.dnt", a), ws.doc, display).ok());
    Comparison::Result r = Comparison::run(ws, dir.write("b.dnt", b));
    EXPECT_EQ(r.status, Comparison::Result::Status::Compared) << r.reason;
    comparison = std::move(r.comparison);
  }
  int32_t records() const { return ws.doc.recordCount(); }
};

// a: 70 records. b lacks record 5; record 2's HP and record 67's name differ
// (67 lies in the second word of per-record bits). Tinted, in file order:
// (2, 3), (5, 1), (5, 2), (5, 3), (67, 2).
Compared seventy() {
  std::string b;
  {
    TableBuilder t;
    t.header(2, 69).field("Name", 1).field("HP", 3);
    for (int32_t i = 1; i <= 70; ++i) {
      if (i == 5) continue;
      t.i32(i).text(i == 67 ? "changed" : "r" + std::to_string(i)).i32(i == 2 ? 25 : i);
    }
    b = t.endMarker().take();
  }
  return Compared(table(70), b);
}

TEST(DifferenceSteps, EachRecordIsMarkedExactlyWhenACellOfItIsTinted) {
  Compared cells = seventy();
  Compared column(table(3, {}, {}, /*extra=*/true), table(3));  // b lacks Extra
  Compared same(table(3), table(3));
  for (Compared* c : {&cells, &column, &same}) {
    for (int32_t r = 0; r <= c->records() + 1; ++r) {
      bool any = false;
      for (int32_t col = 1; col < c->ws.doc.columnCount(); ++col) any = any || c->comparison->tinted(r, col);
      EXPECT_EQ(c->comparison->recordTinted(r), any) << r;
    }
  }
  EXPECT_TRUE(cells.comparison->recordTinted(67));
  EXPECT_TRUE(column.comparison->recordTinted(1));
}

TEST(DifferenceSteps, ForwardAndBackInViewOrderWrappingRound) {
  Compared c = seventy();
  const RowMap all = RowMap::identity(70);
  const RowMap sorted = RowMap::of(70, {67, 7, 5, 2, 1}, /*inFileOrder=*/false);
  const RowMap onlyTwo = RowMap::of(70, {2}, /*inFileOrder=*/true);
  const RowMap untinted = RowMap::of(70, {1, 3, 4}, /*inFileOrder=*/true);
  constexpr auto F = FindDirection::Forward;
  constexpr auto B = FindDirection::Backward;
  struct Case {
    const char* what;
    const RowMap& map;
    GridPos from;
    FindDirection direction;
    bool found;
    GridPos at;
    bool wrapped;
  } cases[] = {
      {"no current cell: the first", all, {0, 0}, F, true, {2, 3}, false},
      {"no current cell, back: the last", all, {0, 0}, B, true, {67, 2}, false},
      {"same row, further right", all, {2, 1}, F, true, {2, 3}, false},
      {"next row with a tint", all, {2, 3}, F, true, {5, 1}, false},
      {"within a row", all, {5, 1}, F, true, {5, 2}, false},
      {"a word of bits further", all, {5, 3}, F, true, {67, 2}, false},
      {"past the last", all, {67, 2}, F, true, {2, 3}, true},
      {"past the last, from an untinted row", all, {70, 1}, F, true, {2, 3}, true},
      {"back within a row", all, {5, 3}, B, true, {5, 2}, false},
      {"back a row", all, {5, 1}, B, true, {2, 3}, false},
      {"back before the first", all, {2, 3}, B, true, {67, 2}, true},
      {"back before the first, same row's left", all, {2, 2}, B, true, {67, 2}, true},
      {"sorted: view order", sorted, {0, 0}, F, true, {1, 2}, false},
      {"sorted: skips untinted 7", sorted, {1, 2}, F, true, {3, 1}, false},
      {"sorted: past the last", sorted, {4, 3}, F, true, {1, 2}, true},
      {"sorted: back", sorted, {3, 1}, B, true, {1, 2}, false},
      {"the only one comes round to itself", onlyTwo, {1, 3}, F, true, {1, 3}, true},
      {"the only one, back", onlyTwo, {1, 3}, B, true, {1, 3}, true},
      {"none shown", untinted, {1, 1}, F, false, {}, false},
      {"none shown, back", untinted, {0, 0}, B, false, {}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const DifferenceStep s = stepToDifference(*c.comparison, k.map, 3, k.from, k.direction);
    EXPECT_EQ(s.found, k.found);
    if (!k.found) continue;
    EXPECT_EQ(s.at, k.at);
    EXPECT_EQ(s.wrapped, k.wrapped);
  }
  const RowMap empty = RowMap::of(70, {}, /*inFileOrder=*/true);
  EXPECT_FALSE(stepToDifference(*c.comparison, empty, 3, {0, 0}, F).found);
}

}  // namespace
}  // namespace dnt
