// Clipboard text both ways, and copying a view's selection.
#include <functional>

#include <gtest/gtest.h>

#include "tests/support/view_table.h"
#include "view/clipboard_text.h"
#include "view/copy_bound.h"
#include "view/copy_job.h"

namespace dnt {
namespace {

using testing::ViewTable;

std::vector<std::vector<std::string>> cellsOf(const ClipboardBlock& b) {
  std::vector<std::vector<std::string>> out(static_cast<size_t>(b.rows()));
  for (int32_t r = 0; r < b.rows(); ++r)
    for (int32_t c = 0; c < b.rowLength(r); ++c) out[static_cast<size_t>(r)].emplace_back(*b.cell(r, c));
  return out;
}

using Rows = std::vector<std::vector<std::string>>;

TEST(ClipboardText, FieldsAreQuotedOnlyWhenTheyMustBe) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"", ""},
      {"龙之谷", "龙之谷"},
      {"a\tb", "\"a\tb\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
  };
  for (const auto& [text, want] : cases) {
    std::string out;
    appendClipboardField(out, text);
    EXPECT_EQ(out, want);
    EXPECT_EQ(cellsOf(parseClipboardText(out + "\n")), (Rows{{text}})) << "round trip of " << want;
  }
}

TEST(ClipboardText, ParsesWhatSpreadsheetsPutThere) {
  const std::vector<std::pair<std::string, Rows>> cases = {
      {"", {}},
      {"a", {{"a"}}},
      {"a\n", {{"a"}}},
      {"\n", {{""}}},
      {"a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a\tb\nc\td", {{"a", "b"}, {"c", "d"}}},
      {"a\rb\r", {{"a"}, {"b"}}},
      {"\t\n\t\n", {{"", ""}, {"", ""}}},
      {"a\n\nb\n", {{"a"}, {""}, {"b"}}},
      {"\"x\ty\"\t\"1\n2\"\r\nz\t\"\"\"\"\n", {{"x\ty", "1\n2"}, {"z", "\""}}},
      {"a\tb\tc\nd\n", {{"a", "b", "c"}, {"d"}}},
      {"\"open\tquote\n", {{"\"open", "quote"}}},
      {"\"q\"tail\tx\n", {{"qtail", "x"}}},
      {"\xE9\xBE\x99\t\"\xE8\xB0\xB7\"\n", {{"\xE9\xBE\x99", "\xE8\xB0\xB7"}}},
  };
  for (const auto& [text, want] : cases) {
    const ClipboardBlock b = parseClipboardText(text);
    EXPECT_EQ(cellsOf(b), want) << "[" << text << "]";
  }
  const ClipboardBlock ragged = parseClipboardText("a\tb\tc\nd\n");
  EXPECT_EQ(ragged.columns(), 3);
  EXPECT_EQ(ragged.cell(1, 1), std::nullopt) << "a short row has no cell there";
  EXPECT_TRUE(parseClipboardText("x\r\n").isSingleValue());
}

TEST(CopyJob, CopiesVisibleRowsInViewOrderAsUtf8) {
  // 龙 is C1 FA in GBK, E9 BE 99 in UTF-8.
  ViewTable t({{"name", 1}, {"level", 3}, {"rate", 5}},
              {{7, {"\xC1\xFA", "3", "0.5"}}, {8, {"a\tb", "1", "1234567"}}, {9, {"", "2", "nan"}}});
  FilterSet f;
  f.set(3, FieldKind::Integer, {FilterOp::NotEqual, "2"});
  const auto map = t.view(f, {3, SortDirection::Ascending});  // records 2, 1
  CopyJob job(t.doc, map, {1, 1, 2, 4});
  testing::runJob(job, true);
  EXPECT_FALSE(job.tooLarge());
  EXPECT_EQ(job.takeText(), "8\t\"a\tb\"\t1\t1234570\n7\t\xE9\xBE\x99\t3\t0.5\n");

  CopyJob crlf(t.doc, t.view(), {3, 2, 3, 3}, "\r\n");
  testing::runJob(crlf);
  EXPECT_EQ(crlf.takeText(), "\t2\r\n") << "an empty cell stays an empty field";
}

TEST(CopyJob, RefusesATextOverTheLimitWithItsSize) {
  std::vector<testing::RecordSpec> records;
  for (int32_t r = 1; r <= 500; ++r) records.push_back({r, {"0123456789"}});
  ViewTable t({{"name", 1}}, records);
  CopyJob job(t.doc, t.view(), {1, 2, 500, 2}, "\n", 1000);
  testing::runJob(job, true);
  EXPECT_TRUE(job.tooLarge());
  EXPECT_EQ(job.bytes(), 500u * 11) << "the whole size, counted on";
  EXPECT_EQ(job.takeText(), "");
  EXPECT_NE(job.refusalText().find("5500 字节"), std::string::npos) << job.refusalText();

  CopyJob fits(t.doc, t.view(), {1, 2, 500, 2}, "\n", 5500);
  testing::runJob(fits);
  EXPECT_FALSE(fits.tooLarge());
  EXPECT_EQ(fits.takeText().size(), 5500u);
}

