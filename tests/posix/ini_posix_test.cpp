// Writing a profile string into a folder that cannot be written, as a user
// without root's privileges (in a forked child).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/ini.h"
#include "tests/platform_test_support.h"
#include "tests/support/child_process.h"

namespace dnt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::writeFile;

TEST(ProfileWrite, ReportsAFolderThatCannotBeWritten) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string folder = dir / "ro";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string path = folder + "/Config.ini";
  writeFile(path, "[s]\nk=old\n");
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);  // the file itself is writable
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const std::string report = dnt_test::runInChild([&]() -> std::string {
    if (!dnt_test::dropToNobody()) return "cannot drop privileges";
    std::string error;
    if (writeProfileString(path, "s", "k", "new", &error)) return "write succeeded";
    if (error.find("Permission denied") == std::string::npos) return "reason: " + error;
    return "";
  });
  EXPECT_EQ(report, "");
  EXPECT_EQ(readFile(path), "[s]\nk=old\n");
  EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"Config.ini"});
}

}  // namespace
}  // namespace dnt
