// Opening under hostile conditions: what the folder listed is gone, changed or
// replaced by something that is not a file; pipes and devices named *.dnt;
// names that are not UTF-8. Every load must return (checked under an alarm in
// a forked child), and a refusal must say why and leave the open table alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/file_search.h"
#include "sheet/recording_display.h"
#include "sheet/value_rules.h"
#include "app/load_texts.h"
#include "table/load.h"
#include "tests/support/table_fixture.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/child_process.h"

namespace dnt {
namespace {

using dnt_test::runInChild;
using dnt_test::TempDir;
using dnt_test::writeFile;

struct VectorSink : ListSink {
  std::vector<std::string> items;
  void addItem(std::string_view text) override { items.emplace_back(text); }
};

std::vector<std::string> listTables(const std::string& folder) {
  std::string f = folder;
  VectorSink sink;
  fileSearch(f, sink, programSearchOptions(), {});
  return sink.items;
}

bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

std::string smallTable(int32_t id) {
  return TableBuilder().header(1, 1).field("n", 3).i32(id).i32(id * 10).endMarker().take();
}

// A table loaded before the faulty open; a refusal must leave it showing.
struct Session {
  TableDocument doc;
  RecordingDisplay display;
  explicit Session(const TempDir& dir) {
    display.keepStrips = false;
    std::string path = dir / "open.dnt.bak";
    writeFile(path, smallTable(7));
    EXPECT_TRUE(loadTable(path, doc).ok());
  }
  bool stillShowsPrevious() const { return doc.recordCount() == 1 && doc.cell(1, 1) == "7" && doc.cell(1, 2) == "70"; }
};

// Loads path in a forked child under a 10-second alarm: "" when the load
// returned a refusal with a UTF-8 reason and left the previous table alone.
std::string refusedWithoutHanging(const TempDir& dir, const std::string& path) {
  return runInChild([&]() -> std::string {
    alarm(10);  // a blocking read would end the child with SIGALRM
    Session s(dir);
    LoadResult r = loadTable(path, s.doc);
    alarm(0);
    if (r.ok()) return "loaded";
    if (loadRefusalText(r).empty()) return "refused without a reason";
    if (!validUtf8(loadRefusalText(r))) return "reason is not UTF-8";
    if (!s.stillShowsPrevious()) return "the previous table changed";
    return "";
  });
}

TEST(FaultOpen, EntriesThatAreNoLongerWhatWasListed) {
  TempDir dir;
  const char* names[] = {"gone.dnt", "now-a-folder.dnt", "now-a-pipe.dnt", "now-a-dangling-link.dnt", "now-a-link-loop.dnt"};
  for (const char* n : names) writeFile(dir / n, smallTable(1));
  std::vector<std::string> listed = listTables(dir.path());
  ASSERT_EQ(listed.size(), 5u);

  ASSERT_EQ(::unlink((dir / "gone.dnt").c_str()), 0);
  ASSERT_EQ(::unlink((dir / "now-a-folder.dnt").c_str()), 0);
  ASSERT_EQ(::mkdir((dir / "now-a-folder.dnt").c_str(), 0755), 0);
  ASSERT_EQ(::unlink((dir / "now-a-pipe.dnt").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "now-a-pipe.dnt").c_str(), 0600), 0);
  ASSERT_EQ(::unlink((dir / "now-a-dangling-link.dnt").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "now-a-dangling-link.dnt").c_str()), 0);
  ASSERT_EQ(::unlink((dir / "now-a-link-loop.dnt").c_str()), 0);
  ASSERT_EQ(::symlink("now-a-link-loop.dnt", (dir / "now-a-link-loop.dnt").c_str()), 0);

  for (const char* n : names) EXPECT_EQ(refusedWithoutHanging(dir, dir / n), "") << n;
}

TEST(FaultOpen, AFileChangedAfterListingLoadsAsItIsNow) {
  TempDir dir;
  writeFile(dir / "t.dnt", smallTable(1));
  ASSERT_EQ(listTables(dir.path()).size(), 1u);
  // Rewritten longer, then shorter than it was.
  for (int32_t id : {2, 3}) {
    std::string bytes = id == 2 ? TableBuilder().header(1, 2).field("n", 3).i32(2).i32(20).i32(5).i32(50).take()
                                : smallTable(3).substr(0, 18);
    writeFile(dir / "t.dnt", bytes);
    Session s(dir);
    LoadResult r = loadTable(dir / "t.dnt", s.doc);
    ASSERT_TRUE(r.ok()) << loadRefusalText(r);
    EXPECT_EQ(r.fileSize, bytes.size());
    EXPECT_EQ(s.doc.cell(1, 1), integerText(id)) << id;
    EXPECT_EQ(r.status, id == 2 ? LoadResult::Status::Loaded : LoadResult::Status::Truncated);
  }
}

TEST(FaultOpen, PipesDevicesAndFoldersNamedLikeTables) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe.dnt").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (dir / "zero.dnt").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/urandom", (dir / "random.dnt").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", (dir / "null.dnt").c_str()), 0);
  ASSERT_EQ(::mkdir((dir / "folder.dnt").c_str(), 0755), 0);
  ASSERT_EQ(::symlink(dir.path().c_str(), (dir / "link-to-folder.dnt").c_str()), 0);
  // The pipe, once with a writer that never writes: opening and reading
  // must still not wait for it.
  std::string pipe = dir / "pipe.dnt";
  EXPECT_EQ(refusedWithoutHanging(dir, pipe), "");
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    int fd = ::open(pipe.c_str(), O_WRONLY);
    ::sleep(30);
    _exit(fd >= 0 ? 0 : 1);
  }
  EXPECT_EQ(refusedWithoutHanging(dir, pipe), "") << "with a writer";
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);

  for (const char* n : {"zero.dnt", "random.dnt", "null.dnt", "folder.dnt", "link-to-folder.dnt"})
    EXPECT_EQ(refusedWithoutHanging(dir, dir / n), "") << n;
}

TEST(FaultOpen, NamesThatAreNotUtf8) {
  TempDir dir;
  const std::string names[] = {
      "\xC3\xFB\xB3\xC6.dnt",      // GBK 名称
      "\xFF\xFE.dnt",              // no encoding at all
      "bad\xE6\x96.dnt",           // a cut UTF-8 sequence
      "line\nbreak.dnt",           // a line break
      std::string(251, 'n') + ".dnt",  // the longest name a folder takes
  };
  for (const std::string& n : names) writeFile(dir / n, smallTable(static_cast<int32_t>(n.size())));
  std::vector<std::string> listed = listTables(dir.path());
  ASSERT_EQ(listed.size(), std::size(names));
  for (const std::string& n : names) {
    Session s(dir);
    std::string path = dir / n;
    LoadResult r = testing::loadAndShow(path, s.doc, s.display);
    ASSERT_TRUE(r.ok()) << loadRefusalText(r);
    EXPECT_EQ(s.doc.cell(1, 1), integerText(static_cast<int32_t>(n.size())));
    EXPECT_EQ(s.display.titlePath, path);  // the bytes as the file system has them
  }
  // A name that does not exist, made of bytes no encoding accepts, still
  // gets a reason that can be shown.
  EXPECT_EQ(refusedWithoutHanging(dir, dir / "\xFF\x80missing.dnt"), "");
}

}  // namespace
}  // namespace dnt
