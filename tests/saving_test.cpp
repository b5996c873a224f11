#include "app/saving.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(gbkToUtf8(s.w.statusMessages[0]), "已保存到：" + path);
  EXPECT_FALSE(s.ws.unsavedChanges());
  EXPECT_TRUE(s.ws.history.canUndo());  // saving keeps the undo steps

  // Within the same second the name is the same: the newer save replaces it.
  ASSERT_TRUE(editCell(s.ws, 2, 3, "78"));
  ASSERT_TRUE(saveClicked(s.ws, s.w, program.path(), s.clock));
  EXPECT_EQ(readFile(path), skillTableWithHp2(78));
  EXPECT_EQ(entriesOf(program.path()), std::vector<std::string>{kSavedName});
}

TEST(SaveButton, ARefusedCellIsNamedAndNothingIsWritten) {
  Session s("5e9");
  TempDir program;
  EXPECT_FALSE(saveClicked(s.ws, s.w, program.path(), s.clock));
  EXPECT_EQ(s.w.log, std::vector<std::string>{"message"});
  EXPECT_EQ(s.w.lastTitleUtf8(), "保存失败");
  const std::string m = s.w.lastMessageUtf8();
  EXPECT_NE(m.find("第 2 行"), std::string::npos) << m;
  EXPECT_NE(m.find("“hp”"), std::string::npos) << m;
  EXPECT_NE(m.find("5e9"), std::string::npos) << m;
  EXPECT_TRUE(entriesOf(program.path()).empty());
  EXPECT_TRUE(s.ws.unsavedChanges());
}

TEST(SaveButton, AFailureThatIsNotTheFoldersSaysWhyAndOffersNothing) {
  Session s;
  TempDir program;
  EXPECT_FALSE(saveClicked(s.ws, s.w, program / "no such folder", s.clock));
  EXPECT_EQ(s.w.log, std::vector<std::string>{"message"});
  EXPECT_NE(s.w.lastMessageUtf8().find("no such folder"), std::string::npos);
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
  EXPECT_NE(gbkToUtf8(w.questions[0].text).find("退出"), std::string::npos);
  EXPECT_EQ(gbkToUtf8(w.questions[0].title), "修改尚未保存");
}

}  // namespace
}  // namespace dnt
