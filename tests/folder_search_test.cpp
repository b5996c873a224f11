// The folder search: what it finds and in which order, numbers only, the
// field filter, references, the open table as it stands, files that are
// refused, truncated, removed or rewritten during the search, the keep
// limit, and cancelling by dropping.
#include "search/folder_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <tuple>
#include <thread>

#include "app/file_search.h"
#include "app/load_texts.h"
#include "platform/fault_injection.h"
#include "table/load.h"
#include "tests/support/folder_of_tables.h"

namespace dnt {
namespace {

using testing::FolderOfTables;
using testing::kDragonValley;
using testing::kName;
using testing::kSpeed;

// A hit as the test compares it: file name, record, column, _RowID, text
// and the hit's place in it.
struct Hit {
  std::string file;
  int32_t record, column;
  std::string rowId, text;
  size_t begin, length;
  bool operator==(const Hit&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Hit& h) {
  return o << h.file << " #" << h.record << " col " << h.column << " id " << h.rowId << " \"" << h.text << "\" ["
           << h.begin << "+" << h.length << "]";
}

std::vector<Hit> runAll(FolderSearch& s, bool tiny = false) {
  std::vector<Hit> hits;
  for (bool done = false; !done;) {
    done = s.step(tiny ? Deadline::after(std::chrono::milliseconds(0)) : Deadline::never());
    for (const FolderHit& h : s.takeHits()) {
      const std::string& path = s.tables()[static_cast<size_t>(h.table)].path;
      hits.push_back({std::string(fileNamePart(path)), h.record, h.column, h.rowId, h.text, h.begin, h.length});
    }
  }
  return hits;
}

std::vector<Hit> find(const FolderOfTables& f, FolderQuery q, bool tiny = false) {
  FolderSearch s(std::move(q), listedTablePaths(f.dir.path()));
  return runAll(s, tiny);
}

FolderQuery text(std::string t, bool whole = false, std::string field = "") {
  FolderQuery q;
  q.text = std::move(t);
  q.wholeCell = whole;
  q.field = std::move(field);
  return q;
}

FolderQuery number(std::string t, std::string field = "") {
  FolderQuery q = text(std::move(t), false, std::move(field));
  q.kind = FolderQuery::Kind::Number;
  return q;
}

FolderQuery references(int32_t v, std::string field = "") {
  FolderQuery q;
  q.kind = FolderQuery::Kind::References;
  q.value = v;
  q.field = std::move(field);
  return q;
}

TEST(FolderSearch, ListsTheFolderAsTheWindowDoesAndSearchesEveryTableInThatOrder) {
  FolderOfTables f;
  std::vector<std::string> names;
  for (const std::string& p : listedTablePaths(f.dir.path())) names.emplace_back(fileNamePart(p));
  EXPECT_EQ(names, (std::vector<std::string>{"a.dnt", "B.dnt", "broken.dnt", "c.dnt", "trunc.dnt"}));

  // Part of a cell, ASCII letters folded, hits marked; the field names of
  // row 0 are not cells.
  EXPECT_EQ(find(f, text("sword")), (std::vector<Hit>{{"a.dnt", 1, 2, "100", "Sword", 0, 5},
                                                      {"B.dnt", 1, 3, "231057", "sWORD x", 0, 5}}));
  // "A" never matches the trail byte of 丒 (81 41), only the A after it.
  EXPECT_EQ(find(f, text("A")), (std::vector<Hit>{{"a.dnt", 2, 2, "101", "\x81\x41\x41", 2, 1},
                                                  {"c.dnt", 2, 2, "2", "A", 0, 1}}));
  EXPECT_EQ(find(f, text("a", true)), (std::vector<Hit>{{"c.dnt", 2, 2, "2", "A", 0, 1}}));
  EXPECT_EQ(find(f, text("\xD6\xAE")), (std::vector<Hit>{{"a.dnt", 3, 2, "102", kDragonValley, 2, 2}}));
  // Numbers as the grid shows them, never read as numbers: "12" in "1234570".
  EXPECT_EQ(find(f, text("3457")), (std::vector<Hit>{{"a.dnt", 2, 4, "101", "1234570", 2, 4}}));
  EXPECT_TRUE(find(f, text("1234567")).empty());
  // The same hits in the smallest slices there are.
  EXPECT_EQ(find(f, text("5"), true), find(f, text("5")));
}

TEST(FolderSearch, RefusedAndTruncatedFilesAreNotedAndTheSearchGoesOn) {
  FolderOfTables f;
  FolderSearch s(text("7"), listedTablePaths(f.dir.path()));
  const std::vector<Hit> hits = runAll(s);
  ASSERT_EQ(hits.size(), 7u);
  EXPECT_EQ(hits.back(), (Hit{"trunc.dnt", 1, 2, "1", "77", 0, 1}));
  const auto& t = s.tables();
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[0].state, FolderTable::State::Searched);
  EXPECT_EQ(t[2].state, FolderTable::State::Refused);
  EXPECT_NE(loadRefusalText(t[2].refusal).find("记录数为负"), std::string::npos) << loadRefusalText(t[2].refusal);
  EXPECT_EQ(t[4].state, FolderTable::State::Truncated);
  EXPECT_EQ(t[4].fileSize + 14, t[4].extent);  // 6 bytes of record 2 and record 3 missing
  EXPECT_EQ(s.unreadable(), 1u);
  // Counted per table, per field and in all.
  EXPECT_EQ(t[0].hits, 2u);  // 231057 and 1234570
  EXPECT_EQ(t[1].hits, 4u);
  EXPECT_EQ(t[1].hitsByColumn, (std::vector<uint64_t>{0, 1, 2, 0, 1}));
  EXPECT_EQ(t[1].fieldNames[4], "Ref");
  EXPECT_EQ(s.total(), 7u);
  EXPECT_TRUE(s.done());
  EXPECT_EQ(s.progress().done, 5u);
}

TEST(FolderSearch, NumbersOnlyCompareValuesOfNumberFieldsAndRowIds) {
  FolderOfTables f;
  const std::vector<Hit> five = {{"a.dnt", 1, 3, "100", "5", 0, 1}, {"B.dnt", 2, 1, "5", "5", 0, 1}};
  // "5" in c.dnt is a text field: never a number hit.
  EXPECT_EQ(find(f, number("5")), five);
  for (const char* same : {"5.0", "+5", " 5 ", "5.00000005", "4.99999991", "\xA3\xB5"})  // ５ full width
    EXPECT_EQ(find(f, number(same)), five) << same;
  EXPECT_TRUE(find(f, number("5.0000002")).empty());
  // A single is compared by the text it shows.
  EXPECT_EQ(find(f, number("1234570")), (std::vector<Hit>{{"a.dnt", 2, 4, "101", "1234570", 0, 7}}));
  EXPECT_TRUE(find(f, number("1234567")).empty());
  EXPECT_EQ(find(f, number("-5")), (std::vector<Hit>{{"a.dnt", 3, 3, "102", "-5", 0, 2}}));
  // Missing values of a truncated file are zeros, as the window shows them.
  EXPECT_EQ(find(f, number("0")).size(), 3u);

  FolderSearch notANumber(number("5x"), listedTablePaths(f.dir.path()));
  EXPECT_FALSE(notANumber.queryValid());
  EXPECT_TRUE(runAll(notANumber).empty());
}

TEST(FolderSearch, AFieldNameNarrowsEveryTableThatHasIt) {
  FolderOfTables f;
  EXPECT_EQ(find(f, text("7", false, "HP")),
            (std::vector<Hit>{{"a.dnt", 2, 3, "101", "231057", 5, 1},
                              {"B.dnt", 1, 2, "231057", "7", 0, 1},
                              {"B.dnt", 2, 2, "5", "231057", 5, 1},
                              {"trunc.dnt", 1, 2, "1", "77", 0, 1}}));
  EXPECT_EQ(find(f, number("5", "_RowID")), (std::vector<Hit>{{"B.dnt", 2, 1, "5", "5", 0, 1}}));
  EXPECT_EQ(find(f, text("5", false, kName)), std::vector<Hit>{});
  EXPECT_TRUE(find(f, text("7", false, "hp")).empty());  // names compare as bytes
}

TEST(FolderSearch, ReferencesFindTheSameIntegerInIntegerFieldsAndRowIdsTheseFirst) {
  FolderOfTables f;
  // In B.dnt the record whose _RowID is the value comes before the fields
  // that hold it; a.dnt's single 1234567 and texts never count.
  EXPECT_EQ(find(f, references(231057)), (std::vector<Hit>{{"a.dnt", 2, 3, "101", "231057", 0, 6},
                                                           {"B.dnt", 1, 1, "231057", "231057", 0, 6},
                                                           {"B.dnt", 2, 2, "5", "231057", 0, 6},
                                                           {"B.dnt", 2, 4, "5", "231057", 0, 6}}));
  EXPECT_EQ(find(f, references(231057, "Ref")), (std::vector<Hit>{{"B.dnt", 2, 4, "5", "231057", 0, 6}}));
  EXPECT_TRUE(find(f, references(1234567)).empty());
  FolderSearch s(references(5), listedTablePaths(f.dir.path()));
  runAll(s);
  EXPECT_EQ(s.tables()[0].hitsByColumn, (std::vector<uint64_t>{0, 0, 0, 1, 0}));
  EXPECT_EQ(s.tables()[1].hitsByColumn, (std::vector<uint64_t>{0, 1, 0, 0, 0}));
}

// a.dnt open in the window, loaded from the folder.
struct OpenA {
  TableDocument doc;
  std::string path;
  explicit OpenA(const FolderOfTables& f) : path(f.path("a.dnt")) { EXPECT_TRUE(loadTable(path, doc).ok()); }
  OpenTable open() const { return {&doc, path}; }
};

TEST(FolderSearch, TheOpenTableIsSearchedAsItStandsAndTheOthersAsSaved) {
  FolderOfTables f;
  OpenA a(f);
  a.doc.setCell(1, 2, "Shield");
  a.doc.setCell(3, 2, "swordfish");
  a.doc.setCell(2, 3, "231057");  // written over the same value, as a text
  FolderSearch s(text("sword"), listedTablePaths(f.dir.path()), a.open());
  EXPECT_EQ(runAll(s), (std::vector<Hit>{{"a.dnt", 3, 2, "102", "swordfish", 0, 5},
                                         {"B.dnt", 1, 3, "231057", "sWORD x", 0, 5}}));
  EXPECT_TRUE(s.tables()[0].open);
  EXPECT_FALSE(s.tables()[1].open);
  EXPECT_FALSE(s.tables()[0].editedDuringSearch);

  // References leave out the cell they start from, and read written cells.
  FolderQuery q = references(231057);
  q.excludeRecord = 1;
  q.excludeColumn = 1;
  a.doc.setCell(1, 1, "231057");
  FolderSearch r(q, listedTablePaths(f.dir.path()), a.open());
  EXPECT_EQ(runAll(r), (std::vector<Hit>{{"a.dnt", 2, 3, "101", "231057", 0, 6},
                                         {"B.dnt", 1, 1, "231057", "231057", 0, 6},
                                         {"B.dnt", 2, 2, "5", "231057", 0, 6},
                                         {"B.dnt", 2, 4, "5", "231057", 0, 6}}));
}

TEST(FolderSearch, AnEditDuringTheOpenTablesSearchIsNoted) {
  dnt_test::TempDir dir;
  std::vector<testing::RecordSpec> records;
  for (int32_t r = 1; r <= 1000; ++r) records.push_back({r, {"x"}});
  const std::string path = dir.write("big.dnt", testing::tableBytes({{"T", 1}}, records));
  TableDocument doc;
  ASSERT_TRUE(loadTable(path, doc).ok());
  FolderSearch s(text("x"), {path}, {&doc, path});
  while (s.tables()[0].state == FolderTable::State::Waiting) s.step(Deadline::after(std::chrono::milliseconds(0)));
  ASSERT_FALSE(s.done());
  doc.setCell(1000, 2, "y");
  while (!s.step(Deadline::after(std::chrono::milliseconds(0)))) {
  }
  EXPECT_TRUE(s.tables()[0].editedDuringSearch);
  EXPECT_EQ(s.total(), 999u);
}

TEST(FolderSearch, AFolderThatChangesDuringTheSearch) {
  FolderOfTables f;
  const std::vector<std::string> paths = listedTablePaths(f.dir.path());
  FolderSearch s(text("5"), paths);
  // Nothing is read before the first step: every file is read after these
  // changes, whatever the timing.
  std::filesystem::remove(dnt_test::fsPath(f.path("c.dnt")));
  f.write("B.dnt", testing::tableBytes({{"HP", 3}}, {{9, {"1"}}, {8, {"15"}}}));
  const std::vector<Hit> hits = runAll(s);
  // B.dnt as rewritten: the hit names the record it now is.
  EXPECT_EQ(hits, (std::vector<Hit>{{"a.dnt", 1, 3, "100", "5", 0, 1},
                                    {"a.dnt", 1, 4, "100", "1.25", 3, 1},
                                    {"a.dnt", 2, 3, "101", "231057", 4, 1},
                                    {"a.dnt", 2, 4, "101", "1234570", 4, 1},
                                    {"a.dnt", 3, 3, "102", "-5", 1, 1},
                                    {"a.dnt", 3, 4, "102", "0.5", 2, 1},
                                    {"B.dnt", 2, 2, "8", "15", 1, 1}}));
  EXPECT_EQ(s.tables()[3].state, FolderTable::State::Refused);
  EXPECT_NE(loadRefusalText(s.tables()[3].refusal).find("无法打开文件"), std::string::npos) << loadRefusalText(s.tables()[3].refusal);
  EXPECT_TRUE(FolderSearch::stillAsSearched(s.tables()[1]));
  // Rewritten after it was searched: its hits no longer name their records.
  f.write("B.dnt", testing::tableBytes({{"HP", 3}}, {{8, {"15"}}}));
  EXPECT_FALSE(FolderSearch::stillAsSearched(s.tables()[1]));
  std::filesystem::remove(dnt_test::fsPath(f.path("a.dnt")));
  EXPECT_FALSE(FolderSearch::stillAsSearched(s.tables()[0]));
}

// A file rewritten in place over and over while it is searched: a search
// reads it as one version, whole or cut short by a rewrite (truncated), or
// says it kept changing; no hit names a record of the other version.
TEST(FolderSearch, AFileRewrittenWhileItIsReadIsNeverSearchedHalfOldHalfNew) {
  dnt_test::TempDir dir;
  std::vector<testing::RecordSpec> alpha, beta;
  for (int32_t r = 1; r <= 20000; ++r) {
    alpha.push_back({r, {"alpha"}});
    beta.push_back({2000000 + r, {"beta!"}});
  }
  beta.resize(15000);  // another size, too
  const std::string versions[2] = {testing::tableBytes({{"T", 1}}, alpha), testing::tableBytes({{"T", 1}}, beta)};
  const std::string path = dir.write("t.dnt", versions[0]);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 1; !stop; ++i) {
      // On Windows a write fails while the search holds the file open (the
      // writer asks for it alone, as many programs do): it tries again.
      dnt::writeFileBytes(path, versions[i % 2]);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  // The writer stops however the test ends (an assertion returns early).
  struct Stop {
    std::atomic<bool>& stop;
    std::thread& writer;
    ~Stop() {
      stop = true;
      writer.join();
    }
  } stopWriter{stop, writer};
  int searched = 0;
  for (int i = 0; i < 400 && searched < 10; ++i) {
    FolderSearch s(text("a"), {path}, {}, UINT64_MAX);
    std::vector<Hit> hits = runAll(s);
    const FolderTable& t = s.tables()[0];
    if (t.state == FolderTable::State::Changing) continue;
    // And the other way round: the search cannot open the file the writer
    // holds alone (Windows).
    if (t.state == FolderTable::State::Refused && t.refusal.readFailed) continue;
    // Caught between the writer's truncation and its last write, the file is
    // shorter than its header says: a truncated table, still of one version.
    ASSERT_TRUE(t.state == FolderTable::State::Searched || t.state == FolderTable::State::Truncated)
        << loadRefusalText(t.refusal);
    if (hits.empty()) continue;
    ++searched;
    const bool isAlpha = hits[0].text == "alpha";
    if (t.state == FolderTable::State::Searched) {
      ASSERT_EQ(hits.size(), isAlpha ? 20000u : 15000u);
    }
    // The last record of a truncated file may be cut inside its text.
    const size_t whole = t.state == FolderTable::State::Searched ? hits.size() : hits.size() - 1;
    for (size_t k = 0; k < whole; ++k) {
      const Hit& h = hits[k];
      ASSERT_EQ(h.record, static_cast<int32_t>(k + 1));
      ASSERT_EQ(h.rowId, std::to_string((isAlpha ? 0 : 2000000) + h.record));
      ASSERT_EQ(h.text, isAlpha ? "alpha" : "beta!");
    }
  }
  EXPECT_GT(searched, 0);
}

TEST(FolderSearch, PastTheKeepLimitHitsAreCountedNotKept) {
  FolderOfTables f;
  FolderSearch s(text("5"), listedTablePaths(f.dir.path()), {}, 3);
  EXPECT_EQ(runAll(s).size(), 3u);
  EXPECT_EQ(s.kept(), 3u);
  EXPECT_EQ(s.total(), find(f, text("5")).size());
  EXPECT_GT(s.total(), 3u);
}

TEST(FolderSearch, DroppingItCancelsAtAnyPointWithTheWorkersBusy) {
  dnt_test::TempDir dir;
  std::vector<testing::RecordSpec> records;
  for (int32_t r = 1; r <= 20000; ++r) records.push_back({r, {"some text " + std::to_string(r)}});
  const std::string bytes = testing::tableBytes({{"T", 1}}, records);
  std::vector<std::string> paths;
  for (int i = 0; i < 20; ++i) paths.push_back(dir.write("t" + std::to_string(i) + ".dnt", bytes));
  for (unsigned workers : {1u, 2u}) {
    for (int slices : {0, 1, 5, 40}) {
      std::chrono::steady_clock::time_point dropped;
      {
        FolderSearch s(text("1"), paths, {}, FolderSearch::kDefaultKeepLimit, workers);
        for (int i = 0; i < slices; ++i) s.step(Deadline::after(std::chrono::milliseconds(1)));
        EXPECT_LE(s.progress().done, 20u);
        dropped = std::chrono::steady_clock::now();
      }
      // Each worker stops within a few records of the table it searches, or
      // after the file it is reading.
      EXPECT_LT(std::chrono::steady_clock::now() - dropped, std::chrono::milliseconds(500))
          << workers << " workers, " << slices << " slices";
    }
  }
}

// What a search found, whole: its hits and what it says of every table.
struct Outcome {
  std::vector<Hit> hits;
  std::vector<std::tuple<FolderTable::State, uint64_t, std::vector<uint64_t>, std::vector<std::string>, bool>> tables;
  uint64_t total, kept;
  bool operator==(const Outcome&) const = default;
};

Outcome outcome(const FolderQuery& q, const std::vector<std::string>& paths, OpenTable open, uint64_t keepLimit,
                unsigned workers, bool tiny) {
  FolderSearch s(q, paths, open, keepLimit, workers);
  Outcome o;
  o.hits = runAll(s, tiny);
  for (const FolderTable& t : s.tables())
    o.tables.emplace_back(t.state, t.hits, t.hitsByColumn, t.fieldNames, t.open);
  o.total = s.total();
  o.kept = s.kept();
  return o;
}

// Tables searched two at a time, of very different sizes so that the
// workers finish them out of turn, still give their hits in list order, and
// the same ones, counted alike, as one worker gives (or none, where no
// thread can be had): with refused and truncated files among them, the open
// table searched as it stands, in slices of any size, past the keep limit
// too.
TEST(FolderSearch, TwoWorkersGiveWhatOneGivesInTheSameOrder) {
  FolderOfTables f;
  std::vector<testing::RecordSpec> big, small;
  for (int32_t r = 1; r <= 30000; ++r)
    big.push_back({r, {"x" + std::to_string(r), std::to_string(r * 7 % 1000), std::to_string(r / 4.0)}});
  for (int32_t r = 1; r <= 50; ++r) small.push_back({r + 5, {"5", std::to_string(r), "0.5"}});
  const std::vector<testing::FieldSpec> fields = {{"Note", 1}, {"HP", 3}, {kSpeed, 5}};
  f.write("a0.dnt", testing::tableBytes(fields, big));
  f.write("a1.dnt", testing::tableBytes(fields, small));
  f.write("a2.dnt", testing::tableBytes(fields, small));
  f.write("d.dnt", testing::tableBytes(fields, big));
  f.write("e.dnt", testing::tableBytes(fields, small));
  const std::vector<std::string> paths = listedTablePaths(f.dir.path());
  ASSERT_EQ(paths.size(), 10u);
  OpenA a(f);
  a.doc.setCell(1, 2, "555");

  FolderQuery fromACell = references(5);
  fromACell.excludeRecord = 1;
  fromACell.excludeColumn = 3;
  struct Case {
    const char* what;
    FolderQuery query;
    OpenTable open;
    uint64_t keepLimit;
  };
  const std::vector<Case> cases = {
      {"text", text("5"), {}, UINT64_MAX},
      {"whole text", text("5", true), {}, UINT64_MAX},
      {"numbers", number("5"), {}, UINT64_MAX},
      {"references", references(5), {}, UINT64_MAX},
      {"references from the open table", fromACell, a.open(), UINT64_MAX},
      {"text with the open table", text("55"), a.open(), UINT64_MAX},
      {"past the keep limit", text("5"), {}, 1000},
  };
  for (const Case& c : cases) {
    const Outcome one = outcome(c.query, paths, c.open, c.keepLimit, 1, false);
    EXPECT_GT(one.total, 50u) << c.what;
    // In list order, and in record order within a table.
    const auto place = [&](const Hit& h) {
      const auto listed = std::find_if(paths.begin(), paths.end(),
                                       [&](const std::string& p) { return fileNamePart(p) == h.file; });
      return std::pair(listed - paths.begin(), h.record);
    };
    for (size_t k = 1; k < one.hits.size(); ++k)
      ASSERT_LE(place(one.hits[k - 1]), place(one.hits[k])) << c.what << ": " << one.hits[k - 1] << " before " << one.hits[k];
    for (bool tiny : {false, true}) EXPECT_EQ(outcome(c.query, paths, c.open, c.keepLimit, 2, tiny), one) << c.what;
    // Where no thread can be had, the caller reads and searches every table.
    fault::Arm noThread(fault::Point::Thread);
    EXPECT_EQ(outcome(c.query, paths, c.open, c.keepLimit, 2, true), one) << c.what << ", no worker";
  }
}

}  // namespace
}  // namespace dnt
