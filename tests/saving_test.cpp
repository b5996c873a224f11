#include "app/saving.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/modify_actions.h"
#include "app/opening.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/asking_window.h"
#include "tests/support/saving_session.h"

namespace dnt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::writeFile;
using testing::AskingWindow;
using testing::FakeWindow;
using testing::kSavedName;
using testing::FixedClock;
using testing::skillTable;
using testing::Session;
using testing::skillTableWithHp2;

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
  EXPECT_EQ(s.w.statusMessages[0], "已保存到：" + path);
  EXPECT_FALSE(s.ws.unsavedChanges());
  EXPECT_TRUE(s.ws.history.canUndo());  // saving keeps the undo steps

  // A folder whose name GBK cannot spell shows whole (no "?" for the emoji).
  TempDir parent;
  const std::string odd = parent / "\xF0\x9F\x98\x80 \xE2\x82\xBF";  // 😀 ₿
  ASSERT_TRUE(std::filesystem::create_directory(dnt_test::fsPath(odd)));
  ASSERT_TRUE(saveClicked(s.ws, s.w, odd, s.clock));
  EXPECT_EQ(s.w.statusMessages.back(), "已保存到：" + odd + kPathSeparator + kSavedName);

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
    const std::string q = s.w.questions[0].text;
    EXPECT_NE(q.find(c.cause), std::string::npos) << q;
    EXPECT_NE(q.find("系统信息："), std::string::npos) << q;
    EXPECT_NE(q.find("要选择另一个文件夹来保存吗"), std::string::npos) << q;
    EXPECT_EQ(q.find("再试一次"), std::string::npos) << q;
    EXPECT_TRUE(s.w.messages.empty());
    EXPECT_EQ(entriesOf(program.path()), std::vector<std::string>{kSavedName});
    std::filesystem::remove(dnt_test::fsPath(program / kSavedName));
  }
}

TEST(SaveButton, AFailureThatIsNotTheFoldersSaysWhyAndOffersNothing) {
  Session s;
  TempDir program;
  // A folder where the saved file should go: the rename onto it fails.
  ASSERT_TRUE(std::filesystem::create_directory(dnt_test::fsPath(program / kSavedName)));
  EXPECT_FALSE(saveClicked(s.ws, s.w, program.path(), s.clock));
  EXPECT_EQ(s.w.log, std::vector<std::string>{"message"});
  const std::string m = s.w.lastMessageUtf8();
  EXPECT_NE(m.find(kSavedName), std::string::npos) << m;
  EXPECT_NE(m.find("系统信息："), std::string::npos) << m;
  EXPECT_NE(m.find("可以再试一次"), std::string::npos) << m;
  EXPECT_TRUE(s.ws.unsavedChanges());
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
  EXPECT_NE(w.questions[0].text.find("退出"), std::string::npos);
  EXPECT_EQ(w.questions[0].title, "修改尚未保存");
}

}  // namespace
}  // namespace dnt