// The bound a copy is refused by up front, against the text the copy makes:
// never over it, and as tight as each column's shortest text allows.
TEST(CopyBound, NeverExceedsTheCopiedTextAndFollowsTheShortestTexts) {
  // name: 3 to 5 bytes (龙 is two GBK bytes, three UTF-8); odd: a field of
  // unknown type, shown empty.
  const std::vector<testing::FieldSpec> fields = {{"name", 1}, {"level", 3}, {"rate", 5}, {"odd", 9}};
  const std::vector<testing::RecordSpec> records = {
      {7, {"abc", "-12", "0.5", ""}}, {8, {"\xC1\xFA" "de", "3", "1234567", ""}}, {123456, {"a\tb\"c", "0", "nan", ""}}};
  // Per row of every column: id 1, name 3, level 1, rate 1, odd 0, four
  // tabs and a line break.
  struct Case {
    const char* what;
    std::function<void(ViewTable&)> change;
    CellRange range;
    const char* lineBreak;
    uint64_t least;
  };
  const std::vector<Case> cases = {
      {"every cell", nullptr, {1, 1, 3, 5}, "\n", 3 * 11},
      {"clipped to the table", nullptr, {0, 0, 99, 99}, "\n", 3 * 11},
      {"name alone, CRLF", nullptr, {1, 2, 3, 2}, "\r\n", 3 * 5},
      {"numbers have a digit", nullptr, {2, 3, 3, 4}, "\n", 2 * 4},
      {"a written name may be empty", [](ViewTable& t) { t.doc.setCell(1, 2, "x"); }, {1, 2, 3, 2}, "\n", 3 * 1},
      {"a new record may show a blank name",
       [](ViewTable& t) {
         t.doc.addKeys({0});
         t.doc.placeRecords({2}, {RecordKey{4}});
       },
       {1, 1, 4, 5}, "\n", 4 * 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewTable t(fields, records);
    if (c.change) c.change(t);
    const auto map = t.view();
    EXPECT_EQ(leastCopyBytes(t.doc, *map, c.range, c.lineBreak), c.least);
    CopyJob job(t.doc, map, c.range, c.lineBreak);
    testing::runJob(job);
    EXPECT_LE(c.least, job.bytes());
  }

  // A filtered view counts the rows it shows.
  ViewTable t(fields, records);
  FilterSet f;
  f.set(3, FieldKind::Integer, {FilterOp::NotEqual, "3"});
  EXPECT_EQ(leastCopyBytes(t.doc, *t.view(f), {1, 1, 3, 5}), 2u * 11);
}

// The bound from the cells' sizes: every cell counted without making its
// text, so a copy over the limit is refused before it is made; never over
// the text the copy makes, whatever the cells hold.
TEST(CopyBound, TheCellsSizesNeverExceedTheCopiedText) {
  // One record per kind of cell: a GBK text (2 bytes a character, 3 in
  // UTF-8), one that needs quotes, one with a zero byte (shown up to it),
  // integers of every width and sign, singles (one digit counted).
  const std::vector<testing::FieldSpec> fields = {{"name", 1}, {"level", 3}, {"rate", 5}, {"odd", 9}};
  const std::vector<testing::RecordSpec> records = {
      {7, {"abc", "-12", "0.5", ""}},
      {8, {"\xC1\xFA" "de", "3", "1234567", ""}},
      {123456, {"a\tb\"c", "0", "nan", ""}},
      {-2147483647 - 1, {std::string("ab\0cdef", 7), "2147483647", "-1.5", ""}},
  };
  // Per row: id, name, level, rate (1), odd (0), four tabs and a line break.
  //   1 + 3 + 3 + 1 + 5 = 13;  1 + 4 + 1 + 1 + 5 = 12;  6 + 5 + 1 + 1 + 5 = 18;
  //   11 + 2 + 10 + 1 + 5 = 29.
  struct Case {
    const char* what;
    std::function<void(ViewTable&)> change;
    CellRange range;
    const char* lineBreak;
    uint64_t bound;
  };
  const std::vector<Case> cases = {
      {"every cell", nullptr, {1, 1, 4, 5}, "\n", 13 + 12 + 18 + 29},
      {"clipped to the table", nullptr, {0, 0, 99, 99}, "\n", 13 + 12 + 18 + 29},
      {"names alone, CRLF", nullptr, {1, 2, 4, 2}, "\r\n", 3 + 4 + 5 + 2 + 4 * 2},
      {"ids alone", nullptr, {1, 1, 4, 1}, "\n", 1 + 1 + 6 + 11 + 4},
      {"a written cell counts its text",
       [](ViewTable& t) { t.doc.setCell(2, 3, "99999"); }, {1, 3, 4, 3}, "\n", 3 + 5 + 1 + 10 + 4},
      {"a new record counts its blank cells",
       [](ViewTable& t) {
         t.doc.addKeys({0});
         t.doc.placeRecords({2}, {RecordKey{5}});
       },
       {1, 1, 5, 5}, "\n", 13 + 12 + 18 + 29 + (1 + 0 + 1 + 1 + 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewTable t(fields, records);
    if (c.change) c.change(t);
    const auto map = t.view();
    CopyBoundJob bound(t.doc, map, c.range, c.lineBreak);
    testing::runJob(bound, true);
    EXPECT_FALSE(bound.over());
    EXPECT_EQ(bound.bytes(), c.bound);
    CopyJob job(t.doc, map, c.range, c.lineBreak);
    testing::runJob(job);
    EXPECT_LE(bound.bytes(), job.bytes());
    EXPECT_LE(leastCopyBytes(t.doc, *map, c.range, c.lineBreak), bound.bytes());

    // The edge: a limit of the bound itself lets the copy go on; one byte
    // less refuses it.
    CopyBoundJob at(t.doc, map, c.range, c.lineBreak, c.bound);
    testing::runJob(at);
    EXPECT_FALSE(at.over());
    CopyBoundJob under(t.doc, map, c.range, c.lineBreak, c.bound - 1);
    testing::runJob(under);
    EXPECT_TRUE(under.over());
  }

  // A filtered view counts the rows it shows; a change to the table starts
  // the count over.
  ViewTable t(fields, records);
  FilterSet f;
  f.set(3, FieldKind::Integer, {FilterOp::NotEqual, "3"});
  CopyBoundJob filtered(t.doc, t.view(f), {1, 2, 3, 2});
  testing::runJob(filtered);
  EXPECT_EQ(filtered.bytes(), 3u + 5 + 2 + 3);
  CopyBoundJob changing(t.doc, t.view(), {1, 2, 4, 2});
  testing::runJob(changing);
  EXPECT_EQ(changing.bytes(), 3u + 4 + 5 + 2 + 4);
  t.doc.setCell(1, 2, "");
  testing::runJob(changing);
  EXPECT_EQ(changing.bytes(), 0u + 4 + 5 + 2 + 4);
}

// A loaded text shows up to its first zero byte, so the shortest one the
// load measures is the shortest shown.
TEST(CopyBound, AZeroByteShortensTheShortestText) {
  ViewTable t({{"name", 1}}, {{1, {std::string("ab\0cdefg", 8)}}, {2, {"abcd"}}, {3, {std::string("\0x", 2)}}});
  const auto map = t.view();
  CopyJob job(t.doc, map, {1, 2, 2, 2});
  testing::runJob(job);
  EXPECT_EQ(job.takeText(), "ab\nabcd\n");
  EXPECT_EQ(leastCopyBytes(t.doc, *map, {1, 2, 2, 2}), 2u * 1);
  EXPECT_EQ(t.doc.loaded()->shortestText(0), 0);
  ViewTable two({{"name", 1}}, {{1, {std::string("ab\0cdefg", 8)}}, {2, {"abcd"}}});
  EXPECT_EQ(two.doc.loaded()->shortestText(0), 2);
  EXPECT_EQ(leastCopyBytes(two.doc, *two.view(), {1, 2, 2, 2}), 2u * 3);
}

TEST(CopyBound, ARecordTheFilesEndCutsShowsLessThanItsLengthSays) {
  // The last text announces 6 bytes; the file holds 3 of them.
  const std::string whole = testing::tableBytes({{"name", 1}}, {{1, {"abcdef"}}, {2, {"abcdef"}}});
  ViewTable t(whole.substr(0, whole.size() - 6 - 3));
  ASSERT_EQ(t.text(2, 2), "abc");
  const auto map = t.view();
  CopyJob job(t.doc, map, {1, 2, 2, 2});
  testing::runJob(job);
  EXPECT_EQ(job.takeText(), "abcdef\nabc\n");
  EXPECT_LE(leastCopyBytes(t.doc, *map, {1, 2, 2, 2}), 11u);
  EXPECT_EQ(t.doc.loaded()->shortestText(0), 0);
}

}  // namespace
}  // namespace dnt
