// dnt resave: the built tool, run as a script would run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/run_program.h"

namespace dnt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::writeFile;

using ToolRun = dnt_test::ProgramRun;

// Runs the tool inside dir, so that relative names are relative to it.
ToolRun resave(const TempDir& dir, const std::string& in, const std::string& out) {
  // dir is the working folder, so a relative in or out resolves against it.
  return dnt_test::runProgram(DNT_TOOL_PATH, {"resave", in, out}, dir.path());
}

// Values a decimal round trip would change: the single 1234567 (shown as
// 1234570), -0.0, a NaN with a payload, a text with a zero byte.
std::string oddTable() {
  return TableBuilder()
      .header(3, 2, 0x12345678)
      .field("t", 1).field("r", 5).field("u", 77)
      .i32(1).text(std::string("a\0b", 3)).f32(1234567.0f)
      .i32(2).text("\xC1\xFA").f32Bits(0x7FC00001u)
      .raw("trailing bytes, no end marker")
      .take();
}
std::string oddTableSaved() {
  std::string b = oddTable();
  // Drops everything from the trailing text onward.
  b.resize(b.find("trailing"));
  // The saved file has zeros in its first four bytes, whatever the input held there.
  b.replace(0, 4, std::string(4, '\0'));
  // Then the six-byte end marker follows, which the input lacked.
  return b + std::string("\x05THEND", 6);
}

TEST(ResaveTool, WritesTheTableUnchangedAndReplacesAnotherOut) {
  TempDir dir;
  writeFile(dir / "in.dnt", oddTable());
  ToolRun r = resave(dir, "in.dnt", "out.dnt");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readFile(dir / "out.dnt"), oddTableSaved());

  writeFile(dir / "other.dnt", "an older file");
  // Absolute names this time, and an existing out file is replaced while the input stays as it
  // was.
  r = resave(dir, dir / "in.dnt", dir / "other.dnt");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir / "other.dnt"), oddTableSaved());
  EXPECT_EQ(readFile(dir / "in.dnt"), oddTable());
}

TEST(ResaveTool, ATruncatedFileSavesWholeAndSaysSo) {
  TempDir dir;
  const std::string full = TableBuilder().header(2, 2).field("n", 3).field("t", 1)
                               .i32(1).i32(10).text("hello").i32(2).i32(20).text("world").take();
  // Cuts one byte into "world", so the second record's text is incomplete.
  const size_t cut = full.find("world") + 1;
  writeFile(dir / "cut.dnt", full.substr(0, cut));
  ToolRun r = resave(dir, "cut.dnt", "out.dnt");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("truncated"), std::string::npos) << r.err;
  // Expected bytes: the first four are zeroed, the bytes that were present are kept, and the
  // missing tail is filled with zero bytes up to the full length.
  std::string want = std::string(4, '\0') + full.substr(4, cut - 4);
  want.resize(full.size(), '\0');
  EXPECT_EQ(readFile(dir / "out.dnt"), want + std::string("\x05THEND", 6));
}

TEST(ResaveTool, FailuresExitOneWithAReasonAndCreateNothing) {
  TempDir dir;
  writeFile(dir / "in.dnt", oddTable());
  // A header the loader refuses, giving the "FILE is refused" case.
  writeFile(dir / "bad.dnt", TableBuilder().header(1, -1).field("a", 3).take());
  namespace fs = std::filesystem;
  using dnt_test::fsPath;
  ASSERT_TRUE(fs::create_directory(fsPath(dir / "sub")));
  // The hard link shares in.dnt's inode, so comparing names alone would not show that OUT is FILE.
  fs::create_hard_link(fsPath(dir / "in.dnt"), fsPath(dir / "hard.dnt"));
  struct Case {
    const char* what;
    std::string in, out;
  };
  std::vector<Case> cases = {
      {"OUT is FILE", "in.dnt", "in.dnt"},
      {"OUT is FILE by another spelling", "in.dnt", "sub/../in.dnt"},
      {"OUT is FILE by its full path", "in.dnt", dir / "in.dnt"},
      {"OUT is a hard link to FILE", "in.dnt", "hard.dnt"},
      {"FILE is refused", "bad.dnt", "out.dnt"},
      {"FILE is missing", "missing.dnt", "out.dnt"},
      {"OUT's folder is missing", "in.dnt", "nowhere/out.dnt"},
      {"OUT is a folder", "in.dnt", "sub"},
  };
  // Wine makes no symbolic links (Windows only for some users).
  std::error_code noLink;
  // The error_code overload reports a failure to make the link instead of throwing; the case is
  // added only when the link exists.
  fs::create_symlink("in.dnt", fsPath(dir / "link.dnt"), noLink);
  if (!noLink) cases.push_back({"OUT is a symbolic link to FILE", "in.dnt", "link.dnt"});
  // Each failing case must leave the folder exactly as listed here: nothing created, nothing
  // removed.
  const auto before = entriesOf(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ToolRun r = resave(dir, c.in, c.out);
    EXPECT_EQ(r.status, 1);
    // Each failure gives exactly one line of reason, starting with "dnt: ".
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("dnt: ", 0), 0u) << r.err;
    EXPECT_EQ(entriesOf(dir.path()), before);
    EXPECT_TRUE(entriesOf(dir / "sub").empty());
    EXPECT_EQ(readFile(dir / "in.dnt"), oddTable());
  }
  // An empty OUT name also exits with 1.
  EXPECT_EQ(resave(dir, "in.dnt", "").status, 1);
}

}  // namespace
}  // namespace dnt
