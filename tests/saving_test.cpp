#include "app/saving.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/modify_actions.h"
#include "app/opening.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/asking_window.h"

namespace dnt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::writeFile;
using testing::AskingWindow;
using testing::FakeWindow;

struct FixedClock : Clock {
  LocalTime t{2016, 4, 2, 13, 5, 9};
  LocalTime now() const override { return t; }
};

// skilltable_temp_2016年4月2日13时5分9秒.dnt
const std::string kSavedName =
    "skilltable_temp_2016\xE5\xB9\xB4" "4\xE6\x9C\x88" "2\xE6\x97\xA5" "13\xE6\x97\xB6" "5\xE5\x88\x86"
    "9\xE7\xA7\x92.dnt";

// Two fields (text, integer), two records.
std::string skillTable() {
  return TableBuilder()
      .header(2, 2)
      .field("\xC3\xFB\xB3\xC6", 1).field("hp", 3)  // 名称
      .i32(1).text("\xC1\xFA").i32(5)
      .i32(2).text("ab").i32(6)
      .endMarker()
      .take();
}
std::string skillTableWithHp2(int32_t hp) {
  return TableBuilder()
      .header(2, 2)
      .field("\xC3\xFB\xB3\xC6", 1).field("hp", 3)
      .i32(1).text("\xC1\xFA").i32(5)
      .i32(2).text("ab").i32(hp)
      .endMarker()
      .take();
}

// A workspace with skilltable.dnt (from its own folder) open and row 2's hp
// edited, so there is something unsaved.
struct Session {
  TempDir tables;
  Workspace ws;
  AskingWindow w;
  FixedClock clock;
  explicit Session(const std::string& hp = "77") {
    writeFile(tables / "skilltable.dnt", skillTable());
    EXPECT_EQ(openDropped(ws, w, {tables / "skilltable.dnt"}), OpenOutcome::Opened);
    EXPECT_TRUE(editCell(ws, 2, 3, hp));
    w.log.clear();
  }
};

TEST(SaveButton, WritesANewFileInTheProgramFolderAndSaysWhereWithoutABox) {
  Session s;
  TempDir program;
  ASSERT_TRUE(saveClicked(s.ws, s.w, program.path(), s.clock));
  const std::string path = program / kSavedName;
  EXPECT_EQ(readFile(path), skillTableWithHp2(77));
  EXPECT_EQ(entriesOf(program.path()), std::vector<std::string>{kSavedName});
  EXPECT_EQ(readFile(s.tables / "skilltable.dnt"), skillTable());  // the opened file is untouched
  EXPECT_EQ(s.w.log, std::vector<std::string>{"status"});
  EXPECT_TRUE(s.w.messages.empty());
  ASSERT_EQ(s.w.statusMessages.size(), 1u);
  EXPECT_EQ(gbkToUtf8(s.w.statusMessages[0]), "已保存到：" + path);
  EXPECT_FALSE(s.ws.unsavedChanges());
  EXPECT_TRUE(s.ws.history.canUndo());  // saving keeps the undo steps

  // Within the same second the name is the same: the newer save replaces it.
  ASSERT_TRUE(editCell(s.ws, 2, 3, "78"));
  ASSERT_TRUE(saveClicked(s.ws, s.w, program.path(), s.clock));
  EXPECT_EQ(readFile(path), skillTableWithHp2(78));
  EXPECT_EQ(entriesOf(program.path()), std::vector<std::string>{kSavedName});
}

TEST(SaveButton, ARefusedCellIsNamedSelectedAndNothingIsWritten) {
  Session s("5e9");
  TempDir program;
  EXPECT_FALSE(saveClicked(s.ws, s.w, program.path(), s.clock));
  EXPECT_EQ(s.w.log, std::vector<std::string>{"message"});
  EXPECT_EQ(s.w.lastTitleUtf8(), "保存失败");
  const std::string m = s.w.lastMessageUtf8();
  EXPECT_NE(m.find("第 2 行"), std::string::npos) << m;
  EXPECT_NE(m.find("“hp”"), std::string::npos) << m;
  EXPECT_NE(m.find("5e9"), std::string::npos) << m;
  EXPECT_EQ(m.find("共有"), std::string::npos) << "one bad cell is not counted: " << m;
  EXPECT_EQ(s.w.shownCells, (std::vector<FakeWindow::Cell>{{2, 3}}));
  EXPECT_TRUE(entriesOf(program.path()).empty());
  EXPECT_TRUE(s.ws.unsavedChanges());

  // Several: counted, and the first in reading order is named and selected,
  // wherever the edits were made.
  ASSERT_TRUE(editCell(s.ws, 1, 1, "x"));    // the saver takes it: no number saves as 0
  ASSERT_TRUE(editCell(s.ws, 1, 3, "inf"));  // row 1 comes before row 2
  s.w.shownCells.clear();
  EXPECT_FALSE(saveClicked(s.ws, s.w, program.path(), s.clock));
  const std::string several = s.w.lastMessageUtf8();
  EXPECT_NE(several.find("共有 2 个单元格"), std::string::npos) << several;
  EXPECT_NE(several.find("第 1 行"), std::string::npos) << several;
  EXPECT_NE(several.find("inf"), std::string::npos) << several;
  EXPECT_EQ(s.w.shownCells, (std::vector<FakeWindow::Cell>{{1, 3}}));
  EXPECT_TRUE(entriesOf(program.path()).empty());
}

