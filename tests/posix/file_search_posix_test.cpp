// The file search on POSIX file systems: links, FIFOs, access rights, names
// that are not UTF-8, relative folders and the root, and a large folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/file_search.h"
#include "tests/platform_test_support.h"
#include "tests/support/search_list.h"

namespace dnt {
namespace {

using dnt_test::TempDir;
using dnt_test::makeDir;
using dnt_test::search;
using dnt_test::touch;
using dnt_test::VectorList;
using dnt_test::withPattern;

void makeLink(const std::string& target, const std::string& path) {
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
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
