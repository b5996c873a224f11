// The atomic file on POSIX systems: the mode a new file gets, errno texts,
// permissions (in a forked child without root's privileges), the file size
// limit, and symbolic links.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/tool_run.h"

namespace dnt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::writeFile;
using dnt::testing::runTool;
using dnt::testing::ToolRun;

// Sets the process umask for the guard's lifetime. umask returns the previous mask, which is kept
// in old_ and restored by the destructor.
class UmaskOverride {
 public:
  explicit UmaskOverride(mode_t m) : old_(umask(m)) {}
  ~UmaskOverride() { umask(old_); }

 private:
  mode_t old_;
};

TEST(AtomicFile, ReplacesAnExistingFileWithModeFromTheUmask) {
  struct Case {
    mode_t umask, mode;
  };
  // Even under umask 0 the expected mode is 0644, and under 077 it is 0600. The entry check
  // confirms that no temporary file is left beside Config.ini.
  for (const Case& c : {Case{0, 0644}, Case{022, 0644}, Case{077, 0600}}) {
    UmaskOverride mask(c.umask);
    TempDir dir;
    const std::string path = dir / "Config.ini";
    // The old content is longer than the new, so a tail left over from writing in place would show
    // up in the read-back.
    writeFile(path, "old content, longer than the new");
    AtomicFile f(path);
    f.write("new");
    ASSERT_TRUE(f.commit()) << f.error();
    EXPECT_EQ(readFile(path), "new");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"Config.ini"});
  }
}

TEST(AtomicFile, MissingFolderFailsWithoutCallingItUnwritable) {
  TempDir dir;
  // The failure is visible right after construction: ok() is already false, and the later write
  // and commit neither succeed nor create any file.
  AtomicFile f(dir / "no-such-folder/out.dnt");
  EXPECT_FALSE(f.ok());
  EXPECT_NE(f.error().find("No such file or directory"), std::string::npos) << f.error();
  EXPECT_FALSE(f.folderNotWritable());
  f.write("ignored");
  EXPECT_FALSE(f.commit());
  EXPECT_TRUE(entriesOf(dir.path()).empty());
}

TEST(AtomicFile, FolderThatCannotBeWritten) {
  TempDir dir;
  // The temporary folder is set to 0755 so the child, running as nobody, can reach ro. ro itself
  // is 0555, which allows listing but not creating.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string folder = dir / "ro";
  ASSERT_EQ(mkdir(folder.c_str(), 0555), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);  // whatever the umask
  // Each failed check in the child appends a phrase, so an empty report means all checks passed.
  // Root would ignore the permission bits, hence the drop to nobody first.
  const std::string report = dnt_test::runInChild([&]() -> std::string {
    if (!dnt_test::dropToNobody()) return "cannot drop privileges";
    AtomicFile f(folder + "/out.dnt");
    std::string r;
    if (f.ok()) r += "opened; ";
    if (!f.folderNotWritable()) r += "not flagged unwritable; ";
    if (f.error().find("Permission denied") == std::string::npos) r += "reason: " + f.error() + "; ";
    f.write("data");
    if (f.commit()) r += "committed; ";
    return r;
  });
  EXPECT_EQ(report, "");
  EXPECT_TRUE(entriesOf(folder).empty());
}

TEST(AtomicFile, FileSizeLimitFailsTheWriteAndLeavesNoTrace) {
  TempDir dir;
  const std::string path = dir / "big.dnt";
  writeFile(path, "old");
  const std::string report = dnt_test::runInChild([&]() -> std::string {
    // A 4096-byte RLIMIT_FSIZE makes the 100,000-byte write fail with "File too large". The limit
    // is set in a child so the test process keeps its own.
    struct rlimit lim {4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return "setrlimit failed";
    AtomicFile f(path);
    if (!f.ok()) return "open: " + f.error();
    f.write(std::string(100000, 'z'));
    std::string r;
    if (f.commit()) r += "committed; ";
    if (!f.folderNotWritable()) r += "not flagged unwritable; ";
    if (f.error().find("File too large") == std::string::npos) r += "reason: " + f.error() + "; ";
    return r;
  });
  EXPECT_EQ(report, "");  // a SIGXFSZ death would show as an abnormal end here
  // Only big.dnt remains, still holding "old", so the partial temporary file was removed and the
  // original was not touched.
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"big.dnt"});
  EXPECT_EQ(readFile(path), "old");
}

