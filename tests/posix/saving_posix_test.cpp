// The save button where POSIX systems differ: a name's limit counted in
// bytes, and a program folder that cannot be written, as a user without
// root's privileges or under a file size limit (forked children).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/saving.h"
#include "platform/gbk.h"
#include "tests/platform_test_support.h"
#include "tests/support/child_process.h"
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
using testing::Session;
using testing::skillTable;
using testing::skillTableWithHp2;

// A table name so long that "<name>_temp_<time>.dnt" would pass the 255
// bytes a file name may take is cut at a character boundary.
TEST(SaveButton, ALongTableNameIsShortenedSoTheSaveSucceeds) {
  std::string name = "ab";
  for (int i = 0; i < 75; ++i) name += "\xE9\xBE\x99";  // 龙, 3 bytes: 227 bytes in all
  TempDir tables, program;
  writeFile(tables / (name + ".dnt"), skillTable());
  Workspace ws;
  AskingWindow w;
  FixedClock clock;
  ASSERT_EQ(openDropped(ws, w, {tables / (name + ".dnt")}), OpenOutcome::Opened);
  ASSERT_EQ(ws.tableName, name);
  ASSERT_TRUE(editCell(ws, 2, 3, "77"));
  ASSERT_TRUE(saveClicked(ws, w, program.path(), clock));
  const std::string suffix = kSavedName.substr(std::string("skilltable").size());  // _temp_….dnt
  std::string stem = "ab";
  for (int i = 0; i < 71; ++i) stem += "\xE9\xBE\x99";  // 2 + 213 bytes: 217 would split a character
  EXPECT_EQ(entriesOf(program.path()), std::vector<std::string>{stem + suffix});
  EXPECT_EQ(readFile(program / (stem + suffix)), skillTableWithHp2(77));
  EXPECT_TRUE(w.messages.empty());
  EXPECT_FALSE(ws.unsavedChanges());
}

// Runs one save in a child process that cannot write programDir, answering
// the questions from the script; reports what did not hold.
struct Unwritable {
  std::vector<bool> answers;
  std::vector<std::optional<std::string>> folders;
  bool saved;
  int questions;
};

std::string saveInChild(Session& s, const std::string& programDir, const Unwritable& c,
                        const std::function<bool()>& limit) {
  return dnt_test::runInChild([&]() -> std::string {
    if (!limit()) return "could not set up the child";
    s.w.answers.assign(c.answers.begin(), c.answers.end());
    s.w.folderAnswers.assign(c.folders.begin(), c.folders.end());
    const bool saved = saveClicked(s.ws, s.w, programDir, s.clock);
    std::string report;
    if (saved != c.saved) report += "saved " + std::to_string(saved) + "; ";
    if (static_cast<int>(s.w.questions.size()) != c.questions)
      report += std::to_string(s.w.questions.size()) + " questions; ";
    for (const auto& q : s.w.questions) {
      const std::string& text = q.text;
      if (text.find("要选择另一个文件夹来保存吗") == std::string::npos || text.find(programDir) == std::string::npos)
        report += "question: " + text + "; ";
    }
    if (!c.saved && !s.ws.unsavedChanges()) report += "changes marked saved; ";
    if (c.saved && s.w.statusMessages.size() != 1) report += "no status message; ";
    if (!s.w.messages.empty()) report += "message box: " + s.w.messages.back().text + "; ";
    return report;
  });
}

TEST(SaveButton, AFolderThatCannotBeWrittenOffersAnotherOne) {
  // Root writes anywhere: the save runs as nobody in a child process.
  TempDir root;
  ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
  const std::string program = root / "program";  // root's, not nobody's
  const std::string elsewhere = root / "elsewhere";
  ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0777), 0);
  ASSERT_EQ(chmod(elsewhere.c_str(), 0777), 0);
  const Unwritable cases[] = {
      {{false}, {}, false, 1},                                    // no other folder
      {{true}, {std::nullopt}, false, 1},                         // chooser cancelled
      {{true, false}, {program + "/"}, false, 2},                 // the same folder again
      {{true}, {elsewhere + "/"}, true, 1},                       // saved there
  };
  for (const Unwritable& c : cases) {
    Session s;
    EXPECT_EQ(saveInChild(s, program, c, dnt_test::dropToNobody), "");
    EXPECT_TRUE(entriesOf(program).empty());
    EXPECT_EQ(entriesOf(elsewhere), c.saved ? std::vector<std::string>{kSavedName} : std::vector<std::string>{});
    if (c.saved) {
      EXPECT_EQ(readFile(elsewhere + "/" + kSavedName), skillTableWithHp2(77));
      unlink((elsewhere + "/" + kSavedName).c_str());
    }
  }
}

TEST(SaveButton, AFileSizeLimitLeavesNoFileAndOffersAnotherFolder) {
  TempDir program;
  const Unwritable c{{true, false}, {program.path()}, false, 2};
  Session s;
  auto limit = [] {
    struct rlimit lim = {20, 20};  // smaller than the table
    return setrlimit(RLIMIT_FSIZE, &lim) == 0;
  };
  EXPECT_EQ(saveInChild(s, program.path(), c, limit), "");
  EXPECT_TRUE(entriesOf(program.path()).empty());
}

}  // namespace
}  // namespace dnt
