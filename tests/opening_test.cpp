/*
 * Tests opening a table in two ways: by double-clicking an entry of the folder listing
 * (openFromList) or by dropping files on the window (openDropped). Each test writes small table
 * files with TableBuilder into a TempDir and opens them into a fresh Workspace. A recording
 * AskingWindow then shows the window calls, messages and questions, and the test checks the table
 * name, cells, undo history, status note and list highlight. Failed, declined and truncated opens
 * are checked to leave the previous table as it was, or to say where the bytes ran out.
 */
#include "app/opening.h"

#include <gtest/gtest.h>
#include <filesystem>

#include <string>
#include <vector>

#include "app/editing.h"
#include "app/modify_actions.h"
#include "app/saving.h"
#include "tablefile/table_builder.h"
#include "platform/paths.h"
#include "tests/platform_test_support.h"
#include "tests/support/asking_window.h"

namespace dnt {
namespace {

using dnt_test::TempDir;
using dnt_test::writeFile;
using testing::AskingWindow;

// Two fields (text "A", single "B"), one record: 7, "xy", 0.5.
std::string smallTable(std::string_view text = "xy") {
  // The tests read the text back as doc.cell(1, 2), so column 1 holds the leading 7 and column 2
  // holds field A's text.
  return TableBuilder().header(2, 1).field("A", 1).field("B", 5).i32(7).text(text).f32(0.5f).endMarker().take();
}

// A three-record table; cut at byte n it ends early.
std::string threeRecords() {
  // Each record is an i32 then the n integer then the t text. The truncation cases find "hello"
  // and "world" in these bytes to place cuts inside a record. There is no endMarker here, yet the
  // whole file must open with no message.
  return TableBuilder()
      .header(2, 3)
      .field("n", 3).field("t", 1)
      .i32(1).i32(10).text("hello")
      .i32(2).i32(20).text("world")
      .i32(3).i32(30).text("again")
      .take();
}

// The window log of every successful open: the files list is switched off, the strip is shown, the
// list comes back on, then the table is replaced. Failed opens log neither "strip" nor "replaced".
const std::vector<std::string> kOpenedInOrder = {"list off", "strip", "list on", "replaced"};

TEST(OpenFromList, JoinsTheFolderAndTheEntry) {
  TempDir dir;
  writeFile(dir / "itemtable.dnt", smallTable("item"));
  writeFile(dir / "skilltable.dnt", smallTable("skill"));
  // Runs once with a folder that ends in the separator and once without it. Both must give the
  // same title path, dir / "skilltable.dnt".
  for (const std::string& folder : {dir.path() + kPathSeparator, dir.path()}) {
    Workspace ws;
    ws.tableFolder = folder;
    AskingWindow w;
    ws.tableFiles = {"itemtable.dnt", "skilltable.dnt"};
    EXPECT_EQ(openFromList(ws, w, "skilltable.dnt"), OpenOutcome::Opened);
    EXPECT_EQ(w.display.titlePath, dir / "skilltable.dnt");
    EXPECT_EQ(ws.tableName, "skilltable");
    // Row 1, column 2 is the only record's text, so "skill" shows that the second file was read
    // and not the first.
    EXPECT_EQ(ws.doc.cell(1, 2), "skill");
    EXPECT_EQ(w.log, kOpenedInOrder);
    EXPECT_TRUE(w.listEnabled(ListBox::Files));
    EXPECT_TRUE(w.messages.empty());
  }
}

TEST(OpenFromList, ADoubleClickOnNoEntryDoesNothing) {
  TempDir dir;
  writeFile(dir / "a.dnt", smallTable());
  Workspace ws;
  ws.tableFolder = dir.path() + kPathSeparator;
  ws.tableName = "before";
  AskingWindow w;
  ws.tableFiles = {"a.dnt"};
  w.selection[0] = "a.dnt";  // a selected entry does not matter: the click hit none
  // No entry, and names the listing did not find.
  for (const char* entry : {"", "b.dnt", "../a.dnt"}) {
    // Every entry gives NothingToOpen with an empty log and the old tableName. "" is a click on no
    // entry. "b.dnt" does not exist. "../a.dnt" reaches a real file but is not one of tableFiles.
    EXPECT_EQ(openFromList(ws, w, entry), OpenOutcome::NothingToOpen);
    EXPECT_TRUE(w.log.empty());
    EXPECT_EQ(ws.tableName, "before");
  }
}

TEST(OpenDropped, TableNameIsTheFileNameWithoutItsExtension) {
  struct Case {
    std::string file, name, savedPrefix;
  };
  // Only the last extension is dropped, in any letter case and of any kind, and earlier dots stay.
  // A file named just ".dnt" gives an empty name, so its saved copy starts with "_temp_".
  const Case cases[] = {
      {"skilltable.dnt", "skilltable", "skilltable_temp_"},
      {"a.b.dnt", "a.b", "a.b_temp_"},
      {"noext", "noext", "noext_temp_"},
      {"notes.txt", "notes", "notes_temp_"},
      {".dnt", "", "_temp_"},
      {"\xE6\x8A\x80\xE8\x83\xBD.DNT", "\xE6\x8A\x80\xE8\x83\xBD", "\xE6\x8A\x80\xE8\x83\xBD_temp_"},  // 技能.DNT
  };
  const LocalTime at{2016, 4, 2, 13, 0, 0};
  // A clock that always returns one fixed time, so the name of the saved copy can be predicted:
  // the prefix, then the year, month, day and hour.
  struct Fixed : Clock {
    LocalTime t;
    LocalTime now() const override { return t; }
  } clock;
  clock.t = at;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir, program;
    writeFile(dir / c.file, smallTable());
    Workspace ws;
    AskingWindow w;
    ASSERT_EQ(openDropped(ws, w, {dir / c.file}), OpenOutcome::Opened);
    EXPECT_EQ(ws.tableName, c.name);
    EXPECT_EQ(w.display.titlePath, dir / c.file);
    // Saving writes into the program folder, and entriesOf must then list exactly one file there.
    ASSERT_TRUE(saveClicked(ws, w, program.path(), clock));
    // 2016年4月2日13时
    EXPECT_EQ(dnt_test::entriesOf(program.path()),
              std::vector<std::string>{c.savedPrefix + "2016\xE5\xB9\xB4" "4\xE6\x9C\x88" "2\xE6\x97\xA5" "13\xE6\x97\xB6.dnt"});
  }
}

TEST(OpenDropped, SeveralFilesOpenTheFirstAndSayTheRestWereIgnored) {
  TempDir dir;
  writeFile(dir / "first.dnt", smallTable("one"));
  writeFile(dir / "second.dnt", smallTable("two"));
  writeFile(dir / "third.dnt", smallTable("three"));
  Workspace ws;
  AskingWindow w;
  // Only the first of the three dropped paths is opened. A single message names it, along with the
  // other two and their count as ignored.
  EXPECT_EQ(openDropped(ws, w, {dir / "first.dnt", dir / "second.dnt", dir / "third.dnt"}), OpenOutcome::Opened);
  EXPECT_EQ(w.display.titlePath, dir / "first.dnt");
  EXPECT_EQ(ws.tableName, "first");
  EXPECT_EQ(ws.doc.cell(1, 2), "one");
  ASSERT_EQ(w.messages.size(), 1u);
  const std::string m = w.lastMessageUtf8();
  EXPECT_NE(m.find("first.dnt"), std::string::npos) << m;
  EXPECT_NE(m.find("2 个已忽略"), std::string::npos) << m;
  EXPECT_NE(m.find("second.dnt"), std::string::npos) << m;
  EXPECT_NE(m.find("third.dnt"), std::string::npos) << m;

  AskingWindow none;
  // An empty drop gives NothingToOpen without a single window call.
  EXPECT_EQ(openDropped(ws, none, {}), OpenOutcome::NothingToOpen);
  EXPECT_TRUE(none.log.empty());
}

TEST(Opening, AFailedOpenKeepsTheTableItsNameAndItsHistory) {
  TempDir dir;
  writeFile(dir / "good.dnt", smallTable());
  // A header with a record count of -1. The line below gives a header claiming 40000 fields with
  // no field entries after it.
  writeFile(dir / "negative.dnt", TableBuilder().header(1, -1).field("a", 3).take());
  writeFile(dir / "fields.dnt", TableBuilder().header(40000, 0).take());
  ASSERT_TRUE(std::filesystem::create_directory(dnt_test::fsPath(dir / "folder.dnt")));
  // The system's null device: refused, never read as an empty file.
  const std::string kNullDevice = kPathSeparator == '/' ? "/dev/null" : "NUL";
  struct Case {
    std::string path, inMessage;
  };
  // Each case expects its own fragment in the message: the file name for a missing file, a folder
  // word for a directory, the bad count for each broken header, and the device name for the null
  // device.
  const Case cases[] = {
      {dir / "missing.dnt", "missing.dnt"},
      {dir / "folder.dnt", "文件夹"},
      {dir / "negative.dnt", "-1"},
      {dir / "fields.dnt", "40000"},
      {kNullDevice, kNullDevice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Workspace ws;
    AskingWindow w;
    ASSERT_EQ(openDropped(ws, w, {dir / "good.dnt"}), OpenOutcome::Opened);
    ASSERT_TRUE(editCell(ws, 1, 2, "edited"));
    // Clears the unsaved flag so the failing open asks no question, while the undo step stays so
    // the test can check that it survives.
    ws.markSaved();  // as after a save: the history stays
    const RecordingDisplay before = w.display;
    const int replaced = w.replacedCount;
    w.log.clear();

    EXPECT_EQ(openDropped(ws, w, {c.path}), OpenOutcome::Failed);
    // A failed open only switches the list off and on and shows one message. Neither the strip nor
    // the table is touched.
    EXPECT_EQ(w.log, (std::vector<std::string>{"list off", "list on", "message"}));
    EXPECT_EQ(w.lastTitleUtf8(), "打开失败");
    EXPECT_NE(w.lastMessageUtf8().find(c.inMessage), std::string::npos) << w.lastMessageUtf8();
    EXPECT_EQ(ws.tableName, "good");
    EXPECT_EQ(ws.doc.cell(1, 2), "edited");
    EXPECT_EQ(ws.doc.recordCount(), 1);
    EXPECT_TRUE(ws.history.canUndo());
    // An unchanged replacedCount and display equal to the snapshot show that nothing of the loaded
    // table was redrawn.
    EXPECT_EQ(w.replacedCount, replaced);
    EXPECT_EQ(w.display.titlePath, before.titlePath);
    EXPECT_EQ(w.display.panes[1], before.panes[1]);
    EXPECT_EQ(w.display.panes[2], before.panes[2]);
    EXPECT_EQ(w.display.fieldItems, before.fieldItems);
    EXPECT_TRUE(w.listEnabled(ListBox::Files));
  }
}

TEST(Opening, ASuccessfulOpenClearsHistoryAndUnsavedChanges) {
  TempDir dir;
  writeFile(dir / "a.dnt", smallTable("a"));
  writeFile(dir / "b.dnt", smallTable("b"));
  Workspace ws;
  AskingWindow w;
  ASSERT_EQ(openDropped(ws, w, {dir / "a.dnt"}), OpenOutcome::Opened);
  ASSERT_TRUE(editCell(ws, 1, 2, "changed"));
  ws.markSaved();
  ASSERT_EQ(openDropped(ws, w, {dir / "b.dnt"}), OpenOutcome::Opened);
  EXPECT_FALSE(ws.history.canUndo());
  // With the history emptied by the second open, undoLast finds nothing to undo and returns false.
  EXPECT_FALSE(undoLast(ws, w));
  EXPECT_EQ(ws.doc.cell(1, 2), "b");
  // One replacement for each of the two successful opens.
  EXPECT_EQ(w.replacedCount, 2);
}

TEST(Opening, UnsavedChangesAreNotDroppedWithoutAsking) {
  TempDir dir;
  writeFile(dir / "a.dnt", smallTable("a"));
  writeFile(dir / "b.dnt", smallTable("b"));
  writeFile(dir / "c.dnt", smallTable("c"));
  Workspace ws;
  AskingWindow w;
  ASSERT_EQ(openDropped(ws, w, {dir / "a.dnt"}), OpenOutcome::Opened);
  ASSERT_TRUE(editCell(ws, 1, 2, "mine"));
  ASSERT_TRUE(ws.unsavedChanges());
  w.log.clear();

  // No: nothing is loaded, nothing else is said.
  w.answers = {false};
  EXPECT_EQ(openDropped(ws, w, {dir / "b.dnt", dir / "c.dnt"}), OpenOutcome::Cancelled);
  EXPECT_EQ(w.log, std::vector<std::string>{"ask"});
  EXPECT_EQ(w.questions.back().title, "修改尚未保存");
  EXPECT_NE(w.questions.back().text.find("b.dnt"), std::string::npos);
  EXPECT_EQ(ws.doc.cell(1, 2), "mine");
  EXPECT_EQ(ws.tableName, "a");
  EXPECT_TRUE(ws.unsavedChanges());

  // Yes: the changes are dropped with the old table.
  w.answers = {true};
  w.log.clear();
  ws.tableFiles = {"b.dnt"};
  ws.tableFolder = dir.path() + kPathSeparator;
  EXPECT_EQ(openFromList(ws, w, "b.dnt"), OpenOutcome::Opened);
  std::vector<std::string> want = {"ask"};
  want.insert(want.end(), kOpenedInOrder.begin(), kOpenedInOrder.end());
  // After a Yes, the question is followed by the usual open sequence.
  EXPECT_EQ(w.log, want);
  EXPECT_EQ(ws.doc.cell(1, 2), "b");
  EXPECT_FALSE(ws.unsavedChanges());
  EXPECT_FALSE(ws.history.canUndo());

  // Nothing unsaved: no question.
  w.log.clear();
  // The previous open cleared the unsaved changes, so this one asks nothing.
  EXPECT_EQ(openFromList(ws, w, "b.dnt"), OpenOutcome::Opened);
  EXPECT_EQ(w.log, kOpenedInOrder);
}

// The note saying where the last table was saved goes when another table
// loads, and stays when the open fails or is declined.
TEST(Opening, TheSavedNoteOfThePreviousTableGoes) {
  TempDir dir;
  writeFile(dir / "a.dnt", smallTable("a"));
  writeFile(dir / "b.dnt", smallTable("b"));
  Workspace ws;
  AskingWindow w;
  ASSERT_EQ(openDropped(ws, w, {dir / "a.dnt"}), OpenOutcome::Opened);
  // Sets statusNote. The failed open and the declined open below must keep it, and the successful
  // open must empty it.
  w.showStatusMessage("saved a");
  EXPECT_EQ(openDropped(ws, w, {dir / "gone.dnt"}), OpenOutcome::Failed);
  EXPECT_EQ(w.statusNote, "saved a");
  ASSERT_TRUE(editCell(ws, 1, 2, "mine"));
  w.answers = {false};
  EXPECT_EQ(openDropped(ws, w, {dir / "b.dnt"}), OpenOutcome::Cancelled);
  EXPECT_EQ(w.statusNote, "saved a");
  w.answers = {true};
  EXPECT_EQ(openDropped(ws, w, {dir / "b.dnt"}), OpenOutcome::Opened);
  EXPECT_EQ(w.statusNote, "");
}

// The highlight of 列表框1 is on the table that is open: after a double-click
// on another entry that is then declined, after a failed open, after a drop.
TEST(Opening, TheListHighlightFollowsTheOpenTable) {
  TempDir dir, elsewhere;
  writeFile(dir / "a.dnt", smallTable("a"));
  writeFile(dir / "b.dnt", smallTable("b"));
  writeFile(dir / "c.dnt", "not a table");
  writeFile(elsewhere / "x.dnt", smallTable("x"));
  Workspace ws;
  ws.tableFolder = dir.path() + kPathSeparator;
  AskingWindow w;
  ws.tableFiles = {"a.dnt", "b.dnt", "c.dnt"};

  w.selection[0] = "b.dnt";  // the user's double-click selects the entry first
  ASSERT_EQ(openFromList(ws, w, "b.dnt"), OpenOutcome::Opened);
  EXPECT_EQ(w.selection[0], "b.dnt");
  ASSERT_TRUE(editCell(ws, 1, 2, "mine"));
  w.selection[0] = "a.dnt";
  w.answers = {false};
  EXPECT_EQ(openFromList(ws, w, "a.dnt"), OpenOutcome::Cancelled);
  EXPECT_EQ(w.selection[0], "b.dnt") << "b is still open";
  // Two replies: one for the failed open of c.dnt and one for the drop of a.dnt, since the edit to
  // b is still unsaved after the failure.
  w.answers = {true, true};  // the failed open keeps the edit: asked again
  w.selection[0] = "c.dnt";
  // c.dnt holds text that is not a table, so the open fails and the highlight moves back to the
  // table still open.
  EXPECT_EQ(openFromList(ws, w, "c.dnt"), OpenOutcome::Failed);
  EXPECT_EQ(w.selection[0], "b.dnt") << "b is still open";
  EXPECT_EQ(openDropped(ws, w, {dir / "a.dnt"}), OpenOutcome::Opened);
  EXPECT_EQ(w.selection[0], "a.dnt");
  EXPECT_EQ(openDropped(ws, w, {elsewhere / "x.dnt"}), OpenOutcome::Opened);
  // A table from outside tableFolder has no entry in the list, so nothing stays highlighted.
  EXPECT_EQ(w.selection[0], "") << "x is not in the listed folder";
}

TEST(Opening, ATruncatedFileLoadsAndTheUserIsToldWhereItEnds) {
  const std::string full = threeRecords();
  struct Case {
    const char* what;
    size_t cut;
    std::string where;
  };
  // Cuts inside records name the record where the data stops out of the 3. Cutting 3 bytes before
  // "hello" falls within record 1's numbers, and one byte short falls in record 3's last text.
  // Smaller cuts fall inside the second field entry or the header.
  const Case cases[] = {
      {"inside record 2", full.find("world") + 2, "从第 2 条记录起（共 3 条）"},
      {"inside record 1", full.find("hello") - 3, "从第 1 条记录起（共 3 条）"},
      {"one byte short", full.size() - 1, "从第 3 条记录起（共 3 条）"},
      {"inside field 2", 15, "第 2 个字段的说明处"},
      {"inside the header", 6, "文件头"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(dir / "cut.dnt", full.substr(0, c.cut));
    Workspace ws;
    AskingWindow w;
    ASSERT_EQ(openDropped(ws, w, {dir / "cut.dnt"}), OpenOutcome::Opened);
    // A truncated file still opens as usual, and one message is added at the end.
    EXPECT_EQ(w.log, (std::vector<std::string>{"list off", "strip", "list on", "replaced", "message"}));
    EXPECT_EQ(w.lastTitleUtf8(), "文件不完整");
    const std::string m = w.lastMessageUtf8();
    EXPECT_NE(m.find(c.where), std::string::npos) << m;
    // The message gives the number of bytes actually read, which is c.cut. The two checks after it
    // look for how missing numbers and missing texts are shown.
    EXPECT_NE(m.find("只有 " + std::to_string(c.cut) + " 字节"), std::string::npos) << m;
    EXPECT_NE(m.find("显示为 0"), std::string::npos) << m;
    EXPECT_NE(m.find("显示为空"), std::string::npos) << m;
    // The name comes from cut.dnt even though the file is incomplete.
    EXPECT_EQ(ws.tableName, "cut");
  }
  // A whole file says nothing.
  writeFile(dir / "whole.dnt", full);
  Workspace ws;
  AskingWindow w;
  ASSERT_EQ(openDropped(ws, w, {dir / "whole.dnt"}), OpenOutcome::Opened);
  EXPECT_TRUE(w.messages.empty());
}

}  // namespace
}  // namespace dnt
