// Find in a view: what matches, in which order, wrapping, scope, counts, and
// what an edit during a search does.
#include "view/search.h"

#include <gtest/gtest.h>

#include "tests/support/view_table.h"

namespace dnt {
namespace {

using testing::RecordSpec;
using testing::ViewTable;

std::shared_ptr<const RowMap> all(const ViewTable& t) { return std::make_shared<const RowMap>(RowMap::identity(t.records())); }

Search finished(ViewTable& t, std::shared_ptr<const RowMap> map, FindQuery q, GridPos from = {},
                FindDirection d = FindDirection::Forward) {
  Search s(t.doc, std::move(map), std::move(q), from, d);
  testing::runJob(s);
  return s;
}

// Every hit, by walking next() from the top until it wraps.
std::vector<GridPos> walk(const Search& s) {
  std::vector<GridPos> hits;
  GridPos at{1, 0};
  for (;;) {
    FindResult r = s.next(at, FindDirection::Forward);
    if (r.kind != FindResult::Kind::Found || (r.wrapped && !hits.empty())) break;
    if (!hits.empty() && r.at == hits.front()) break;
    hits.push_back(r.at);
    at = r.at;
  }
  return hits;
}

// The hits read cell by cell through the sheet, in view order.
std::vector<GridPos> expectedHits(const ViewTable& t, const RowMap& map, const FindQuery& q) {
  TextMatcher m(q.text, q.wholeCell, TextMatcher::Case::IgnoreAsciiCase);
  std::vector<GridPos> hits;
  if (q.text.empty()) return hits;  // an empty query finds nothing
  for (int32_t v = 1; v <= map.rowCount(); ++v)
    for (int32_t c = 1; c < t.doc.columnCount(); ++c)
      if ((q.column == 0 || q.column == c) && m.matches(t.text(map.record(v), c))) hits.push_back({v, c});
  return hits;
}

// Texts with double-byte characters whose trail bytes are ASCII letters and
// digits' neighbours, numbers of every shape, written cells on top.
std::vector<RecordSpec> mixedRecords(int32_t n) {
  const char* texts[] = {"", "Sword", "\x81\x41\x41", "\xCE\xEF\xC6\xB7", "a\"b\tc", "HP+500", "\x88\x61x", "3120"};
  const char* reals[] = {"0.5",       "1234567",  "-0.000012345678", "nan",       "-inf",      "120",
                         "3.14159",   "0",        "9999999.5",       "-99999.95", "0.00012346", "123456789",
                         "100000.01", "1e13",     "-1234567890123",  "0.9999996"};
  std::vector<RecordSpec> out;
  uint32_t x = 7;
  for (int32_t r = 1; r <= n; ++r) {
    x = x * 1103515245u + 12345u;
    const uint32_t v = x >> 4;
    out.push_back({static_cast<int32_t>(v % 3 ? 1000 + r : -12 * r),
                   {texts[v % 8], std::to_string(static_cast<int32_t>(v) % 5000 - 100), reals[(v >> 5) % 16],
                    texts[(v >> 9) % 8], ""}});
  }
  return out;
}

TEST(Search, FindsWhatACellByCellReadingFinds) {
  const std::vector<RecordSpec> records = mixedRecords(300);
  // "odd" has a type code the loader does not know: its cells are empty.
  const std::vector<testing::FieldSpec> fields = {{"name", 1}, {"level", 3}, {"rate", 5}, {"note", 1}, {"odd", 7}};
  ViewTable t(fields, records);
  // Written cells: texts in number columns, numbers in text columns.
  t.doc.setCell(5, 3, "A12");
  t.doc.setCell(6, 2, "1e+020");
  t.doc.setCell(7, 1, "\xCE\xEF");
  t.doc.setCell(8, 6, "xA");
  // A copy whose last records lie past the end of a cut-short file.
  std::string bytes = testing::tableBytes(fields, records);
  bytes.resize(bytes.size() - 40);
  testing::TableFixture cutTable(bytes);
  const TableDocument& cut = cutTable.doc;
  ASSERT_TRUE(cutTable.loaded.ok());
  ASSERT_TRUE(cut.loaded()->truncated());

  const std::vector<FindQuery> queries = {
      {"1", false, 0},     {"12", false, 0},        {"-", false, 0},   {"e-005", false, 0},
      {"NaN", false, 0},   {"sword", false, 0},     {"A", false, 0},   {"\xCE\xEF", false, 0},
      {"120", true, 0},    {"-inf", true, 4},       {"a\"b", false, 5}, {"\x81\x41", false, 0},
      {"0", true, 0},      {"", false, 0},          {"x", false, 2},   {"1234570", false, 0},
      {"1234567", false, 0}, {"-12", false, 1}, {"000000", false, 0}, {"0000000", false, 4},
      {"100000", false, 4},  {"10000000", false, 0}, {"12346", false, 4}, {"123457000", false, 0},
      {"1234570000000", false, 4}};
  const auto map = all(t);
  for (const FindQuery& q : queries) {
    const Search s = finished(t, map, q);
    const std::vector<GridPos> want = expectedHits(t, *map, q);
    EXPECT_EQ(s.total(), want.size()) << q.text;
    EXPECT_EQ(walk(s), want) << q.text;
    if (!want.empty()) {
      EXPECT_EQ(s.ordinal(want.back()), want.size()) << q.text;
      EXPECT_EQ(s.ordinal({want.back().row, 0}), std::nullopt);
    }

    Search onCut(cut, std::make_shared<const RowMap>(RowMap::identity(cut.rowCount() - 1)), q, {},
                 FindDirection::Forward);
    testing::runJob(onCut, true);
    uint64_t count = 0;
    TextMatcher m(q.text, q.wholeCell, TextMatcher::Case::IgnoreAsciiCase);
    for (int32_t r = 1; r < cut.rowCount(); ++r)
      for (int32_t c = 1; c < cut.columnCount(); ++c)
        if (!q.text.empty() && (q.column == 0 || q.column == c) && m.matches(*cut.cell(r, c))) ++count;
    EXPECT_EQ(onCut.total(), count) << "cut-short file, " << q.text;
  }
}

TEST(Search, NextAndPreviousWrapInViewOrder) {
  ViewTable t({{"name", 1}, {"level", 3}},
              {{1, {"apple", "7"}}, {2, {"pear", "8"}}, {3, {"apple pie", "9"}}, {4, {"plum", "10"}}});
  // Sorted by level descending: records 4, 3, 2, 1.
  const auto map = t.view({}, {3, SortDirection::Descending});
  const Search s = finished(t, map, {"apple", false, 0}, {1, 1});
  using K = FindResult::Kind;
  EXPECT_EQ(s.first().kind, K::Found);
  EXPECT_EQ(s.first().at, (GridPos{2, 2})) << "record 3 shows second";
  EXPECT_FALSE(s.first().wrapped);
  const FindResult second = s.next({2, 2}, FindDirection::Forward);
  EXPECT_EQ(second.at, (GridPos{4, 2}));
  const FindResult wrapped = s.next({4, 2}, FindDirection::Forward);
  EXPECT_EQ(wrapped.at, (GridPos{2, 2}));
  EXPECT_TRUE(wrapped.wrapped);
  const FindResult back = s.next({2, 2}, FindDirection::Backward);
  EXPECT_EQ(back.at, (GridPos{4, 2}));
  EXPECT_TRUE(back.wrapped);
  EXPECT_EQ(s.ordinal({4, 2}), 2u);
  EXPECT_EQ(s.total(), 2u);
  EXPECT_EQ(findCountText(*s.ordinal({4, 2}), *s.total()),
            "\xB5\xDA 2 \xB8\xF6\xA3\xAC\xB9\xB2 2 \xB8\xF6");  // 第 2 个，共 2 个

  // A single hit: from itself, next wraps round to it.
  const Search one = finished(t, map, {"plum", false, 0}, {1, 2});
  EXPECT_EQ(one.first().at, (GridPos{1, 2}));
  EXPECT_TRUE(one.first().wrapped);
  // Starting backward from nowhere starts after the last cell.
  const Search fromEnd = finished(t, map, {"p", false, 2}, {0, 0}, FindDirection::Backward);
  EXPECT_EQ(fromEnd.first().at, (GridPos{4, 2}));
  EXPECT_FALSE(fromEnd.first().wrapped);
  // Hits in the starting row before the starting column come last.
  const Search sameRow = finished(t, map, {"4", false, 0}, {1, 3});  // record 4's _RowID
  EXPECT_EQ(sameRow.first().at, (GridPos{1, 1}));
  EXPECT_TRUE(sameRow.first().wrapped);
}

TEST(Search, ScopeAndWholeCell) {
  ViewTable t({{"a", 1}, {"b", 1}}, {{1, {"x", "xx"}}, {2, {"xx", "x"}}});
  const auto map = all(t);
  EXPECT_EQ(finished(t, map, {"x", false, 0}).total(), 4u);
  EXPECT_EQ(finished(t, map, {"x", false, 3}).total(), 2u);
  EXPECT_EQ(finished(t, map, {"X", true, 3}).total(), 1u);
  EXPECT_EQ(finished(t, map, {"X", true, 3}).first().at, (GridPos{2, 3}));
  EXPECT_EQ(finished(t, map, {"y", false, 0}).first().kind, FindResult::Kind::NotFound);
  EXPECT_EQ(finished(t, map, {"x", false, 9}).total(), 0u) << "a column outside the sheet";
}

TEST(Search, FirstHitComesBeforeTheCountAndEditsStartItOver) {
  std::vector<RecordSpec> records;
  for (int32_t r = 1; r <= 1000; ++r) records.push_back({r, {r == 3 ? "needle" : "hay"}});
  ViewTable t({{"name", 1}}, records);
  Search s(t.doc, all(t), {"needle", false, 0}, {1, 0}, FindDirection::Forward);
  EXPECT_FALSE(s.step(Deadline::after(std::chrono::milliseconds(0))));
  EXPECT_EQ(s.first().at, (GridPos{3, 2})) << "known after the first slice";
  EXPECT_EQ(s.total(), std::nullopt);
  EXPECT_EQ(s.next({3, 2}, FindDirection::Forward).kind, FindResult::Kind::Pending) << "rows past it unscanned";
  testing::runJob(s, true);
  EXPECT_EQ(s.total(), 1u);

  // An edit: answers wait for the rescan, which sees it.
  t.doc.setCell(900, 2, "a needle");
  EXPECT_EQ(s.total(), std::nullopt);
  EXPECT_EQ(s.next({3, 2}, FindDirection::Forward).kind, FindResult::Kind::Pending);
  testing::runJob(s);
  EXPECT_EQ(s.total(), 2u);
  EXPECT_EQ(s.next({3, 2}, FindDirection::Forward).at, (GridPos{900, 2}));
  // An undo-like change back: the count follows.
  t.doc.restoreOriginal(3, 2);
  t.doc.setCell(3, 2, "hay");
  testing::runJob(s);
  EXPECT_EQ(s.total(), 1u);
}

}  // namespace
}  // namespace dnt
