#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/file_search.h"
#include "tests/platform_test_support.h"

namespace dnt {
namespace {

using dnt_test::TempDir;

class VectorList : public ListSink {
 public:
  void addItem(std::string_view text) override { items.emplace_back(text); }
  std::vector<std::string> sorted() const {
    auto v = items;
    std::sort(v.begin(), v.end());
    return v;
  }
  std::vector<std::string> items;
};

void touch(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  close(fd);
}

void makeDir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

void makeLink(const std::string& target, const std::string& path) {
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
}

std::vector<std::string> search(std::string folder, const SearchOptions& opts) {
  VectorList list;
  fileSearch(folder, list, opts, {});
  return list.sorted();
}

SearchOptions withPattern(const char* pattern) {
  SearchOptions o;
  o.pattern = pattern;
  return o;
}

struct MatchCase {
  const char* pattern;
  std::string name;
  bool match;
};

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

TEST(FileSearch, ListsEveryNonDirectoryThatMatches) {
  TempDir dir;
  for (const char* f : {"itemtable.dnt", "UPPER.DNT", ".hidden.dnt", "notes.txt", "x.dnt.bak"})
    touch(dir / f);
  makeDir(dir / "folder.dnt");
  makeLink("folder.dnt", dir / "dirlink.dnt");
  makeLink("itemtable.dnt", dir / "filelink.dnt");
  makeLink("nowhere", dir / "dangling.dnt");
  ASSERT_EQ(mkfifo((dir / "pipe.dnt").c_str(), 0644), 0);
  chmod((dir / "UPPER.DNT").c_str(), 0);  // access rights play no part

  const std::vector<std::string> want = {".hidden.dnt", "UPPER.DNT",     "dangling.dnt",
                                         "filelink.dnt", "itemtable.dnt", "pipe.dnt"};
  EXPECT_EQ(search(dir.path(), programSearchOptions()), want);
  EXPECT_EQ(search(dir.path(), SearchOptions{}),  // default pattern: every name
            (std::vector<std::string>{".hidden.dnt", "UPPER.DNT", "dangling.dnt", "filelink.dnt",
                                      "itemtable.dnt", "notes.txt", "pipe.dnt", "x.dnt.bak"}));
}

TEST(FileSearch, NormalisesTheCallersFolder) {
  TempDir dir;
  touch(dir / "a.dnt");
  struct Case {
    std::string given, normalised;
  };
  for (const Case& c : {Case{dir.path(), dir.path() + "/"}, Case{dir.path() + "/", dir.path() + "/"},
                        Case{dir.path() + "//", dir.path() + "//"}}) {
    std::string folder = c.given;
    VectorList list;
    SearchOptions opts = programSearchOptions();
    opts.fullPaths = true;
    fileSearch(folder, list, opts, {});
    EXPECT_EQ(folder, c.normalised);
    EXPECT_EQ(list.items, std::vector<std::string>{c.normalised + "a.dnt"});
  }

  // Relative folders are taken from the working directory; "" is the root.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  std::string here = ".";
  VectorList list;
  fileSearch(here, list, programSearchOptions(), {});
  std::string root;
  VectorList rootList;
  fileSearch(root, rootList, withPattern("no-such-name-*.dnt"), {});
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(here, "./");
  EXPECT_EQ(list.items, std::vector<std::string>{"a.dnt"});
  EXPECT_EQ(root, "/");
}

TEST(FileSearch, MissingFolderListsNothing) {
  TempDir dir;
  std::string folder = dir / "gone";
  VectorList list;
  int pumps = 0;
  fileSearch(folder, list, programSearchOptions(), [&] { ++pumps; });
  EXPECT_EQ(folder, dir / "gone/");
  EXPECT_TRUE(list.items.empty());
  EXPECT_EQ(pumps, 0);
}

TEST(FileSearch, FilterIsACaseBlindSubstringOfTheName) {
  TempDir dir;
  for (const char* f : {"itemtable.dnt", "ITEMTABLE.DNT", "skilltable.dnt"}) touch(dir / f);
  struct Case {
    std::optional<std::string> filter;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"Item", {"ITEMTABLE.DNT", "itemtable.dnt"}},
      {"TABLE.d", {"ITEMTABLE.DNT", "itemtable.dnt", "skilltable.dnt"}},
      {"", {"ITEMTABLE.DNT", "itemtable.dnt", "skilltable.dnt"}},  // given but empty
      {std::nullopt, {"ITEMTABLE.DNT", "itemtable.dnt", "skilltable.dnt"}},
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
  opts.filter = "keep";
  opts.progress = &progress;
  opts.fullPaths = true;
  std::string folder = dir.path();
  fileSearch(folder, list, opts, [&] { log.push_back("pump"); });

  // Entries come in the file system's order; group the log per entry.
  ASSERT_EQ(log.size(), 5u) << testing::PrintToString(log);
  std::vector<std::vector<std::string>> groups;
  for (size_t i = 0; i < log.size();) {
    size_t end = std::find(log.begin() + i, log.end(), "pump") - log.begin();
    ASSERT_LT(end, log.size()) << "no pump after an entry";
    groups.emplace_back(log.begin() + i, log.begin() + end + 1);
    i = end + 1;
  }
  std::sort(groups.begin(), groups.end());
  const std::string keep = folder + "keep.dnt", skip = folder + "skip.dnt";
  EXPECT_EQ(groups, (std::vector<std::vector<std::string>>{{"show " + keep, "add " + keep, "pump"},
                                                           {"show " + skip, "pump"}}));
}

TEST(FileSearch, SubFoldersAreSearchedOnlyWhenAskedAndLinkLoopsEnd) {
  TempDir dir;
  touch(dir / "top.dnt");
  makeDir(dir / "sub");
  touch(dir / "sub/inner.dnt");
  makeDir(dir / "sub/deeper");
  touch(dir / "sub/deeper/deep.dnt");
  makeLink("..", dir / "sub/up");               // loops back to the top
  makeLink("../..", dir / "sub/deeper/loop");   // from two levels down
  makeDir(dir / ".git");
  touch(dir / ".git/hidden.dnt");
  makeLink("sub/deeper", dir / "shortcut");  // a second road to deeper

  EXPECT_EQ(search(dir.path(), programSearchOptions()), std::vector<std::string>{"top.dnt"});

  SearchOptions opts = programSearchOptions();
  opts.subFolders = true;
  VectorList list;
  std::string folder = dir.path();
  int pumps = 0;
  // A search caught in a loop would go on for ages: stop it early instead.
  fileSearch(folder, list, opts, [&] {
    if (++pumps > 1000) throw std::runtime_error("the search does not end");
  });
  EXPECT_EQ(list.sorted(), (std::vector<std::string>{"deep.dnt", "deep.dnt", "inner.dnt", "top.dnt"}));

  opts.fullPaths = true;
  const std::string top = dir.path() + "/";
  EXPECT_EQ(search(dir.path(), opts),
            (std::vector<std::string>{top + "shortcut/deep.dnt", top + "sub/deeper/deep.dnt",
                                      top + "sub/inner.dnt", top + "top.dnt"}));
}

TEST(FileSearch, PassesNamesThatAreNoUtf8OnUnchanged) {
  TempDir dir;
  const std::string gbkName = "\xD6\xD0\xCE\xC4.dnt";  // 中文.dnt in GBK bytes
  touch(dir / gbkName);
  EXPECT_EQ(search(dir.path(), programSearchOptions()), std::vector<std::string>{gbkName});
}

TEST(FileSearch, HundredThousandEntries) {
  TempDir dir;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    const std::string name = dir / ((i % 2 ? "t" : "T") + std::to_string(i) + (i % 10 ? ".dnt" : ".txt"));
    int fd = open(name.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  std::string folder = dir.path();
  VectorList list;
  int pumps = 0;
  // Its time is measured in bench/; a quadratic step would show here as a
  // test that takes minutes.
  fileSearch(folder, list, programSearchOptions(), [&] { ++pumps; });
  EXPECT_EQ(list.items.size(), 90000u);
  EXPECT_EQ(pumps, 90000);
}

}  // namespace
}  // namespace dnt
