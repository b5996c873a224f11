#include "app/window_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/modify_actions.h"
#include "app/window_texts.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "table/load.h"
#include "tablefile/table_builder.h"
#include "tests/support/fake_window.h"
#include "platform/paths.h"
#include "tests/platform_test_support.h"

namespace dnt {
namespace {

using dnt_test::exists;
using dnt_test::readFile;
using dnt_test::TempDir;
using testing::FakeWindow;

const std::string kFilesPane = "\xCE\xC4\xBC\xFE\xCA\xFD\xA3\xBA";  // 文件数：

// A program directory (for Config.ini) and a table folder with three table
// files, one other file and a sub-folder whose name ends in .dnt.
struct Program {
  TempDir programDir, tables;
  Workspace ws;
  FakeWindow window;
  WindowLogic logic{ws, window, programDir.path()};

  Program() {
    tables.write("itemtable.dnt", "x");
    tables.write("SKILLTABLE.DNT", "x");
    tables.write("b.dnt", "x");
    tables.write("notes.txt", "x");
    std::filesystem::create_directory(tables.file("sub.dnt"));
  }
  std::string config() const { return programDir.file("Config.ini"); }
  void writeConfig(const std::string& text) const { writeWholeFile(config(), text); }
  // Config.ini that points at the table folder and has seen the notice.
  void configureFolder() const {
    writeConfig("[DNT文件路径]\n路径=" + tables.path() + "\n[友情提示]\n是否提示=是\n");
  }
  std::string noticeFlag() const {
    return readProfileString(config(), "友情提示", "是否提示", "<missing>");
  }
  int notices() const {
    int n = 0;
    for (const auto& m : window.messages) n += m.title == gbkToUtf8(text::kNoticeTitle);
    return n;
  }
};

TEST(WindowLayout, FormulasAtTheDesignedSizeAndWhenTooSmall) {
  struct Case {
    LayoutInput in;
    int32_t fileList, gridH, group2Top, gridW, group1W, group2W, label4W, pictureW;
  };
  const Case cases[] = {
      // The form's size with a 87-pixel toolbar and a 22-pixel status bar.
      {{1149, 572, 87, 22, 72, 96}, 418, 338, 437, 956, 746, 956, 176, 742},
      {{1149, 572, 60, 20, 72, 96}, 447, 367, 437, 956, 746, 956, 176, 742},
      // Narrower than 973: 标签4 gets 0, not a negative width.
      {{900, 600, 87, 22, 72, 96}, 446, 366, 465, 707, 497, 707, 0, 493},
      // Tiny: every value that would fall below zero is zero.
      {{100, 50, 87, 22, 72, 96}, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in.windowWidth << "x" << c.in.windowHeight);
    FakeWindow w;
    w.layout = c.in;
    Workspace ws;
    TempDir dir;
    WindowLogic(ws, w, dir.path()).onResize();
    const std::pair<LayoutTarget, int32_t> expected[] = {
        {LayoutTarget::FileListHeight, c.fileList}, {LayoutTarget::GridHeight, c.gridH},
        {LayoutTarget::GroupBox2Top, c.group2Top},  {LayoutTarget::GridWidth, c.gridW},
        {LayoutTarget::GroupBox1Width, c.group1W},  {LayoutTarget::GroupBox2Width, c.group2W},
        {LayoutTarget::Label4Width, c.label4W},     {LayoutTarget::PictureWidth, c.pictureW},
    };
    ASSERT_EQ(w.layoutSet.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(w.layoutSet[i].target, expected[i].first) << "step " << i + 1;
      EXPECT_EQ(w.layoutSet[i].value, expected[i].second) << "step " << i + 1;
    }
  }
}

// The smallest outer size keeps 保  存 whole in 分组框2, the room 标签4 asks
// for and the status panes whole; 分组框2 stays below the grid's top, which
// keeps the room it asks for.
TEST(WindowLayout, TheMinimumSizeFollowsTheFormulas) {
  struct Case {
    MinimumSizeInput in;
    OuterSize want;
  } cases[] = {
      // The form: 保  存 ends at 773 in 分组框2 (1-pixel frame), 标签4 needs
      // 12 pixels, the panes 700: 标签4 decides (973 + 12).
      {{{0, 0, 87, 22, 72, 96}, 2, 773, 1, 12, 700}, {985, 231}},
      // A wider first character, a wider frame.
      {{{0, 0, 87, 22, 72, 96}, 8, 773, 1, 20, 700}, {993, 231}},
      // No room needed for 标签4: the button decides (193 + 773 + 1).
      {{{0, 0, 87, 22, 72, 96}, 2, 773, 1, 0, 700}, {967, 231}},
      // Panes wider than everything else.
      {{{0, 0, 87, 22, 72, 96}, 6, 773, 1, 12, 1000}, {1006, 231}},
      // The grid lower down: 分组框2 needs a taller window to stay below it.
      {{{0, 0, 87, 22, 72, 150}, 2, 773, 1, 12, 700}, {985, 339}},
      // Five rows of the grid need 160 pixels: below the bars, 分组框2 and
      // the gap (87 + 22 + 72 + 53), the grid decides.
      {{{0, 0, 87, 22, 72, 96}, 2, 773, 1, 12, 700, 160}, {985, 394}},
      // A grid lower down still needs no more than 分组框2 below it.
      {{{0, 0, 87, 22, 72, 150}, 2, 773, 1, 12, 700, 160}, {985, 394}},
  };
  for (const Case& c : cases) {
    const OuterSize got = minimumOuterSize(c.in);
    EXPECT_EQ(got.width, c.want.width) << c.in.label4MinWidth << " " << c.in.statusPanesWidth;
    EXPECT_EQ(got.height, c.want.height) << c.in.layout.gridTop;
    // At that size the formulas give what the minimum promises.
    LayoutInput at = c.in.layout;
    at.windowWidth = got.width;
    at.windowHeight = got.height;
    for (const LayoutValue& v : layoutValues(at)) {
      if (v.target == LayoutTarget::GroupBox2Width) {
        EXPECT_GE(v.value, c.in.saveButtonRight + c.in.groupBoxBorder);
      }
      if (v.target == LayoutTarget::GroupBox2Top) {
        EXPECT_GE(v.value, c.in.layout.gridTop);
      }
      if (v.target == LayoutTarget::GridHeight) {
        EXPECT_GE(v.value, c.in.gridMinHeight);
      }
    }
  }
}

TEST(WindowCreation, FirstStartShowsNoticeOnceAndRecordsIt) {
  Program p;
  p.window.onMessage = [&](const FakeWindow::Message&) {
    // The flag is written after the notice is closed, not before.
    EXPECT_FALSE(exists(p.config()));
  };
  p.logic.onCreated();

  ASSERT_EQ(p.window.messages.size(), 1u);
  EXPECT_EQ(p.window.messages[0].title, "友情提示");
  EXPECT_EQ(p.window.messages[0].text, gbkToUtf8(text::kNotice));
  // No folder configured: the root is listed and the folder becomes "/".
  EXPECT_EQ(p.ws.tableFolder, std::string(1, kPathSeparator));
  EXPECT_EQ(p.window.statusPane(0), kFilesPane + std::to_string(p.window.files().size()));
  EXPECT_EQ(p.window.dropRegistrations, 1);
  // Config.ini holds the flag and nothing about the folder.
  const std::string ini = readFile(p.config());
  EXPECT_EQ(p.noticeFlag(), "是");
  EXPECT_NE(ini.find("[友情提示]"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("路径"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("DNT文件路径"), std::string::npos) << ini;
}

TEST(WindowCreation, NoticeComesBackOnceWhenSetBackToNoByHand) {
  Program p;
  p.logic.onCreated();
  EXPECT_EQ(p.notices(), 1);

  // Second start: nothing shown.
  FakeWindow second;
  WindowLogic(p.ws, second, p.programDir.path()).onCreated();
  EXPECT_TRUE(second.messages.empty());

  // Set back to 否 by hand: shown once more, then no longer.
  writeProfileString(p.config(), "友情提示", "是否提示", "否");
  FakeWindow third, fourth;
  WindowLogic(p.ws, third, p.programDir.path()).onCreated();
  WindowLogic(p.ws, fourth, p.programDir.path()).onCreated();
  EXPECT_EQ(third.messages.size(), 1u);
  EXPECT_TRUE(fourth.messages.empty());
  EXPECT_EQ(p.noticeFlag(), "是");
}

TEST(WindowCreation, OnlyTheExactNoShowsTheNotice) {
  struct Case {
    const char* value;
    bool shows;
  };
  const Case cases[] = {{"否", true}, {"是", false}, {"", false}, {"no", false}, {"否否", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Program p;
    p.writeConfig(std::string("[友情提示]\n是否提示=") + c.value + "\n");
    p.logic.onCreated();
    EXPECT_EQ(p.notices(), c.shows ? 1 : 0);
    EXPECT_EQ(p.noticeFlag(), c.shows ? "是" : c.value);
  }
}

TEST(WindowCreation, ReadsConfiguredFolderWithoutRewritingIt) {
  Program p;
  p.configureFolder();
  const std::string before = readFile(p.config());
  p.logic.onCreated();

  EXPECT_TRUE(p.window.messages.empty());
  EXPECT_EQ(p.ws.tableFolder, p.tables.path() + kPathSeparator);
  std::vector<std::string> files = p.window.files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"SKILLTABLE.DNT", "b.dnt", "itemtable.dnt"}));
  EXPECT_TRUE(p.window.copies().empty());
  EXPECT_EQ(p.window.statusPane(0), kFilesPane + "3");
  // Start-up never writes the folder back (it keeps no trailing "/").
  EXPECT_EQ(readFile(p.config()), before);
}

TEST(WindowCreation, ReadsAConfigFileWrittenInGbk) {
  Program p;
  // Sections, keys and the flag as a file from a GBK system spells them.
  p.writeConfig(std::string("[") + text::kFolderSection + "]\r\n" + text::kFolderKey + "=" +
                p.tables.path() + "\r\n[" + text::kNoticeSection + "]\r\n" + text::kNoticeKey +
                "=" + text::kYes + "\r\n");
  p.logic.onCreated();
  EXPECT_EQ(p.ws.tableFolder, p.tables.path() + kPathSeparator);
  EXPECT_EQ(p.window.files().size(), 3u);
  EXPECT_TRUE(p.window.messages.empty());
}

TEST(WindowToolbar, FolderCommandTwiceListsOnceAndCopiesTwice) {
  Program p;
  p.writeConfig("[友情提示]\n是否提示=是\n");
  p.logic.onCreated();
  p.window.folderAnswers = {p.tables.path(), p.tables.path()};
  p.logic.onToolbarItem(kToolFolder);
  p.logic.onToolbarItem(kToolFolder);

  EXPECT_EQ(p.window.prompts, (std::vector<std::string>(2, "选择DNT文件所在文件夹")));
  EXPECT_EQ(p.window.files().size(), 3u);
  EXPECT_EQ(p.window.copies().size(), 6u);
  for (const char* name : {"itemtable.dnt", "SKILLTABLE.DNT", "b.dnt"})
    EXPECT_EQ(std::count(p.window.copies().begin(), p.window.copies().end(), name), 2) << name;
  EXPECT_EQ(p.window.statusPane(0), kFilesPane + "3");
  EXPECT_EQ(p.ws.tableFolder, p.tables.path() + kPathSeparator);
  EXPECT_EQ(readProfileString(p.config(), "DNT文件路径", "路径", "<missing>"),
            p.tables.path() + kPathSeparator);
  EXPECT_EQ(p.noticeFlag(), "是");  // the other section is kept
  EXPECT_TRUE(p.window.messages.empty());
}

TEST(WindowToolbar, CancelledOrRefusedFolderChangesNothing) {
  struct Case {
    const char* what;
    std::optional<std::string> answer;
    bool told;
  };
  const Case cases[] = {
      {"cancel", std::nullopt, false},
      {"line feed", std::string("/tmp/a\nb"), true},
      {"carriage return", std::string("/tmp/a\rb"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p;
    p.configureFolder();
    p.logic.onCreated();
    const std::string iniBefore = readFile(p.config());
    const std::string folderBefore = p.ws.tableFolder;
    const auto filesBefore = p.window.files();
    const std::string paneBefore = p.window.statusPane(0);

    p.window.folderAnswers = {c.answer};
    p.logic.onToolbarItem(kToolFolder);

    EXPECT_EQ(p.ws.tableFolder, folderBefore);
    EXPECT_EQ(p.window.files(), filesBefore);
    EXPECT_TRUE(p.window.copies().empty());
    EXPECT_EQ(p.window.statusPane(0), paneBefore);
    EXPECT_EQ(readFile(p.config()), iniBefore);
    ASSERT_EQ(p.window.messages.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(p.window.messages[0].text, gbkToUtf8(text::kFolderRefused));
    }
  }
}

TEST(WindowToolbar, FolderThatVanishedListsNothing) {
  Program p;
  p.writeConfig("[友情提示]\n是否提示=是\n");
  p.window.folderAnswers = {p.tables.path() + kPathSeparator + "gone"};
  p.logic.onToolbarItem(kToolFolder);
  EXPECT_TRUE(p.window.files().empty());
  EXPECT_EQ(p.window.statusPane(0), kFilesPane + "0");
  EXPECT_EQ(readProfileString(p.config(), "DNT文件路径", "路径", ""), p.tables.path() + kPathSeparator + "gone" + kPathSeparator);
}

TEST(WindowToolbar, SearchDisablesToolbarAndListAndCannotBeReentered) {
  Program p;
  p.configureFolder();
  p.logic.onCreated();
  p.window.folderAnswers = {p.tables.path(), p.tables.path()};
  int pumpsSeen = 0;
  p.window.onPump = [&] {
    ++pumpsSeen;
    EXPECT_TRUE(p.logic.searchRunning());
    EXPECT_FALSE(p.window.toolbarEnabled());
    EXPECT_FALSE(p.window.listEnabled(ListBox::Files));
    // 修  改, 保  存 and every other command that changes the table or
    // writes a file: a run would enable 列表框1 over a half-filled list.
    EXPECT_FALSE(p.window.tableCommandsEnabled());
    // A click that slipped through does nothing: no second chooser, no list.
    p.logic.onToolbarItem(kToolFolder);
    p.logic.onToolbarItem(kToolExit);
  };
  p.logic.onToolbarItem(kToolFolder);

  EXPECT_GT(pumpsSeen, 0);
  EXPECT_EQ(p.window.prompts.size(), 1u);
  EXPECT_EQ(p.window.folderAnswers.size(), 1u);
  EXPECT_TRUE(p.window.exitCodes.empty());
  EXPECT_EQ(p.window.files().size(), 3u);
  EXPECT_TRUE(p.window.toolbarEnabled());
  EXPECT_TRUE(p.window.listEnabled(ListBox::Files));
  EXPECT_TRUE(p.window.tableCommandsEnabled());
  EXPECT_FALSE(p.logic.searchRunning());
}

// After a listing the highlight is on the open table's entry, when the open
// table lies in the listed folder.
TEST(WindowToolbar, ListingHighlightsTheOpenTable) {
  Program p;
  p.tables.write("b.dnt", std::string(TableBuilder().header(0, 0).endMarker().take()));
  p.configureFolder();
  p.ws.openedPath = p.tables.file("b.dnt");
  p.logic.onCreated();
  ASSERT_EQ(p.window.files().size(), 3u);
  EXPECT_EQ(p.window.selection[0], "b.dnt");
  EXPECT_EQ(p.ws.tableFiles.size(), 3u) << "the listing's result, as the list shows it";

  p.ws.openedPath = "/elsewhere/b.dnt";
  p.window.folderAnswers = {p.tables.path()};
  p.logic.onToolbarItem(kToolFolder);
  EXPECT_EQ(p.window.selection[0], "");
}

TEST(WindowToolbar, CloseDuringSearchWaitsForItThenEndsWithoutNotice) {
  Program p;
  p.tables.write("c.dnt", "x");
  p.writeConfig("[DNT文件路径]\n路径=" + p.tables.path() + "\n");  // the notice is due
  bool asked = false;
  p.window.onPump = [&] {
    if (asked) return;
    asked = true;
    EXPECT_FALSE(p.logic.onCloseRequested());
    EXPECT_TRUE(p.window.exitCodes.empty());  // not in the middle of the listing
  };
  p.logic.onCreated();

  EXPECT_TRUE(asked);
  EXPECT_EQ(p.window.exitCodes, std::vector<int>{0});
  EXPECT_EQ(p.window.files().size(), 4u);  // the listing ran to its end
  EXPECT_TRUE(p.window.messages.empty());  // and nothing modal opened on the way out
  EXPECT_TRUE(p.logic.onCloseRequested());
}

TEST(WindowToolbar, MessagesAboutAndExit) {
  struct Case {
    int32_t index;
    std::string title, text;
  };
  const Case cases[] = {
      {kToolSave, "\xC0\xCE\xC9\xA7\xA3\xA1", text::kSaveMessage},      // 牢骚！
      {kToolSaveAs, "\xD4\xD9\xB6\xC8\xC0\xCE\xC9\xA7\xA3\xA1", text::kSaveAsMessage},  // 再度牢骚！
      {kToolAbout, "\xB9\xD8\xD3\xDA\xB1\xBE\xB3\xCC\xD0\xF2", aboutText()},  // 关于本程序
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Program p;
    p.logic.onToolbarItem(c.index);
    ASSERT_EQ(p.window.messages.size(), 1u);
    EXPECT_EQ(p.window.messages[0].title, gbkToUtf8(c.title));
    EXPECT_EQ(p.window.messages[0].text, gbkToUtf8(c.text));
    EXPECT_TRUE(p.window.exitCodes.empty());
    // Nothing is saved and Config.ini is not touched.
    EXPECT_TRUE(std::filesystem::is_empty(p.programDir.path()));
  }
  for (int32_t separator : {1, 4, 7, -1}) {
    Program p;
    p.logic.onToolbarItem(separator);
    EXPECT_TRUE(p.window.messages.empty());
    EXPECT_TRUE(p.window.prompts.empty());
    EXPECT_TRUE(p.window.exitCodes.empty());
  }
  Program p;
  p.logic.onToolbarItem(kToolExit);
  EXPECT_EQ(p.window.exitCodes, std::vector<int>{0});
  EXPECT_TRUE(p.window.messages.empty());
}

TEST(WindowToolbar, AboutTextLineByLine) {
  const std::string about = gbkToUtf8(aboutText());
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = about.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(about.substr(start, at - start));
  lines.push_back(about.substr(start));
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], "程序名称：Tarnel DNT 文件解析器 - 【Quorla首发/唯一发布地】");
  EXPECT_EQ(lines[1], "程序版本：Ver 1.0.0");
  EXPECT_EQ(lines[2].rfind("程序作者：", 0), 0u);
  EXPECT_GT(lines[2].size(), std::string("程序作者：").size());
  EXPECT_EQ(lines[3], "编写日期：2016-04-01");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "基本功能：");
  EXPECT_EQ(lines[6], "1.龙之谷 DNT 文件的数据解析");
  EXPECT_EQ(lines[7], "2.支持数据的批量修改、保存功能【加、减、乘、除、定值】");
  EXPECT_EQ(lines[8], "3.修改后的内容高亮着色");
  EXPECT_EQ(lines[9], "");
  EXPECT_FALSE(lines[10].empty());
  EXPECT_FALSE(lines[11].empty());
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(std::count(about.begin(), about.end(), '\n'), 12);  // only the "\r\n" joins
}

TEST(WindowTexts, FormTextsAreTheFixedOnes) {
  EXPECT_EQ(gbkToUtf8(text::kInitialTitle), "Tarnel DNT 文件解析器 V1.0 - 【Quorla首发/唯一发布地】");
  EXPECT_EQ(gbkToUtf8(text::kDialogFilter), "龙之谷DNT文件（*.dnt）");
  EXPECT_EQ(gbkToUtf8(text::kSaveMessage),
            "不想写了，直接点击修改区的保存按钮会自动保存到程序目录！");
  EXPECT_EQ(gbkToUtf8(text::kSaveAsMessage),
            "都说不想写了，直接点击修改区的保存按钮会自动保存到程序目录！");
  EXPECT_EQ(gbkToUtf8(text::kFolderPrompt), "选择DNT文件所在文件夹");
  EXPECT_EQ(gbkToUtf8(std::string(text::kModifyButton) + "|" + text::kSaveButton + "|" +
                      text::kCorner + "|" + text::kGroupBox2),
            "修  改|保  存|项目名称|批量修改区：");
  std::string toolbar;
  for (const auto& item : text::kToolbar) toolbar += gbkToUtf8(item.text) + "|";
  EXPECT_EQ(toolbar, "DNT文件目录||保存|另存为||关于本程序|退出|");
  std::string panes;
  for (auto p : text::kPanes) panes += gbkToUtf8(p) + "|";
  EXPECT_EQ(panes, "文件数：|字段量：|数据量：|已修改数据量：|读取耗时：|");
  std::string items;
  for (auto c : text::kConditions) items += gbkToUtf8(c) + "|";
  for (auto o : text::kOperations) items += gbkToUtf8(o) + "|";
  EXPECT_EQ(items, "无条件|等于|大于|小于|不等于|+|-|*|/|定值|");
  // The texts written here must survive a round trip into GBK unchanged.
  for (std::string_view t : {std::string_view(text::kNotice), std::string_view(text::kNotes),
                             std::string_view(text::kFolderRefused)}) {
    std::string back;
    ASSERT_TRUE(utf8ToGbk(gbkToUtf8(t), back));
    EXPECT_EQ(back, t);
    EXPECT_EQ(gbkToUtf8(t).find("\xEF\xBF\xBD"), std::string::npos);  // no U+FFFD
  }
}

TEST(WindowExit, CleanupReleasesTheTableState) {
  dnt_test::TempDir dir;
  Workspace ws;
  ASSERT_TRUE(loadTable(dir.write("t.dnt", TableBuilder().header(3, 1).field("a", 1).field("b", 2).field("c", 3)
                                               .i32(1).text("x").i32(2).i32(3).endMarker().take()),
                        ws.doc)
                  .ok());
  ws.tableName = "itemtable";
  ws.tableFolder = "/x/";
  ws.tableFiles = {"itemtable.dnt"};
  ASSERT_TRUE(editCell(ws, 1, 1, "x"));
  exitCleanup(ws);
  EXPECT_TRUE(ws.tableName.empty());
  EXPECT_TRUE(ws.tableFolder.empty());
  EXPECT_TRUE(ws.tableFiles.empty());
  EXPECT_FALSE(ws.doc.hasTable());
  EXPECT_TRUE(ws.doc.typeCodes().empty());
  EXPECT_FALSE(ws.unsavedChanges());
}

}  // namespace
}  // namespace dnt