// Through a symbolic link the file it leads to is written; the link stays a
// link. Links to links, relative ones, a link to a file not there yet; a
// link into a folder that is gone and links that go round fail, leaving
// everything as it was.
TEST(AtomicFile, ThroughASymbolicLinkTheTargetIsWritten) {
  // All cases share this folder. Each iteration removes its links and real/new.dnt and restores
  // real/t.dnt, then checks that only real/t.dnt remains, so the next case starts clean.
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "real").c_str(), 0755), 0);
  writeFile(dir / "real/t.dnt", "old");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name -> what it holds
    std::string written;  // the file that gets the content
  } cases[] = {
      {"a relative link", {{"a.dnt", "real/t.dnt"}}, "real/t.dnt"},
      {"an absolute link", {{"a.dnt", dir / "real/t.dnt"}}, "real/t.dnt"},
      {"a link to a link", {{"a.dnt", "b.dnt"}, {"b.dnt", "real/t.dnt"}}, "real/t.dnt"},
      {"a link relative to its own folder", {{"a.dnt", "real/up.dnt"}, {"real/up.dnt", "../real/t.dnt"}}, "real/t.dnt"},
      {"a link to a file not there yet", {{"a.dnt", "real/new.dnt"}}, "real/new.dnt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, target] : c.links) ASSERT_EQ(symlink(target.c_str(), (dir / name).c_str()), 0);
    AtomicFile f(dir / "a.dnt");
    f.write("new");
    ASSERT_TRUE(f.commit()) << f.error();
    EXPECT_EQ(readFile(dir / c.written), "new");
    for (const auto& [name, target] : c.links) {
      struct stat st;
      ASSERT_EQ(lstat((dir / name).c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << name << " is no longer a link";
      unlink((dir / name).c_str());
    }
    writeFile(dir / "real/t.dnt", "old");
    // Only one case creates new.dnt; in the others this unlink fails and its result is ignored.
    unlink((dir / "real/new.dnt").c_str());
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"real"});
    EXPECT_EQ(entriesOf(dir / "real"), std::vector<std::string>{"t.dnt"});
  }

  struct Failing {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;
    FileError kind;
  } failing[] = {
      {"a link into a folder that is gone", {{"a.dnt", "gone/t.dnt"}}, FileError::FolderGone},
      {"links that go round", {{"a.dnt", "b.dnt"}, {"b.dnt", "a.dnt"}}, FileError::Other},
  };
  for (const Failing& c : failing) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, target] : c.links) ASSERT_EQ(symlink(target.c_str(), (dir / name).c_str()), 0);
    AtomicFile f(dir / "a.dnt");
    f.write("new");
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(f.errorKind(), c.kind) << f.error();
    for (const auto& [name, target] : c.links) {
      char held[256] = {};
      // readlink returns the length of the text held by the link, so an unchanged length shows the
      // link was not rewritten. The buffer keeps one byte for the terminator.
      EXPECT_EQ(readlink((dir / name).c_str(), held, sizeof held - 1), static_cast<ssize_t>(target.size())) << name;
      unlink((dir / name).c_str());
    }
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"real"});
  }
}

// The tool's export and resave through a link: the target gets the file,
// the link stays; a link to the table being read is still refused.
TEST(AtomicFile, ExportAndResaveThroughALinkWriteItsTarget) {
  TempDir dir;
  // A one-field table with one record. The expected CSV below starts with a UTF-8 BOM, adds a
  // _RowID column, and ends its lines with CRLF.
  writeFile(dir / "t.dnt", TableBuilder().header(1, 1).field("n", 3).i32(1).i32(5).endMarker().take());
  ASSERT_EQ(symlink("out.csv", (dir / "link.csv").c_str()), 0);
  ASSERT_EQ(symlink("out.dnt", (dir / "link.dnt").c_str()), 0);
  ASSERT_EQ(symlink("t.dnt", (dir / "self.dnt").c_str()), 0);
  // The tool runs with dir as its working folder, so the relative names resolve inside it.
  ToolRun r = runTool("export t.dnt link.csv", dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  r = runTool("resave t.dnt link.dnt", dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(dir / "out.csv"), "\xEF\xBB\xBF_RowID,n\r\n1,5\r\n");
  EXPECT_EQ(readFile(dir / "out.dnt"), readFile(dir / "t.dnt"));
  // self.dnt leads to t.dnt, the file being read, so resave must refuse with status 1. The loop
  // after it checks that all three links are still links.
  r = runTool("resave t.dnt self.dnt", dir.path());
  EXPECT_EQ(r.status, 1);
  for (const char* link : {"link.csv", "link.dnt", "self.dnt"}) {
    struct stat st;
    ASSERT_EQ(lstat((dir / link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }
}

}  // namespace
}  // namespace dnt
