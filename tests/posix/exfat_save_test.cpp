// Saving to a file system that takes UTF-8 names only: exFAT (USB sticks,
// SD cards), on a loop image mounted for the test. A long Chinese table name
// must save there (its temporary name cut at a character boundary, not
// inside one), and a name it cannot store (a GBK file name) must be offered
// another folder, as a name too long is.
//
// Mounting needs root (the test command runs as root) and the packages
// exfatprogs and exfat-fuse (scripts/deps.sh installs them): as root, a
// missing tool fails the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/saving.h"
#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "tests/platform_test_support.h"
#include "tests/support/run_program.h"
#include "tests/support/saving_session.h"

namespace dnt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::writeFile;
using testing::AskingWindow;
using testing::FixedClock;
using testing::kSavedName;
using testing::skillTable;
using testing::skillTableWithHp2;

dnt_test::ProgramRun shell(const std::string& command) { return dnt_test::runProgram("/bin/sh", {"-c", command}); }

// An exFAT file system on a loop device, mounted on a folder of a temporary
// folder; unmounted and detached again at the end.
class ExfatMount {
 public:
  ExfatMount() {
    const std::string image = dir_ / "exfat.img";
    writeFile(image, "");
    std::filesystem::resize_file(image, 16 << 20);
    mountPoint_ = dir_ / "mnt";
    std::filesystem::create_directory(mountPoint_);
    dnt_test::ProgramRun r = shell("mkfs.exfat " + image);
    if (r.status != 0) {
      error_ = "mkfs.exfat (package exfatprogs): " + r.out + r.err;
      return;
    }
    r = shell("losetup --find --show " + image);
    if (r.status != 0) {
      error_ = "losetup: " + r.err;
      return;
    }
    device_ = r.out.substr(0, r.out.find('\n'));
    r = shell("mount.exfat-fuse " + device_ + " " + mountPoint_);
    if (r.status != 0) {
      error_ = "mount.exfat-fuse (package exfat-fuse): " + r.out + r.err;
      return;
    }
    mounted_ = true;
  }
  ~ExfatMount() {
    if (mounted_) shell("umount " + mountPoint_);
    if (!device_.empty()) shell("losetup --detach " + device_);
  }
  const std::string& error() const { return error_; }
  const std::string& path() const { return mountPoint_; }

 private:
  TempDir dir_;
  std::string mountPoint_, device_, error_;
  bool mounted_ = false;
};

class ExfatSave : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting an exFAT image needs root";
    ASSERT_EQ(mount_.error(), "");
  }
  ExfatMount mount_;
};

TEST_F(ExfatSave, TheFileSystemTakesUtf8NamesOnly) {
  AtomicFile f(mount_.path() + "/\xC3\xFB\xB3\xC6.dnt");  // 名称 in GBK
  EXPECT_FALSE(f.ok());
  EXPECT_EQ(f.errorKind(), FileError::BadName) << f.error();
  EXPECT_TRUE(entriesOf(mount_.path()).empty());
}

// "a" and 75 characters of 3 bytes: the final name is cut to fit 255 bytes,
// and so is its temporary name, both at a character boundary (a cut at 200
// bytes would split the 67th character).
TEST_F(ExfatSave, ALongChineseTableNameSaves) {
  std::string name = "a";
  for (int i = 0; i < 75; ++i) name += "\xE9\xBE\x99";  // 龙
  TempDir tables;
  writeFile(tables / (name + ".dnt"), skillTable());
  Workspace ws;
  AskingWindow w;
  FixedClock clock;
  ASSERT_EQ(openDropped(ws, w, {tables / (name + ".dnt")}), OpenOutcome::Opened);
  ASSERT_TRUE(editCell(ws, 2, 3, "77"));
  ASSERT_TRUE(saveClicked(ws, w, mount_.path(), clock));
  EXPECT_TRUE(w.messages.empty());
  EXPECT_TRUE(w.questions.empty());
  const std::vector<std::string> saved = entriesOf(mount_.path());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(readFile(mount_.path() + "/" + saved[0]), skillTableWithHp2(77));
  EXPECT_FALSE(ws.unsavedChanges());
}

// A table whose file name is GBK (as a Windows program wrote it) cannot be
// saved under its name here: another folder is offered, and it saves there.
TEST_F(ExfatSave, ANameItCannotStoreIsOfferedAnotherFolder) {
  const std::string gbkName = "\xC3\xFB\xB3\xC6";  // 名称
  TempDir tables, elsewhere;
  writeFile(tables / (gbkName + ".dnt"), skillTable());
  Workspace ws;
  AskingWindow w;
  FixedClock clock;
  ASSERT_EQ(openDropped(ws, w, {tables / (gbkName + ".dnt")}), OpenOutcome::Opened);
  ASSERT_TRUE(editCell(ws, 2, 3, "77"));
  w.log.clear();
  w.answers = {true};
  w.folderAnswers = {elsewhere.path()};
  ASSERT_TRUE(saveClicked(ws, w, mount_.path(), clock));
  ASSERT_EQ(w.questions.size(), 1u);
  const std::string question = w.questions[0].text;
  EXPECT_NE(question.find("不接受这个文件名"), std::string::npos) << question;
  EXPECT_NE(question.find("要选择另一个文件夹来保存吗"), std::string::npos) << question;
  EXPECT_TRUE(entriesOf(mount_.path()).empty());
  const std::string savedName = gbkName + kSavedName.substr(std::string("skilltable").size());
  EXPECT_EQ(entriesOf(elsewhere.path()), std::vector<std::string>{savedName});
  EXPECT_FALSE(ws.unsavedChanges());
}

}  // namespace
}  // namespace dnt
