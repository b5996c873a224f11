// The editor started with a table or a folder: after the notice, the table
// opens as a drop opens it, a folder is listed, a table that cannot be
// opened says why and leaves the window empty, and Config.ini keeps no
// folder from the command line.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "app/window_texts.h"
#include "tests/support/gui_window.h"

namespace dnt::testing {
namespace {

using dnt_test::readFile;
using dnt_test::TempDir;

// A first start: no Config.ini, so the notice shows; then the arguments.
struct FirstStart {
  TempDir programDir, elsewhere;
  Workspace ws;
  ScriptedWindow window{ws, programDir.path()};

  void start(const std::vector<std::string>& args) {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    window.runCreationHandler();
    window.openStartArguments(args);
    QCoreApplication::processEvents();
  }
  std::string config() const { return readFile(programDir.file("Config.ini")); }
};

TEST(StartArguments, ATableOpensAfterTheNoticeAndNoFolderIsWritten) {
  FirstStart s;
  const std::string given = s.elsewhere.write("given.dnt", nameHpTable("Sword"));
  s.start({given});
  ASSERT_FALSE(s.window.messages.empty());
  EXPECT_EQ(s.window.messages[0].substr(0, s.window.messages[0].find('|')), gbkToUtf8(text::kNoticeTitle));
  EXPECT_EQ(s.window.messages.size(), 1u);
  EXPECT_EQ(s.ws.openedPath, given);
  EXPECT_EQ(s.ws.tableName, "given");
  EXPECT_EQ(s.window.windowTitle().toStdString().substr(s.window.windowTitle().toStdString().size() - given.size()),
            given);
  std::string cell;
  s.ws.doc.getCell(1, 2, cell);
  EXPECT_EQ(cell, "Sword");
  // The notice flag, and no folder key: the folder command alone writes it.
  EXPECT_NE(s.config().find("\xE6\x98\xAF\xE5\x90\xA6\xE6\x8F\x90\xE7\xA4\xBA="), std::string::npos);  // 是否提示=
  EXPECT_EQ(s.config().find("\xE8\xB7\xAF\xE5\xBE\x84="), std::string::npos);                          // 路径=
}

TEST(StartArguments, AFolderIsListedWithoutBeingKept) {
  FirstStart s;
  s.elsewhere.write("b.dnt", nameHpTable("x"));
  s.elsewhere.write("A.dnt", nameHpTable("y"));
  s.elsewhere.write("notes.txt", "");
  s.start({s.elsewhere.path()});
  ASSERT_EQ(s.window.listCount(ListBox::Files), 2);
  EXPECT_EQ(s.window.listItem(ListBox::Files, 0), "A.dnt");
  EXPECT_EQ(s.window.listItem(ListBox::Files, 1), "b.dnt");
  EXPECT_EQ(s.ws.tableFolder, s.elsewhere.path() + kPathSeparator);
  EXPECT_FALSE(s.ws.doc.hasTable());
  EXPECT_EQ(s.config().find("\xE8\xB7\xAF\xE5\xBE\x84="), std::string::npos);
  // The list opens from the folder given.
  s.window.selectListItem(ListBox::Files, "A.dnt");
  s.window.onFileListDoubleClicked();
  EXPECT_EQ(s.ws.openedPath, s.elsewhere.file("A.dnt"));
}

TEST(StartArguments, ATableThatCannotBeOpenedSaysWhyAndLeavesTheWindowEmpty) {
  GuiSession s({{"listed.dnt", nameHpTable("z")}});
  const std::string configBefore = readFile(s.programDir.file("Config.ini"));
  TempDir elsewhere;
  const std::string broken = elsewhere.write("broken.dnt", TableBuilder().header(1, -1).take());
  s.window.openStartArguments({broken});
  ASSERT_EQ(s.window.messages.size(), 1u);
  EXPECT_NE(s.window.messages[0].find(broken), std::string::npos) << s.window.messages[0];
  EXPECT_FALSE(s.ws.doc.hasTable());
  EXPECT_EQ(s.window.windowTitle().toStdString(), gbkToUtf8(text::kInitialTitle));
  // The configured folder stays listed, Config.ini untouched.
  EXPECT_EQ(s.window.listCount(ListBox::Files), 1);
  EXPECT_EQ(readFile(s.programDir.file("Config.ini")), configBefore);

  // Several files: the first opens, and the user hears of the rest.
  const std::string first = elsewhere.write("first.dnt", nameHpTable("1"));
  const std::string second = elsewhere.write("second.dnt", nameHpTable("2"));
  s.window.openStartArguments({first, second});
  EXPECT_EQ(s.ws.openedPath, first);
  ASSERT_EQ(s.window.messages.size(), 2u);
  EXPECT_NE(s.window.messages[1].find("second.dnt"), std::string::npos) << s.window.messages[1];
}

}  // namespace
}  // namespace dnt::testing
