// Row maps, filters and sorting of a view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "modify/engine.h"
#include "tests/support/view_table.h"
#include "view/filter_set.h"
#include "view/row_map.h"
#include "view/row_map_job.h"
#include "view/sort_order.h"
#include "view/table_view.h"

namespace dnt {
namespace {

using testing::RecordSpec;
using testing::ViewTable;

TEST(RowMap, MapsBothWays) {
  const RowMap id = RowMap::identity(5);
  EXPECT_EQ(id.rowCount(), 5);
  EXPECT_EQ(id.record(3), 3);
  EXPECT_EQ(id.viewRow(5), 5);
  EXPECT_EQ(id.memoryBytes(), 0u);

  // The third argument tells a map given in record order, as a filter alone makes, from one in
  // sorted order; the memory bounds at the end of this test depend on it.
  const RowMap filtered = RowMap::of(6, {2, 3, 6}, true);
  const RowMap sorted = RowMap::of(6, {6, 2, 3}, false);
  for (const RowMap* m : {&filtered, &sorted}) {
    EXPECT_EQ(m->rowCount(), 3);
    // For every view row v, looking up its record and mapping that record back must return v,
    // whether the map only filters or also sorts.
    for (int32_t v = 1; v <= 3; ++v) EXPECT_EQ(m->viewRow(m->record(v)), v);
    EXPECT_EQ(m->viewRow(1), 0) << "hidden";
    EXPECT_EQ(m->viewRow(4), 0) << "hidden";
    EXPECT_EQ(m->record(0), 0) << "row 0 is the field names";
    EXPECT_EQ(m->record(4), 0) << "past the view";
    EXPECT_EQ(m->viewRow(7), 0) << "past the records";
  }
  EXPECT_EQ(sorted.record(1), 6);
  EXPECT_EQ(sorted.viewRow(6), 1);
  EXPECT_LE(filtered.memoryBytes(), 3 * 4u) << "a filter alone keeps the shown records only";
  // A sorted map may keep a lookup from each of the 6 records back to its view row besides the 3
  // shown records, at 4 bytes each: at most 36 bytes.
  EXPECT_LE(sorted.memoryBytes(), 3 * 4u + 6 * 4u);
}

// A real field holding these singles, and an integer field.
ViewTable numbers(const std::vector<std::string>& reals) {
  std::vector<RecordSpec> records;
  // Ids start at 100, so column 1 (_RowID) holds 100, 101, … in record order.
  int32_t id = 100;
  for (const std::string& r : reals) records.push_back({id++, {r, "0"}});
  // Column 2 is the real field and column 3 the integer field that every record sets to "0"; the
  // tests pass FieldKind::Real and FieldKind::Integer for them.
  return ViewTable({{"rate", 5}, {"level", 3}}, records);
}

// Builds a one-condition FilterSet for the column's own kind, expects it to be accepted, and
// returns the records the view shows, in view order.
std::vector<int32_t> filtered(ViewTable& t, int32_t col, FilterOp op, const std::string& value) {
  FilterSet f;
  EXPECT_TRUE(f.set(col, t.doc.columnKind(col), {op, value}));
  return ViewTable::shown(*t.view(f));
}

TEST(Filter, NumbersCompareWithTheBatchRunsTolerance) {
  // Singles nearest 1e-7 show "1e-007" and read back as 1e-7: a difference
  // of exactly the tolerance counts as equal, on either side.
  ViewTable t = numbers({"0.0000001", "-0.0000001", "0.00000011", "-0.00000011", "0"});
  EXPECT_EQ(filtered(t, 2, FilterOp::Equal, "0"), (std::vector<int32_t>{1, 2, 5}));
  EXPECT_EQ(filtered(t, 2, FilterOp::Greater, "0"), (std::vector<int32_t>{3}));
  EXPECT_EQ(filtered(t, 2, FilterOp::Less, "0"), (std::vector<int32_t>{4}));
  // NotEqual is the exact complement of Equal: records 3 and 4 against 1, 2 and 5.
  EXPECT_EQ(filtered(t, 2, FilterOp::NotEqual, "0"), (std::vector<int32_t>{3, 4}));

  // Written texts read by number reading, the value too (full-width ３).
  ViewTable w = numbers({"0", "0", "0", "0"});
  const char* texts[] = {"10", "10.00000005", "11", "9"};
  // The written texts go into the integer column, so each is read back as a number from its text.
  for (int32_t r = 1; r <= 4; ++r) w.doc.setCell(r, 3, texts[r - 1]);
  // "10.00000005" lies 5e-8 from 10, inside the tolerance, so records 1 and 2 both count as equal.
  EXPECT_EQ(filtered(w, 3, FilterOp::Equal, "10"), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(filtered(w, 3, FilterOp::Greater, "10"), (std::vector<int32_t>{3}));
  EXPECT_EQ(filtered(w, 3, FilterOp::Less, "\xA3\xB1\xA3\xB0"), (std::vector<int32_t>{4}));  // １０
  // _RowID is a number column too: ids 100..103.
  EXPECT_EQ(filtered(w, 1, FilterOp::Greater, "101.5"), (std::vector<int32_t>{3, 4}));
}

// The value keeps its fraction and its sign: cutting 2.5 to 2, or -0.5 to 0,
// would change every answer below.
TEST(Filter, AValueWithAFractionIsNotCut) {
  // Records 1 to 6 hold 2, 2.5, 3, -0.5, 0 and -1; ids run 100 to 105.
  ViewTable t = numbers({"2", "2.5", "3", "-0.5", "0", "-1"});
  // One filter run: column, operator, value, and the records expected to show, in file order.
  struct Case {
    int32_t col;
    FilterOp op;
    const char* value;
    std::vector<int32_t> shown;
  } cases[] = {
      {2, FilterOp::Equal, "2.5", {2}},
      {2, FilterOp::NotEqual, "2.5", {1, 3, 4, 5, 6}},
      {2, FilterOp::Greater, "2.5", {3}},
      {2, FilterOp::Less, "2.5", {1, 4, 5, 6}},
      {2, FilterOp::Equal, "-0.5", {4}},
      {2, FilterOp::Greater, "-0.5", {1, 2, 3, 5}},
      {2, FilterOp::Less, "-0.5", {6}},
      {2, FilterOp::Less, "2.0000002", {1, 4, 5, 6}},
      {1, FilterOp::Less, "101.5", {1, 2}},  // ids 100..105
      {1, FilterOp::Greater, "104.9", {6}},
      {3, FilterOp::Less, "0.5", {1, 2, 3, 4, 5, 6}},  // every level is 0
      {3, FilterOp::Greater, "-0.5", {1, 2, 3, 4, 5, 6}},
  };
  // In the 2.0000002 case, 2 lies 2e-7 below the value, beyond the tolerance, so record 1 counts
  // as less.
  for (const Case& c : cases)
    EXPECT_EQ(filtered(t, c.col, c.op, c.value), c.shown) << c.col << " " << static_cast<int>(c.op) << " " << c.value;
}

TEST(Filter, TextsCompareAsBytesAndFiltersCombine) {
  // 丄 is 81 41: its trail byte is "A".
  ViewTable t({{"name", 1}, {"level", 3}},
              {{1, {"Sword", "5"}},
               {2, {"sword", "7"}},
               {3, {"\x81\x41", "5"}},
               {4, {"A", "9"}},
               {5, {"", "5"}},
               {6, {"Great Sword", "5"}}});
  EXPECT_EQ(filtered(t, 2, FilterOp::Equal, "Sword"), (std::vector<int32_t>{1})) << "letter case counts";
  EXPECT_EQ(filtered(t, 2, FilterOp::NotEqual, "Sword"), (std::vector<int32_t>{2, 3, 4, 5, 6}));
  // Record 3's second byte equals "A" yet does not match, so Contains steps over a double-byte
  // character as a whole.
  EXPECT_EQ(filtered(t, 2, FilterOp::Contains, "A"), (std::vector<int32_t>{4})) << "not inside 丄";
  EXPECT_EQ(filtered(t, 2, FilterOp::Contains, "Sword"), (std::vector<int32_t>{1, 6}));
  // An empty value under Equal matches only the empty cell, not every cell.
  EXPECT_EQ(filtered(t, 2, FilterOp::Equal, ""), (std::vector<int32_t>{5}));

  // Conditions on different columns must all hold: "ord" in the name and level 5 keeps records 1
  // and 6, while record 2 fails on its level 7.
  FilterSet both;
  ASSERT_TRUE(both.set(2, FieldKind::Text, {FilterOp::Contains, "ord"}));
  ASSERT_TRUE(both.set(3, FieldKind::Integer, {FilterOp::Equal, "5"}));
  EXPECT_EQ(ViewTable::shown(*t.view(both)), (std::vector<int32_t>{1, 6}));
  // With the level condition now "greater than 5", only record 2 both contains "ord" and has level
  // 7; record 4 has level 9 but no "ord".
  ASSERT_TRUE(both.set(3, FieldKind::Integer, {FilterOp::Greater, "5"})) << "replaces the column's condition";
  EXPECT_EQ(ViewTable::shown(*t.view(both)), (std::vector<int32_t>{2}));
  EXPECT_EQ(both.size(), 2u);

  // set refuses an operator the field kind does not support and returns false.
  EXPECT_FALSE(both.set(2, FieldKind::Text, {FilterOp::Greater, "a"})) << "no order on texts";
  EXPECT_FALSE(both.set(3, FieldKind::Integer, {FilterOp::Contains, "5"})) << "no parts of numbers";
  EXPECT_EQ(both.condition(3)->op, FilterOp::Greater) << "a refused condition changes nothing";
  // filterOpOf maps an operator word to its FilterOp; kNotEqual is the named constant for the
  // not-equal word.
  EXPECT_EQ(filterOpOf("\xB0\xFC\xBA\xAC"), FilterOp::Contains);  // 包含
  EXPECT_EQ(filterOpOf(kNotEqual), FilterOp::NotEqual);
}

TEST(Filter, ThatHidesNothingIsTheIdentity) {
  ViewTable t = numbers({"1", "2"});
  EXPECT_TRUE(t.view()->isIdentity());
  FilterSet f;
  f.set(2, FieldKind::Real, {FilterOp::Greater, "0"});
  // A filter that keeps every record gives the identity map, which needs no storage.
  EXPECT_TRUE(t.view(f)->isIdentity());
  EXPECT_EQ(t.view(f)->memoryBytes(), 0u);
}

TEST(Sort, NumbersByValueWithNaNLastAndStableTies) {
  // Records:          1      2     3      4     5      6       7     8
  ViewTable t = numbers({"2.5", "nan", "-inf", "-0", "inf", "0", "nan", "2.5"});
  // Ascending: -inf (3), -0 (4), 0 (6), 2.5 (1), 2.5 (8), inf (5), then NaN records 2 and 7.
  EXPECT_EQ(ViewTable::shown(*t.view({}, {2, SortDirection::Ascending})),
            (std::vector<int32_t>{3, 4, 6, 1, 8, 5, 2, 7}));
  EXPECT_EQ(ViewTable::shown(*t.view({}, {2, SortDirection::Descending})),
            (std::vector<int32_t>{5, 1, 8, 4, 6, 3, 2, 7}))
      << "NaN last both ways; -0 and 0, and the two 2.5, keep file order";
  // FileOrder does not sort, so the view without filters stays the identity.
  EXPECT_TRUE(t.view({}, {2, SortDirection::FileOrder})->isIdentity());

  // Written texts in a real field sort as the single they would save as:
  // "0.1" equals the loaded single nearest 0.1; "nan" and "-INF" are words.
  ViewTable w = numbers({"0.1", "5", "5", "5"});
  w.doc.setCell(2, 2, "0.1");
  w.doc.setCell(3, 2, "nan");
  w.doc.setCell(4, 2, "-INF");
  // Records 1 and 2 tie at the single nearest 0.1 and keep file order; -INF comes first and "nan"
  // last.
  EXPECT_EQ(ViewTable::shown(*w.view({}, {2, SortDirection::Ascending})), (std::vector<int32_t>{4, 1, 2, 3}));
  // An integer field sorts by the number its text shows.
  w.doc.setCell(1, 3, "12.5");
  w.doc.setCell(2, 3, "-3");
  w.doc.setCell(3, 3, "12");
  // Descending by the number shown: 12.5 (1), 12 (3), 0 (4), -3 (2).
  EXPECT_EQ(ViewTable::shown(*w.view({}, {3, SortDirection::Descending})), (std::vector<int32_t>{1, 3, 4, 2}));
}

// sortKey turns a double into an unsigned key whose integer order is the sort order, so the sort
// can compare plain integers.
TEST(Sort, SortKeysAreAStrictWeakOrder) {
  const double values[] = {-INFINITY, -1e300, -1, -0.0, 0.0, 1e-300, 1, 1e300, INFINITY, NAN};
  for (SortDirection d : {SortDirection::Ascending, SortDirection::Descending}) {
    for (double a : values) {
      for (double b : values) {
        // Every pair is checked: NaNs share one key that is larger than any number's in both
        // directions, equal numbers (-0.0 and 0.0 too) get equal keys, and other keys follow the
        // direction.
        const uint64_t ka = sortKey(a, d), kb = sortKey(b, d);
        if (std::isnan(a) || std::isnan(b)) {
          EXPECT_EQ(ka == kb, std::isnan(a) && std::isnan(b));
          if (std::isnan(a) != std::isnan(b)) {
            EXPECT_EQ(ka > kb, std::isnan(a)) << "NaN last";
          }
        } else if (a == b) {
          EXPECT_EQ(ka, kb) << a << " " << b;
        } else {
          EXPECT_EQ(ka < kb, d == SortDirection::Ascending ? a < b : a > b) << a << " " << b;
        }
      }
    }
  }
}

TEST(Sort, TextsByUnsignedGbkBytes) {
  // 啊 (B0 A1) sorts after every ASCII text; a prefix before its extensions.
  ViewTable t({{"name", 1}}, {{1, {"\xB0\xA1"}}, {2, {"b"}}, {3, {"ab"}}, {4, {""}}, {5, {"a"}}, {6, {"b"}}});
  // Bytes compare unsigned, so B0 sorts after any ASCII byte: "" (4), "a" (5), "ab" (3), "b" (2),
  // "b" (6), then record 1.
  EXPECT_EQ(ViewTable::shown(*t.view({}, {2, SortDirection::Ascending})), (std::vector<int32_t>{4, 5, 3, 2, 6, 1}));
  // Descending still keeps the tied "b" records 2 and 6 in file order.
  EXPECT_EQ(ViewTable::shown(*t.view({}, {2, SortDirection::Descending})), (std::vector<int32_t>{1, 2, 6, 3, 5, 4}));
}

// A larger table: made in the smallest slices, a map equals the one made at
// once and the one a plain stable sort gives.
TEST(RowMapJob, SlicesGiveTheSameMapAsOneGo) {
  std::vector<RecordSpec> records;
  uint32_t x = 12345;
  for (int32_t r = 1; r <= 3000; ++r) {
    // A fixed linear congruential step in wrapping unsigned arithmetic, so the 3000 records are
    // the same on every run.
    x = x * 1103515245u + 12345u;
    const uint32_t v = (x >> 8) % 50;
    // v runs 0 to 49; the name is v mod 7 followed by "x", the level is v, so both columns have
    // many ties.
    records.push_back({static_cast<int32_t>(r), {std::to_string(v % 7) + "x", std::to_string(v)}});
  }
  ViewTable t({{"name", 1}, {"level", 3}}, records);
  // About 2,940 and 1,500 rows kept: merge passes of both parities.
  for (FilterOp op : {FilterOp::NotEqual, FilterOp::Less}) {
    FilterSet f;
    f.set(3, FieldKind::Integer, {op, op == FilterOp::Less ? "25" : "7"});
    for (SortOrder order : {SortOrder{3, SortDirection::Descending}, SortOrder{2, SortDirection::Ascending}}) {
      std::vector<int32_t> want;
      // The expected rows apply the same condition straight to the cell texts.
      for (int32_t r = 1; r <= 3000; ++r)
        if (op == FilterOp::Less ? std::stoi(t.text(r, 3)) < 25 : t.text(r, 3) != "7") want.push_back(r);
      // stable_sort keeps file order among ties, as the view's sort does, so the two lists can be
      // compared exactly.
      std::stable_sort(want.begin(), want.end(), [&](int32_t a, int32_t b) {
        if (order.column == 3) return std::stoi(t.text(a, 3)) > std::stoi(t.text(b, 3));
        return t.text(a, 2) < t.text(b, 2);
      });
      EXPECT_EQ(ViewTable::shown(*t.view(f, order)), want);
      // The extra true builds the map in slices instead of at once; the result must be the same.
      EXPECT_EQ(ViewTable::shown(*t.view(f, order, true)), want) << "in slices";
    }
  }
}

TEST(RowMapJob, IsASnapshotButStartsOverWhenTheSheetChangesMidway) {
  ViewTable t = numbers({"1", "2", "3", "4"});
  FilterSet f;
  f.set(2, FieldKind::Real, {FilterOp::Greater, "2"});
  const std::shared_ptr<const RowMap> map = t.view(f);
  ASSERT_EQ(ViewTable::shown(*map), (std::vector<int32_t>{3, 4}));
  // An edit after the map was made leaves it alone: the view keeps its rows.
  t.doc.setCell(1, 2, "9");
  EXPECT_EQ(ViewTable::shown(*map), (std::vector<int32_t>{3, 4}));
  // A map made again sees the edit: record 1 now holds 9 > 2.
  EXPECT_EQ(ViewTable::shown(*t.view(f)), (std::vector<int32_t>{1, 3, 4})) << "applied again";

  // An edit between two slices of a job makes it start over.
  std::vector<RecordSpec> many;
  // The rate text is r mod 10, so record 2000 starts at "0" and is hidden by "greater than 2".
  for (int32_t r = 1; r <= 2000; ++r) many.push_back({r, {std::to_string(r % 10), "0"}});
  ViewTable big({{"rate", 5}, {"level", 3}}, many);
  RowMapJob job(big.doc, f, {2, SortDirection::Ascending});
  // A zero deadline stops the job after its first slice, so it reports not done.
  ASSERT_FALSE(job.step(Deadline::after(std::chrono::milliseconds(0))));
  big.doc.setCell(2000, 2, "100");  // record 2000 held 0: hidden, now last
  testing::runJob(job, true);
  const RowMap m = job.takeMap();
  ASSERT_GT(m.rowCount(), 0);
  // Record 2000 now holds 100, the largest rate, and comes last in ascending order, so the
  // finished map reflects the edit rather than the sheet as it was at the start.
  EXPECT_EQ(m.record(m.rowCount()), 2000);
}

TEST(TableView, SaysHowManyRowsAFilterShows) {
  ViewTable t = numbers({"1", "2", "3"});
  TableView view;
  view.reset(t.records());
  // With no filter set the row text is empty.
  EXPECT_EQ(view.shownRowsText(), "");
  view.filters().set(2, FieldKind::Real, {FilterOp::Greater, "0"});  // hides nothing
  // apply only returns a job; the view keeps its old map until install is called with the finished
  // job.
  std::unique_ptr<RowMapJob> job = view.apply(t.doc);
  EXPECT_EQ(view.map()->rowCount(), 3) << "nothing changes before the job is done";
  testing::runJob(*job);
  view.install(*job);
  // A filter counts as on even when it hides no row.
  EXPECT_TRUE(view.filterOn());
  EXPECT_EQ(view.shownRowsText(), "\xCF\xD4\xCA\xBE 3 / \xB9\xB2 3 \xD0\xD0");  // 显示 3 / 共 3 行
  // Only record 1 has a rate below 2, so 1 of 3 rows shows.
  view.filters().set(2, FieldKind::Real, {FilterOp::Less, "2"});
  view.order() = {2, SortDirection::Descending};
  job = view.apply(t.doc);
  testing::runJob(*job);
  view.install(*job);
  EXPECT_EQ(view.shownRowsText(), "\xCF\xD4\xCA\xBE 1 / \xB9\xB2 3 \xD0\xD0");
  view.filters().clearAll();
  job = view.apply(t.doc);
  testing::runJob(*job);
  view.install(*job);
  // With the filters cleared but the sort kept, the map is sorted while no filter is on, and the
  // row text is empty again.
  EXPECT_FALSE(view.filterOn()) << "sorted only";
  EXPECT_EQ(view.shownRowsText(), "");
  EXPECT_EQ(ViewTable::shown(*view.map()), (std::vector<int32_t>{3, 2, 1}));
  // reset gives an identity map over the new record count and drops the sort order.
  view.reset(7);
  EXPECT_TRUE(view.map()->isIdentity());
  EXPECT_EQ(view.map()->rowCount(), 7);
  EXPECT_FALSE(view.order().sorts());
}

}  // namespace
}  // namespace dnt