// A failure the same folder would give again (it is gone, or the name is too
// long) offers another folder, never "try again"; the cause is said in
// Chinese with the system's text after it.
TEST(SaveButton, FailuresOfTheFolderOfferAnotherOne) {
  TempDir program;
  struct Case {
    std::string folder, cause;
  } cases[] = {
      {program / "no such folder", "文件夹不存在"},
      {program / std::string(300, 'n'), "文件名或路径太长"},
  };
  for (const Case& c : cases) {
    Session s;
    s.w.answers = {true};
    s.w.folderAnswers = {program.path()};
    EXPECT_TRUE(saveClicked(s.ws, s.w, c.folder, s.clock));
    ASSERT_EQ(s.w.questions.size(), 1u);
    const std::string q = gbkToUtf8(s.w.questions[0].text);
    EXPECT_NE(q.find(c.cause), std::string::npos) << q;
    EXPECT_NE(q.find("系统信息："), std::string::npos) << q;
    EXPECT_NE(q.find("要选择另一个文件夹来保存吗"), std::string::npos) << q;
    EXPECT_EQ(q.find("再试一次"), std::string::npos) << q;
    EXPECT_TRUE(s.w.messages.empty());
    EXPECT_EQ(entriesOf(program.path()), std::vector<std::string>{kSavedName});
    unlink((program / kSavedName).c_str());
  }
}

TEST(SaveButton, AFailureThatIsNotTheFoldersSaysWhyAndOffersNothing) {
  Session s;
  TempDir program;
  // A folder where the saved file should go: the rename onto it fails.
  ASSERT_EQ(mkdir((program / kSavedName).c_str(), 0755), 0);
  EXPECT_FALSE(saveClicked(s.ws, s.w, program.path(), s.clock));
  EXPECT_EQ(s.w.log, std::vector<std::string>{"message"});
  const std::string m = s.w.lastMessageUtf8();
  EXPECT_NE(m.find(kSavedName), std::string::npos) << m;
  EXPECT_NE(m.find("系统信息："), std::string::npos) << m;
  EXPECT_NE(m.find("可以再试一次"), std::string::npos) << m;
  EXPECT_TRUE(s.ws.unsavedChanges());
}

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
  ASSERT_EQ(ws.state.tableName, name);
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
      const std::string text = gbkToUtf8(q.text);
      if (text.find("要选择另一个文件夹来保存吗") == std::string::npos || text.find(programDir) == std::string::npos)
        report += "question: " + text + "; ";
    }
    if (!c.saved && !s.ws.unsavedChanges()) report += "changes marked saved; ";
    if (c.saved && s.w.statusMessages.size() != 1) report += "no status message; ";
    if (!s.w.messages.empty()) report += "message box: " + gbkToUtf8(s.w.messages.back().text) + "; ";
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

TEST(Exit, AsksOnlyWhenChangesAreUnsaved) {
  Workspace ws;
  AskingWindow w;
  EXPECT_TRUE(mayExit(ws, w));
  EXPECT_TRUE(w.questions.empty());
  ASSERT_TRUE(editCell(ws, 1, 1, "x"));
  w.answers = {false, true};
  EXPECT_FALSE(mayExit(ws, w));
  EXPECT_TRUE(mayExit(ws, w));
  ASSERT_EQ(w.questions.size(), 2u);
  EXPECT_NE(gbkToUtf8(w.questions[0].text).find("退出"), std::string::npos);
  EXPECT_EQ(gbkToUtf8(w.questions[0].title), "修改尚未保存");
}

}  // namespace
}  // namespace dnt
