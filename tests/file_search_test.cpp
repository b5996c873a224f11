/*
 * Checks wildcardMatch against a table of pattern and name pairs, and checks fileSearch against
 * real temporary folders. fileSearch takes its folder string by reference, adds matching entries
 * to a ListSink, and calls back after each entry it handles. The tests pin down how it fixes the
 * folder's trailing separator, how its filter matches names, that it appends to what the list
 * holds, and the order of progress text, list addition and pump for each entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/file_search.h"
#include "platform/paths.h"
#include "tests/platform_test_support.h"
#include "tests/support/search_list.h"

namespace dnt {
namespace {

using dnt_test::TempDir;
using dnt_test::search;
using dnt_test::touch;
using dnt_test::VectorList;

struct MatchCase {
  const char* pattern;
  std::string name;
  bool match;
};

// "*.*" matches names with no dot, and "readme.*" matches "readme", so a trailing ".*" also
// matches an empty extension. ASCII letters match regardless of case, non-ASCII ones keep theirs.
// ? and * take whole UTF-8 characters, and a byte that starts no character counts as one.
TEST(WildcardMatch, StarQuestionMarkCaseAndTheDotStarEnding) {
  const std::vector<MatchCase> cases = {
      {"*.dnt", "itemtable.dnt", true},
      {"*.dnt", "ITEMTABLE.DNT", true},
      {"*.DNT", "x.dnt", true},
      {"*.dnt", "x.dnt.bak", false},
      {"*.dnt", "xdnt", false},
      {"*.dnt", ".dnt", true},
      {"*.*", "a.b", true},
      {"*.*", "noext", true},  // "*.*" is every name
      {"*", "anything", true},
      {"readme.*", "readme", true},
      {"readme.*", "readme.txt", true},
      {"readme.*", "readmex", false},
      {"?.dnt", "a.dnt", true},
      {"?.dnt", "ab.dnt", false},
      {"?.dnt", "\xE4\xB8\xAD.dnt", true},  // one character of three bytes
      {"*??", "\xE4\xB8\xAD", false},       // ... and not three characters
      {"*??b*", "\xE4\xB8\xAD" "bx", false},  // a star, too, takes whole characters
      {"??", "\xFF\xFE", true},             // bytes that are no UTF-8: one each
      {"[a].dnt", "[a].dnt", true},          // no bracket classes
      {"[a].dnt", "a.dnt", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYcZ", false},
      {"", "", true},
      {"", "a", false},
      {"\xC3\xA9*", "\xC3\x89x", false},  // non-ASCII letters keep their case
  };
  for (const auto& c : cases)
    EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match)
        << c.pattern << " vs " << testing::PrintToString(c.name);
}

TEST(FileSearch, MissingFolderListsNothing) {
  TempDir dir;
  std::string folder = dir / "gone";
  VectorList list;
  int pumps = 0;
  // folder is changed in place and gains a trailing separator even though it does not exist, while
  // the missing folder yields no entries and so no pumps.
  fileSearch(folder, list, programSearchOptions(), [&] { ++pumps; });
  EXPECT_EQ(folder, dir / "gone" + kPathSeparator);
  EXPECT_TRUE(list.items.empty());
  EXPECT_EQ(pumps, 0);
}

TEST(FileSearch, FilterIsACaseBlindSubstringOfTheName) {
  TempDir dir;
  // Names that differ only in case would be one file on Windows.
  for (const char* f : {"itemtable.dnt", "OLDITEMTABLE.DNT", "skilltable.dnt"}) touch(dir / f);
  struct Case {
    std::optional<std::string> filter;
    std::vector<std::string> want;
  };
  // Case is ignored, so "Item" matches both item tables and "TABLE.d" is a substring of all three
  // names. An empty filter acts like none, and a filter longer than every name matches nothing.
  const std::vector<Case> cases = {
      {"Item", {"OLDITEMTABLE.DNT", "itemtable.dnt"}},
      {"TABLE.d", {"OLDITEMTABLE.DNT", "itemtable.dnt", "skilltable.dnt"}},
      {"", {"OLDITEMTABLE.DNT", "itemtable.dnt", "skilltable.dnt"}},  // given but empty
      {std::nullopt, {"OLDITEMTABLE.DNT", "itemtable.dnt", "skilltable.dnt"}},
      {"itemtable.dnt.", {}},
  };
  for (const auto& c : cases) {
    SearchOptions opts = programSearchOptions();
    opts.filter = c.filter;
    EXPECT_EQ(search(dir.path(), opts), c.want) << c.filter.value_or("<none>");
  }
}

TEST(FileSearch, AppendsWithoutClearing) {
  TempDir dir;
  touch(dir / "a.dnt");
  touch(dir / "b.dnt");
  VectorList list;
  list.addItem("already there");
  std::string folder = dir.path();
  fileSearch(folder, list, programSearchOptions(), {});
  fileSearch(folder, list, programSearchOptions(), {});
  // sorted() compares the contents in any order, and front() shows that the earlier item stays
  // first.
  EXPECT_EQ(list.sorted(), (std::vector<std::string>{"a.dnt", "a.dnt", "already there", "b.dnt", "b.dnt"}));
  EXPECT_EQ(list.items.front(), "already there");
}

TEST(FileSearch, ShowsProgressAndPumpsAfterEveryEntry) {
  TempDir dir;
  touch(dir / "keep.dnt");
  touch(dir / "skip.dnt");
  touch(dir / "other.txt");
  std::vector<std::string> log;
  struct LogList : ListSink {
    std::vector<std::string>* log;
    void addItem(std::string_view t) override { log->push_back("add " + std::string(t)); }
  } list;
  list.log = &log;
  struct LogText : TextSink {
    std::vector<std::string>* log;
    void setTextNow(std::string_view t) override { log->push_back("show " + std::string(t)); }
  } progress;
  progress.log = &log;
  SearchOptions opts = programSearchOptions();
  // The filter lets only keep.dnt through, and fullPaths makes both the shown and the added texts
  // the folder plus the name.
  opts.filter = "keep";
  opts.progress = &progress;
  opts.fullPaths = true;
  std::string folder = dir.path();
  fileSearch(folder, list, opts, [&] { log.push_back("pump"); });

  // Entries come in the file system's order; group the log per entry.
  ASSERT_EQ(log.size(), 5u) << testing::PrintToString(log);
  std::vector<std::vector<std::string>> groups;
  for (size_t i = 0; i < log.size();) {
    // Each group runs up to and including the next pump, and the assertion fails if an entry's
    // lines are not followed by one.
    size_t end = std::find(log.begin() + i, log.end(), "pump") - log.begin();
    ASSERT_LT(end, log.size()) << "no pump after an entry";
    groups.emplace_back(log.begin() + i, log.begin() + end + 1);
    i = end + 1;
  }
  // Sorting makes the comparison independent of the file system's order.
  std::sort(groups.begin(), groups.end());
  const std::string keep = folder + "keep.dnt", skip = folder + "skip.dnt";
  // skip.dnt is shown and pumped but not added, and other.txt leaves no line at all, which is why
  // the log holds exactly five lines.
  EXPECT_EQ(groups, (std::vector<std::vector<std::string>>{{"show " + keep, "add " + keep, "pump"},
                                                           {"show " + skip, "pump"}}));
}

}  // namespace
}  // namespace dnt
