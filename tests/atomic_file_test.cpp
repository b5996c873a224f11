#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "tests/platform_test_support.h"

namespace dnt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::writeFile;

TEST(AtomicFile, CommitPutsTheWholeContentUnderTheFinalName) {
  TempDir dir;
  const std::string path = dir / "out.dnt";
  std::string want;
  {
    // A tiny buffer so that writes cross it, fill it exactly and bypass it.
    AtomicFile f(path, 16);
    ASSERT_TRUE(f.ok()) << f.error();
    for (const std::string& piece :
         std::vector<std::string>{"header", "0123456789abcdef", "x", std::string(100, 'y')}) {
      f.write(piece);
      want += piece;
    }
    f.writeZeros(40);
    want += std::string(40, '\0');
    f.write("\xE4\xB8\xAD", 3);
    want += "\xE4\xB8\xAD";
    EXPECT_FALSE(dnt_test::exists(path)) << "visible before commit";
    ASSERT_TRUE(f.commit()) << f.error();
    EXPECT_TRUE(f.ok());
    EXPECT_EQ(f.finalPath(), path);
  }
  EXPECT_EQ(readFile(path), want);
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"out.dnt"});
}

TEST(AtomicFile, WithoutCommitNothingChanges) {
  TempDir dir;
  writeFile(dir / "kept.dnt", "old");
  {
    AtomicFile fresh(dir / "fresh.dnt");
    AtomicFile kept(dir / "kept.dnt");
    ASSERT_TRUE(fresh.ok() && kept.ok());
    fresh.write(std::string(5000, 'a'));
    kept.write("new");
    EXPECT_EQ(entriesOf(dir.path()).size(), 3u);  // two temporaries next to kept.dnt
  }
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"kept.dnt"});
  EXPECT_EQ(readFile(dir / "kept.dnt"), "old");
}

TEST(AtomicFile, TwoWritersOfOneNameDoNotShareATemporary) {
  TempDir dir;
  const std::string path = dir / "same.dnt";
  AtomicFile a(path), b(path);
  ASSERT_TRUE(a.ok()) << a.error();
  ASSERT_TRUE(b.ok()) << b.error();
  a.write("first");
  b.write("second");
  ASSERT_TRUE(a.commit());
  ASSERT_TRUE(b.commit());
  EXPECT_EQ(readFile(path), "second");
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"same.dnt"});
}

bool isUtf8(std::string_view s) {
  for (size_t i = 0, n; i < s.size(); i += n)
    if ((n = utf8SequenceLength(s.substr(i))) == 0) return false;
  return true;
}

// The temporary name of a long Chinese name is cut, where it must be, at a
// character boundary: a file system that takes UTF-8 names only (exFAT)
// refuses half a character. Around the lengths where a cut begins.
TEST(AtomicFile, ALongNamesTemporaryIsCutAtACharacterBoundary) {
  TempDir dir;
  // Names that fit as they are on every system (Wine counts 255 bytes);
  // the temporary of the last ones must be cut.
  for (int characters : {55, 66, 67, 68, 80, 81}) {
    SCOPED_TRACE(characters);
    std::string stem;
    for (int i = 0; i < characters; ++i) stem += "\xE9\xBE\x99";  // 龙
    const std::string name = std::string(stemThatFits(stem, ".dnt")) + ".dnt";
    AtomicFile f(dir / name);
    ASSERT_TRUE(f.ok()) << f.error();
    const std::vector<std::string> entries = entriesOf(dir.path());
    ASSERT_EQ(entries.size(), 1u);
    const std::string& temporary = entries[0];
    EXPECT_TRUE(isUtf8(temporary)) << temporary;
    EXPECT_EQ(stemThatFits(temporary, ""), temporary) << "longer than a name may be";
    EXPECT_LE(temporary.size(), 255u) << "longer than Wine takes";
    EXPECT_EQ(temporary.rfind("." + name.substr(0, std::min<size_t>(name.size(), 150)), 0), 0u);
    f.write("x");
    ASSERT_TRUE(f.commit()) << f.error();
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{name});
    std::filesystem::remove(dnt_test::fsPath(dir / name));
  }
}

// A temporary a crashed run left is removed once it is older than a day and
// no process of ours runs under its process id; anything else stays. The
// id 2147483647 is no process's on either system.
TEST(AtomicFile, TemporariesACrashLeftAreRemovedOnceStale) {
  TempDir dir;
  const std::string self = std::to_string(currentProcessId());
  const std::string stale = ".t.dnt.tmp-2147483647-0";
  const std::vector<std::string> kept = {
      ".t.dnt.tmp-2147483647-1",  // written just now: a run may still be writing it
      ".t.dnt.tmp-" + self + "-999999",  // this process runs
      ".t.dnt.tmp-x-1", "t.dnt.tmp-2147483647-2", ".t.dnt.tmp-2147483647-3a", ".tmp-2147483647-4",  // other names
  };
  const std::string folder = ".d.tmp-2147483647-5";  // a folder of that form
  const auto twoDaysAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  for (const std::string& name : kept) writeFile(dir / name, "x");
  writeFile(dir / stale, "x");
  for (const std::string& name : {stale, kept[1], kept[2], kept[3], kept[4], kept[5]})
    std::filesystem::last_write_time(dnt_test::fsPath(dir / name), twoDaysAgo);
  ASSERT_TRUE(std::filesystem::create_directory(dnt_test::fsPath(dir / folder)));

  AtomicFile f(dir / "new.dnt");
  f.write("new");
  ASSERT_TRUE(f.commit()) << f.error();
  std::vector<std::string> want = kept;
  want.push_back(folder);
  want.push_back("new.dnt");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(entriesOf(dir.path()), want);
}

// A temporary name taken already (left by a crashed run that had this
// process's id) never fails a save: the next name is taken.
TEST(AtomicFile, ATemporaryNameTakenAlreadyIsPassedBy) {
  TempDir dir;
  const std::string path = dir / "t.dnt";
  unsigned long next = 0;
  {
    AtomicFile probe(path);
    const std::vector<std::string> entries = entriesOf(dir.path());
    ASSERT_EQ(entries.size(), 1u);
    next = std::stoul(entries[0].substr(entries[0].rfind('-') + 1)) + 1;
  }
  std::vector<std::string> taken;
  for (unsigned long n = next; n < next + 20; ++n) {
    taken.push_back(".t.dnt.tmp-" + std::to_string(currentProcessId()) + "-" + std::to_string(n));
    writeFile(dir / taken.back(), "left by a crash");
  }
  AtomicFile f(path);
  ASSERT_TRUE(f.ok()) << f.error();
  f.write("new");
  ASSERT_TRUE(f.commit()) << f.error();
  EXPECT_EQ(readFile(path), "new");
  for (const std::string& name : taken) EXPECT_EQ(readFile(dir / name), "left by a crash");
}

}  // namespace
}  // namespace dnt
