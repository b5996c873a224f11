#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "platform/paths.h"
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
  for (int characters : {55, 66, 67, 68, 80, 84, 100}) {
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
    EXPECT_EQ(temporary.rfind("." + name.substr(0, std::min<size_t>(name.size(), 150)), 0), 0u);
    f.write("x");
    ASSERT_TRUE(f.commit()) << f.error();
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{name});
    std::filesystem::remove(dnt_test::fsPath(dir / name));
  }
}

}  // namespace
}  // namespace dnt
