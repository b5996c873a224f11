// Go to by _RowID and by record number.
#include "view/go_to.h"

#include <gtest/gtest.h>

#include "app/modify_actions.h"
#include "tests/support/view_table.h"
#include "table/id_index.h"

namespace dnt {
namespace {

using testing::ViewTable;
using K = GoToResult::Kind;

// parseId accepts spaces around the number, one sign and full-width digits, and refuses anything
// outside int32, any decimal point or exponent, empty text, a bare sign and two signs;
// "2147483648" is one past INT32_MAX, so it gives nullopt.
TEST(GoTo, ParsesTheIdAsTyped) {
  const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
      {"231057", 231057},        {" -12 ", -12},         {"+7", 7},
      {"\xA3\xB1\xA3\xB2", 12},  // １２
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt},
      {"12.0", std::nullopt},    {"1e3", std::nullopt},  {"", std::nullopt},
      {"-", std::nullopt},       {"+-5", std::nullopt},  {"99999999999999999999999", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(IdIndex::parseId(text), want) << text;
}

// Ids: 30, 10, 20, 10, 40 (10 twice), records 1..5.
ViewTable table() {
  return ViewTable({{"name", 1}}, {{30, {"a"}}, {10, {"b"}}, {20, {"c"}}, {10, {"d"}}, {40, {"e"}}});
}

TEST(GoTo, FirstOfDuplicatesMissingIdsAndHiddenRecords) {
  ViewTable t = table();
  IdIndex index;
  const auto sorted = t.view({}, {2, SortDirection::Descending});  // records 5 4 3 2 1
  GoToResult r = goToId(index, t.doc, *sorted, "10");
  EXPECT_EQ(r.kind, K::Found);
  // Record 4 also holds 10 and comes first in the sorted view, but the lower record number wins.
  EXPECT_EQ(r.record, 2) << "the first in file order";
  EXPECT_EQ(r.count, 2);
  // viewRow counts from 1: the view runs 5 4 3 2 1, so record 2 is the fourth row and record 5 is
  // row 1.
  EXPECT_EQ(r.viewRow, 4);
  EXPECT_EQ(goToId(index, t.doc, *sorted, "40").viewRow, 1);
  EXPECT_EQ(goToId(index, t.doc, *sorted, "11").kind, K::NoSuchId);
  EXPECT_EQ(goToId(index, t.doc, *sorted, "abc").kind, K::NotANumber);

  FilterSet f;
  f.set(2, FieldKind::Text, {FilterOp::NotEqual, "c"});
  // The filter drops record 3 (name "c"), so its id is still found but has no view row, which
  // shows as 0.
  const auto filtered = t.view(f);
  r = goToId(index, t.doc, *filtered, "20");
  EXPECT_EQ(r.kind, K::Found);
  EXPECT_EQ(r.record, 3);
  EXPECT_EQ(r.viewRow, 0) << "the filter hides it";

  // goToRecord takes a file record number, not an id; 0 and 6 fall outside records 1 to 5.
  r = goToRecord(*sorted, "2");
  EXPECT_EQ(r.record, 2);
  EXPECT_EQ(r.viewRow, 4) << "record numbers count in file order";
  EXPECT_EQ(goToRecord(*sorted, "6").kind, K::NoSuchRecord);
  EXPECT_EQ(goToRecord(*sorted, "0").kind, K::NoSuchRecord);
}

TEST(GoTo, EditsAndUndoAreSeenAtOnce) {
  ViewTable t = table();
  Workspace ws;
  ws.doc = std::move(t.doc);
  IdIndex index;
  const RowMap map = RowMap::identity(5);
  auto find = [&](const char* id) { return goToId(index, ws.doc, map, id); };
  ASSERT_EQ(find("20").record, 3);  // builds the index

  ASSERT_TRUE(editCell(ws, 3, 1, "99"));
  EXPECT_EQ(find("20").kind, K::NoSuchId) << "written over";
  EXPECT_EQ(find("99").record, 3);
  ASSERT_TRUE(editCell(ws, 1, 1, "10"));
  // Records 1, 2 and 4 now hold 10.
  EXPECT_EQ(find("10").record, 1) << "a written id before the loaded ones";
  EXPECT_EQ(find("10").count, 3);
  ASSERT_TRUE(editCell(ws, 4, 1, "12.7"));
  EXPECT_EQ(find("12").record, 4) << "the whole number saving would store";
  EXPECT_EQ(find("10").count, 2);

  // Undo reverses the edits newest first: record 4, then record 1 back to 30, then record 3 back
  // to 20. The redo then writes 99 into record 3 again.
  ASSERT_TRUE(ws.history.undo(ws.doc));  // record 4 back to 10
  EXPECT_EQ(find("12").kind, K::NoSuchId);
  EXPECT_EQ(find("10").count, 3);
  ASSERT_TRUE(ws.history.undo(ws.doc));
  ASSERT_TRUE(ws.history.undo(ws.doc));
  EXPECT_EQ(find("20").record, 3);
  EXPECT_EQ(find("99").kind, K::NoSuchId);
  EXPECT_EQ(find("10").record, 2);
  ASSERT_TRUE(ws.history.redo(ws.doc));
  EXPECT_EQ(find("99").record, 3);

  // An edit elsewhere leaves the written ids as they are.
  ASSERT_TRUE(editCell(ws, 2, 2, "zz"));
  EXPECT_EQ(find("99").record, 3);
}

TEST(GoTo, IndexBuiltInSlicesAnswersLikeOneBuiltAtOnce) {
  std::vector<testing::RecordSpec> records;
  uint32_t x = 99;
  for (int32_t r = 1; r <= 20000; ++r) {
    // A fixed-seed generator makes the ids the same on every run. The cast and % 5000 keep them
    // within -4999 to 4999, so many ids repeat.
    x = x * 1103515245u + 12345u;
    records.push_back({static_cast<int32_t>(x) % 5000, {""}});
  }
  ViewTable t({{"name", 1}}, records);
  IdIndex sliced;
  int steps = 1;
  while (!sliced.prepare(t.doc, Deadline::after(std::chrono::milliseconds(0)))) ++steps;
  EXPECT_GT(steps, 1);
  EXPECT_LE(sliced.memoryBytes(), 20000u * 4) << "one record number per record is kept, no more";
  const RowMap map = RowMap::identity(t.records());
  // The ids cover the first and last records, both ends of the range, 0, and 123, which may hold
  // no record.
  for (int32_t id : {records[0].id, records[19999].id, -4999, 0, 4999, 123}) {
    int32_t first = 0;
    int64_t count = 0;
    // A direct scan gives the expected first record and count to compare with the index's answer.
    for (int32_t r = 1; r <= 20000; ++r)
      if (records[static_cast<size_t>(r) - 1].id == id && count++ == 0) first = r;
    const GoToResult got = goToId(sliced, t.doc, map, std::to_string(id));
    EXPECT_EQ(got.kind, count ? K::Found : K::NoSuchId) << id;
    EXPECT_EQ(got.record, first) << id;
    EXPECT_EQ(got.count, count) << id;
  }
}

}  // namespace
}  // namespace dnt
