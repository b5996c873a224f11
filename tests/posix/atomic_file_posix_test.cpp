// The atomic file on POSIX systems: the mode a new file gets, errno texts,
// permissions (in a forked child without root's privileges) and the file
// size limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "tests/platform_test_support.h"
#include "tests/support/child_process.h"

namespace dnt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::writeFile;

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
  for (const Case& c : {Case{0, 0644}, Case{022, 0644}, Case{077, 0600}}) {
    UmaskOverride mask(c.umask);
    TempDir dir;
    const std::string path = dir / "Config.ini";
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
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string folder = dir / "ro";
  ASSERT_EQ(mkdir(folder.c_str(), 0555), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);  // whatever the umask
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
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"big.dnt"});
  EXPECT_EQ(readFile(path), "old");
}

}  // namespace
}  // namespace dnt
