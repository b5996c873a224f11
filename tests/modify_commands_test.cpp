/*
 * Tests the modify command in two ways. The first half calls runModifyCommand directly on an
 * in-memory fixture, with fake controls, a recording display and an undo history. The second half
 * runs the built dnt tool's modify subcommand on a table file in a temp dir, then reloads the
 * output to read its columns. The in-process tests follow the guards in the order the command
 * keeps them: the input check, the typo checks on the coefficient, refusal of results a field
 * cannot hold, and the question before texts become numbers. Only after these does the run write
 * cells, colours, progress strips and one undo step. The shared helper untouched is the check that
 * a refused or declined command left no trace. The tool tests pin the exit statuses: 0 for a run,
 * 1 when the input cannot be read or would be overwritten, 2 for usage errors and 3 for warnings.
 */
#include "modify/commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/gbk.h"
#include "tests/platform_test_support.h"
#include "tests/support/modify_fixture.h"
#include "tests/support/tool_run.h"

namespace dnt {
namespace {

using testing::kFinished;
using testing::LoadedFixture;
using Outcome = CommandResult::Outcome;
using Kind = ModifyWarning::Kind;

// Held as std::string so the tests can concatenate them into failure messages and assign them to
// the controls' text fields.
const std::string kNone(kUnconditional), kEq(kEqual), kGt(kGreater), kFixed(kFixedValue);

// A table of an integer, a text, a single and an unknown-type field.
LoadedFixture table() {
  // Each entry is a name, a type code and one cell per row. Field n lands in table column n+1, so
  // selecting field 1 (Int) writes t.column(2).
  return LoadedFixture({{"Int", 3, {"1", "2"}},
                        {"Text", 1, {"a", "b"}},
                        {"Real", 5, {"0.5", "1.5"}},
                        {"Odd", 9, {"", ""}}});
}

// Counts as untouched only when no cell anywhere has a colour, every cell from column 2 on is
// still original, no progress strip was drawn and nothing can be undone. Column 1 holds no
// selectable field, so only its colour is checked.
bool untouched(const LoadedFixture& t) {
  for (int32_t c = 1; c < t.doc.columnCount(); ++c)
    for (int32_t r = 1; r < t.doc.rowCount(); ++r)
      if (t.doc.cellColour(r, c) != 0 || (c >= 2 && !t.doc.isOriginal(r, c))) return false;
  return t.display.strips.empty() && !t.history.canUndo();
}

// The input check comes before any other guard. It warns when a condition value is given under the
// unconditional condition or when no field is selected, and it shows a single warning even when
// both faults occur.
TEST(ModifyCommand, TheInputCheck) {
  struct Case {
    std::string cond, value;
    int field;  // 0: none selected
    bool warns;
  } cases[] = {
      {kNone, "5", 1, true},    // a condition value under 无条件
      {kNone, "", 0, true},     // no field
      {kEq, "3", 0, true},      // no field, whatever the condition
      {kNone, "5", 0, true},    // both faults: one warning
      {kNone, " ", 1, true},    // a space is not empty
      {kNone, "", 1, false},    // runs over every row
      {kEq, "", 1, false},      // compares every cell with 0
  };
  // Both buttons run the same check, but each shows its own warning text.
  for (ModifyButton button : {ModifyButton::Modify, ModifyButton::Test}) {
    const std::string text(button == ModifyButton::Modify ? kModifyInputWarning : kTestInputWarning);
    for (const Case& c : cases) {
      // Run both ways to show that a warning leaves the list's enabled state exactly as it was,
      // while a run always ends with it enabled.
      for (bool listBefore : {true, false}) {
        LoadedFixture t = table();
        t.controls.listEnabled = listBefore;
        t.selectField(c.field);
        t.controls.condition = c.cond;
        t.controls.value = c.value;
        t.controls.operation = "+";
        t.controls.coef = "1";
        CommandResult r = runModifyCommand(button, t.doc, &t.history, t.display, t.controls);
        const std::string what = c.cond + "/" + c.value + "/" + std::to_string(c.field);
        if (c.warns) {
          EXPECT_EQ(r.outcome, Outcome::Warned) << what;
          EXPECT_EQ(t.controls.warnings, std::vector<std::string>{text}) << what;
          EXPECT_EQ(t.controls.titles, std::vector<std::string>{"警告！"});
          EXPECT_TRUE(t.controls.listChanges.empty()) << "列表框1 stays as it was";
          EXPECT_EQ(t.controls.listEnabled, listBefore);
          EXPECT_TRUE(untouched(t)) << what;
        } else {
          EXPECT_EQ(r.outcome, Outcome::Ran) << what;
          EXPECT_TRUE(t.controls.warnings.empty()) << what;
          EXPECT_TRUE(t.controls.listEnabled) << "enabled after the run";
        }
      }
    }
  }
  // With 等于 and an empty value only the cells equal to 0 change.
  LoadedFixture t({{"N", 3, {"0", "3"}}});
  // An empty value under 等于 compares with 0, so "0" qualifies and becomes 0+1 = "1", while "3"
  // stays.
  t.selectField(1);
  t.controls.condition = kEq;
  t.controls.operation = "+";
  t.controls.coef = "1";
  runModifyCommand(ModifyButton::Modify, t.doc, &t.history, t.display, t.controls);
  EXPECT_EQ(t.column(2), (std::vector<std::string>{"1", "3"}));
}

// A default-constructed document has no field to select, so the input check warns before anything
// else is touched. This is why a null history is enough on this path.
TEST(ModifyCommand, BeforeAnyLoadOnlyWarns) {
  TableDocument blank;
  testing::WatchingDisplay display;
  testing::FakeControls controls;
  CommandResult r = runModifyCommand(ModifyButton::Modify, blank, nullptr, display, controls);
  EXPECT_EQ(r.outcome, Outcome::Warned);
  EXPECT_EQ(controls.warnings, std::vector<std::string>{std::string(kModifyInputWarning)});
  EXPECT_TRUE(display.strips.empty());
}

// K_修改 disables 列表框1 for the run; 测试用按钮 leaves it as it is. Both
// enable it afterwards.
TEST(ModifyCommand, FileListAroundTheRun) {
  // before is the list state before the call. whileRunning is the state the display saw at each
  // draw, and changes records every write to listEnabled, in order.
  struct Case {
    ModifyButton button;
    bool before;
    bool whileRunning;
    std::vector<bool> changes;
  } cases[] = {
      {ModifyButton::Modify, true, false, {false, true}},
      {ModifyButton::Modify, false, false, {false, true}},
      {ModifyButton::Test, true, true, {true}},
      {ModifyButton::Test, false, false, {true}},
  };
  for (const Case& c : cases) {
    LoadedFixture t = table();
    t.selectField(1);
    t.controls.listEnabled = c.before;
    t.controls.coef = "1";
    CommandResult r = runModifyCommand(c.button, t.doc, &t.history, t.display, t.controls);
    EXPECT_EQ(r.outcome, Outcome::Ran);
    // With only the field and the coefficient set, the fixture's defaults add 1 to every row: 1,2
    // become 2,3.
    EXPECT_EQ(t.column(2), (std::vector<std::string>{"2", "3"}));
    // The display draws three times for this two-row run. Modify has already disabled the list by
    // then, while Test draws with whatever state was there before.
    EXPECT_EQ(t.display.listEnabledWhileDrawing, std::vector<bool>(3, c.whileRunning));
    EXPECT_EQ(t.controls.listChanges, c.changes);
    EXPECT_TRUE(t.controls.listEnabled);
  }
}

// A typo must not wipe a column: each of these warns and changes nothing.
TEST(ModifyCommand, TyposAreRefusedWithTheirOwnWarning) {
  // The cases cover the following refusals. A coefficient with no number in it is refused, even
  // for a text field. Division is refused by anything that reads as zero, including a full-width
  // zero and an exponent that underflows. 定值 on a number field needs a number. A field of unknown
  // type refuses every operation.
  struct Case {
    int field;
    std::string op;
    std::string coef;
    std::optional<ModifyWarning::Kind> warning;  // none: the run goes ahead
  } cases[] = {
      {1, "+", "", Kind::NoCoefficient},
      {1, "+", "abc", Kind::NoCoefficient},
      {1, "-", "-", Kind::NoCoefficient},
      {1, "*", ".", Kind::NoCoefficient},
      {3, "*", "e5", Kind::NoCoefficient},
      {2, "/", "x", Kind::NoCoefficient},  // also on a text field
      {1, "/", "0", Kind::ZeroDivisor},
      {1, "/", "-0.0", Kind::ZeroDivisor},
      {1, "/", "\xA3\xB0", Kind::ZeroDivisor},  // ０
      {1, "/", "1e-999", Kind::ZeroDivisor},    // reads as 0
      {1, kFixed, "abc", Kind::FixedNotNumber},
      {3, kFixed, "", Kind::FixedNotNumber},
      {4, "+", "1", Kind::UnknownFieldType},
      {4, kFixed, "", Kind::UnknownFieldType},
      // Sound inputs run.
      {1, "+", " -2kg", std::nullopt},
      {1, "+", "\xA3\xB5", std::nullopt},  // ５
      {1, "/", "0.5", std::nullopt},
      {1, kFixed, "12abc", std::nullopt},
      {2, kFixed, "", std::nullopt},  // a text field takes any text, the empty one too
      {2, kFixed, "abc", std::nullopt},
      {1, "", "", std::nullopt},  // no operation: no warning, and the run ends at once
  };
  for (ModifyButton button : {ModifyButton::Modify, ModifyButton::Test}) {
    for (const Case& c : cases) {
      LoadedFixture t = table();
      t.selectField(c.field);
      // The list starts disabled: a warning must leave it disabled, while a run, or a call that
      // ends with no run, re-enables it.
      t.controls.listEnabled = false;
      t.controls.operation = c.op;
      t.controls.coef = c.coef;
      CommandResult r = runModifyCommand(button, t.doc, &t.history, t.display, t.controls);
      const std::string what = std::to_string(c.field) + " " + c.op + " " + c.coef;
      if (c.warning) {
        EXPECT_EQ(r.outcome, Outcome::Warned) << what;
        EXPECT_EQ(r.warning.kind, *c.warning) << what;
        EXPECT_EQ(t.controls.warnings, std::vector<std::string>{modifyWarningText(r.warning)}) << what;
        EXPECT_EQ(t.controls.titles, std::vector<std::string>{std::string(kWarningTitle)});
        EXPECT_FALSE(t.controls.listEnabled) << what;
        EXPECT_TRUE(untouched(t)) << what;
      } else {
        EXPECT_TRUE(t.controls.warnings.empty()) << what;
        // An empty operation passes every guard but does nothing, so the outcome is NoRun rather
        // than Ran.
        EXPECT_EQ(r.outcome, c.op.empty() ? Outcome::NoRun : Outcome::Ran) << what;
        EXPECT_TRUE(t.controls.listEnabled) << what;
        if (c.op.empty()) {
          EXPECT_TRUE(untouched(t));
        }
      }
    }
  }
  // What the sound ones wrote.
  LoadedFixture t = table();
  t.selectField(1);
  // The full-width five reads as 5, so the column 1,2 becomes 6,7.
  t.controls.coef = "\xA3\xB5";
  runModifyCommand(ModifyButton::Modify, t.doc, &t.history, t.display, t.controls);
  EXPECT_EQ(t.column(2), (std::vector<std::string>{"6", "7"}));
  // 定值 with an empty coefficient on a text field writes the empty text and still colours both
  // written cells 255.
  t.selectField(2);
  t.controls.operation = kFixed;
  t.controls.coef = "";
  runModifyCommand(ModifyButton::Modify, t.doc, &t.history, t.display, t.controls);
  EXPECT_EQ(t.column(3), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(t.colours(3), (std::vector<uint32_t>{255, 255}));
}

// A number may follow leading whitespace and may be followed by other characters, as in " 12kg",
// "1e" and "0x10". Full-width digits and a full-width point count as well. A sign or a point
// alone, an exponent with no digits before it, a doubled sign, inf and nan do not.
TEST(ModifyCommand, HoldsNumber) {
  for (const char* yes : {"1", "-.5", "+0", " 12kg", "\t\r\n7", "\xA3\xB1\xA3\xB2", "\xA3\xAE\xA3\xB5",
                          "\xA1\xA1" "3", "1e", "0x10"})
    EXPECT_TRUE(holdsNumber(yes)) << yes;
  for (const char* no : {"", " ", "abc", "-", "+", ".", "+.", "-.e1", "e5", "--1", "\xCE\xE5",  // 五
                         "inf", "nan", "\xA3\xAD"})  // －
    EXPECT_FALSE(holdsNumber(no)) << no;
}

// An unrecognised condition neither warns nor runs. Its only effect is the final write that
// re-enables the list.
TEST(ModifyCommand, AnUnknownConditionStartsNoRun) {
  LoadedFixture t = table();
  t.selectField(1);
  t.controls.condition = "\xB4\xF3";  // half of 大于
  t.controls.listEnabled = false;
  t.controls.coef = "1";
  CommandResult r = runModifyCommand(ModifyButton::Modify, t.doc, &t.history, t.display, t.controls);
  EXPECT_EQ(r.outcome, Outcome::NoRun);
  EXPECT_TRUE(untouched(t));
  EXPECT_EQ(t.controls.listChanges, std::vector<bool>{true});
}

// Field 3 is Real in column 4. Under 大于 1, only 1.5 qualifies and becomes 2.5, so changed is 1.
// The strip still reports 2/2, the rows gone through.
TEST(ModifyCommand, ReturnsTheRunAndItsUndoStep) {
  LoadedFixture t = table();
  t.selectField(3);
  t.controls.condition = kGt;
  t.controls.value = "1";
  t.controls.coef = "1";
  CommandResult r = runModifyCommand(ModifyButton::Modify, t.doc, &t.history, t.display, t.controls);
  EXPECT_EQ(r.outcome, Outcome::Ran);
  EXPECT_EQ(r.run.column, 4);
  EXPECT_EQ(r.run.changed, 1);
  EXPECT_EQ(t.history.undoDepth(), 1u);
  EXPECT_EQ(t.column(4), (std::vector<std::string>{"0.5", "2.5"}));
  EXPECT_EQ(t.display.strips.back().text, kFinished + "2/2  100%");
  EXPECT_EQ(t.controls.reads, 4) << "the controls are read once";
}

// A run whose results the field cannot hold is refused before anything
// changes, with the count and the first row; the question never comes.
TEST(ModifyCommand, ResultsTheFieldCannotHoldAreRefusedWholly) {
  for (ModifyButton button : {ModifyButton::Modify, ModifyButton::Test}) {
    // Under 大于 10 only 30000 qualifies, and 30000*100000 = 3000000000 exceeds 2147483647. The
    // warning therefore counts one cell and names row 2 and its _RowID.
    LoadedFixture t({{"_Int2", 3, {"7", "30000", "-30000", "0"}}});
    t.selectField(1);
    t.controls.condition = kGt;
    t.controls.value = "10";
    t.controls.operation = "*";
    t.controls.coef = "100000";
    t.controls.listEnabled = false;
    CommandResult r = runModifyCommand(button, t.doc, &t.history, t.display, t.controls);
    EXPECT_EQ(r.outcome, Outcome::Warned);
    ASSERT_EQ(t.controls.warnings.size(), 1u);
    const std::string w = modifyWarningText(r.warning);
    EXPECT_EQ(t.controls.warnings[0], w);
    EXPECT_EQ(t.controls.titles, std::vector<std::string>{std::string(kWarningTitle)});
    EXPECT_EQ(w,
              "共有 1 个单元格的运算结果无法保存到表格文件，第一个在第 2 行（_RowID “2”）："
              "它的值“3000000000”超出了 32 位整数的范围（-2147483648 至 2147483647）。\r\n\r\n"
              "本次没有修改任何数据。");
    EXPECT_TRUE(untouched(t));
    // The refusal comes before the question about texts would be asked, so no question is ever
    // raised.
    EXPECT_TRUE(t.controls.questions.empty());
    EXPECT_TRUE(t.controls.listChanges.empty()) << "列表框1 stays as it was";
  }
  // Every row counts, and the first is the lowest row.
  LoadedFixture t({{"Rate", 5, {"1", "3e38", "-3e38", "3e38"}}});
  t.selectField(1);
  t.controls.operation = "*";
  t.controls.coef = "2";
  CommandResult r = runModifyCommand(ModifyButton::Modify, t.doc, &t.history, t.display, t.controls);
  EXPECT_EQ(r.outcome, Outcome::Warned);
  const std::string w = modifyWarningText(r.warning);
  // rfind with position 0 returns 0 only when w starts with the given text, so this is a prefix
  // check.
  EXPECT_EQ(w.rfind("共有 3 个单元格的运算结果无法保存到表格文件，第一个在第 2 行", 0), 0u) << w;
  EXPECT_NE(w.find("单精度"), std::string::npos);
  EXPECT_TRUE(untouched(t));
}

// "+", "-", "*", "/" on cells whose texts are not numbers turn them into
// numbers: the command asks first, and No changes nothing.
TEST(ModifyCommand, AsksBeforeTextsBecomeNumbers) {
  // Three cells are counted as not numbers: the two words and "7kg". The empty cell and "12" are
  // not counted.
  const std::vector<std::string> names = {"\xB5\xB6", "bow", "", "12", "7kg"};  // 刀
  for (bool yes : {false, true}) {
    LoadedFixture t({{"_Name", 1, names}});
    t.selectField(1);
    t.controls.coef = "1";
    // answer is what the fake controls reply to the question: false declines the run, true lets it
    // go ahead.
    t.controls.answer = yes;
    t.controls.listEnabled = false;
    CommandResult r = runModifyCommand(ModifyButton::Modify, t.doc, &t.history, t.display, t.controls);
    EXPECT_EQ(t.controls.questions, std::vector<std::string>{"3 个单元格不是数字，运算后将变成数字。继续吗？"});
    EXPECT_EQ(t.controls.questions[0], notNumbersQuestion(3));
    EXPECT_TRUE(t.controls.warnings.empty());
    if (!yes) {
      EXPECT_EQ(r.outcome, Outcome::Declined);
      EXPECT_TRUE(untouched(t));
      EXPECT_TRUE(t.controls.listChanges.empty()) << "列表框1 stays as it was";
    } else {
      EXPECT_EQ(r.outcome, Outcome::Ran);
      // The counted texts read as 0 and become 1, the empty cell becomes 1 as well, "12" becomes
      // 13 and "7kg" reads as 7 and becomes 8.
      EXPECT_EQ(t.column(2), (std::vector<std::string>{"1", "1", "1", "13", "8"}));
      EXPECT_EQ(t.history.undoDepth(), 1u);
      EXPECT_TRUE(t.controls.listEnabled);
    }
  }
  // No question when every qualifying cell is a number or empty, or for 定值.
  struct Case {
    std::vector<std::string> cells;
    std::string cond, value, op;
  } quiet[] = {
      {{"1", " 2 ", "", "\xA3\xB3"}, kNone, "", "+"},  // ３ is a number
      {{"abc", "5"}, kGt, "1", "*"},                   // "abc" reads 0 and does not qualify
      {{"abc", "5"}, kNone, "", kFixed},
  };
  for (const Case& c : quiet) {
    LoadedFixture t({{"_Name", 1, c.cells}});
    t.selectField(1);
    t.controls.condition = c.cond;
    t.controls.value = c.value;
    t.controls.operation = c.op;
    t.controls.coef = "1";
    CommandResult r = runModifyCommand(ModifyButton::Modify, t.doc, &t.history, t.display, t.controls);
    EXPECT_EQ(r.outcome, Outcome::Ran) << c.op;
    EXPECT_TRUE(t.controls.questions.empty()) << c.op;
  }
}

// A run over listed records keeps every guard, judged on the records it
// visits: results only a record left out could not hold refuse nothing,
// and the question counts only the listed texts.
TEST(ModifyCommand, AListedRunKeepsTheGuardsForTheRecordsItVisits) {
  // RecordIndex n names row n; {1, 3} touches the first and third cells. The cases cover the
  // following situations. Skipping record 2 lets 30000*100000 go unchecked, while listing record 2
  // warns about it. A zero divisor warns whatever is listed. Records 3 and 4 of the text field
  // hold one non-number, "y", while records 1 and 3 hold none, so the run goes ahead: 1 becomes 2
  // and 3 becomes 4.
  const std::vector<std::string> ints = {"1", "30000", "3", "4"}, texts = {"1", "x", "3", "y"};
  struct Case {
    int32_t field;  // 1 Int, 2 Text
    std::vector<RecordIndex> records;
    std::string op, coef;
    Outcome outcome;
    std::vector<std::string> after;  // the field afterwards
    std::string message;             // the warning or the question
  } cases[] = {
      {1, {1, 3}, "*", "100000", Outcome::Ran, {"100000", "30000", "300000", "4"}, ""},
      {1, {1, 2}, "*", "100000", Outcome::Warned, ints,
       "共有 1 个单元格的运算结果无法保存到表格文件，第一个在第 2 行（_RowID “2”）："},
      {1, {1}, "/", "0", Outcome::Warned, ints, "除数不能为 0"},
      {2, {3, 4}, "+", "1", Outcome::Declined, texts, "1 个单元格不是数字，运算后将变成数字。继续吗？"},
      {2, {1, 3}, "+", "1", Outcome::Ran, {"2", "x", "4", "y"}, ""},
  };
  for (const Case& c : cases) {
    LoadedFixture t({{"Int", 3, ints}, {"Text", 1, texts}});
    t.selectField(c.field);
    t.controls.operation = c.op;
    t.controls.coef = c.coef;
    // Declining means any question ends the call, so a case expecting Ran proves that no question
    // was asked.
    t.controls.answer = false;
    const std::string what = c.op + c.coef + " on " + std::to_string(c.records.size()) + " listed";
    CommandResult r = runModifyCommand(ModifyButton::Modify, t.doc, &t.history, t.display, t.controls, c.records);
    EXPECT_EQ(r.outcome, c.outcome) << what;
    EXPECT_EQ(t.column(c.field + 1), c.after) << what;
    // A declined run leaves its text among the questions; every other refusal leaves it among the
    // warnings.
    const std::vector<std::string>& said = c.outcome == Outcome::Declined ? t.controls.questions : t.controls.warnings;
    if (c.message.empty()) {
      EXPECT_TRUE(t.controls.warnings.empty() && t.controls.questions.empty()) << what;
      EXPECT_EQ(t.history.undoDepth(), 1u) << what;
      // The run's row count is the number of listed records, not the table's row count.
      EXPECT_EQ(r.run.rows, static_cast<int32_t>(c.records.size())) << what;
    } else {
      ASSERT_EQ(said.size(), 1u) << what;
      EXPECT_EQ(said[0].rfind(c.message, 0), 0u) << what << ": " << said[0];
      EXPECT_TRUE(untouched(t)) << what;
    }
  }
}

}  // namespace
}  // namespace dnt

// The dnt modify command: the built tool, run as a script would run it.
namespace dnt {
namespace {

using dnt::testing::runTool;
using dnt::testing::ToolRun;
using dnt_test::readFile;

// HP (integer), Item_ID (single), 名称 (text) and HP again.
std::string toolTable() {
  // Each row writes its row id first and then the four fields in order. This puts HP in column 2,
  // Item_ID in 3, the text field in 4 and the second HP in 5.
  return TableBuilder()
      .header(4, 3)
      .field("HP", 3).field("Item_ID", 5).field("\xC3\xFB\xB3\xC6", 1).field("HP", 3)
      .i32(1).i32(10).f32(1.5f).text("\xBC\xD7").i32(7)   // 甲
      .i32(2).i32(20).f32(2.5f).text("\xD2\xD2").i32(8)   // 乙
      .i32(3).i32(30).f32(3.5f).text("").i32(9)
      .endMarker()
      .take();
}

// The file is loaded afresh each time, so the check reads what was saved. A missing cell shows as
// "<outside>", making a short column fail the comparison rather than crash.
std::vector<std::string> columnOf(const std::string& path, int32_t col) {
  TableDocument doc;
  EXPECT_TRUE(loadTable(path, doc).ok()) << path;
  std::vector<std::string> out;
  for (int32_t r = 1; r < doc.rowCount(); ++r) out.push_back(doc.cell(r, col).value_or("<outside>"));
  return out;
}

// With --progress, a strip is printed for each changed row: its zero-based index over the row
// count and the percent through the table. Under 大于 15, rows 2 and 3 change, giving "1/3 66%" and
// "2/3 100%". The final line keeps the last percent, or 0% when nothing changed.
TEST(DntModify, RunsAndSavesInAnyOptionOrder) {
  dnt_test::TempDir dir;
  const std::string in = dir.write("in.dnt", toolTable());
  const std::string out = dir.file("out.dnt");
  struct Case {
    std::string options;
    int32_t column;
    std::vector<std::string> want;
    std::string progress;  // stdout with --progress
  } cases[] = {
      {"--field HP --condition 大于 --value 15 --op + --coef -5", 2, {"10", "15", "25"},
       "修改中：1/3  66%\n修改中：2/3  100%\n恭喜！修改完成！  3/3  100%\n"},
      {"--coef 2 --op '*' --condition 无条件 --field Item_ID", 3, {"3", "5", "7"},
       "修改中：0/3  33%\n修改中：1/3  66%\n修改中：2/3  100%\n恭喜！修改完成！  3/3  100%\n"},
      {"--op 定值 --column 4 --condition 等于 --value 0 --coef 丙", 4, {"丙", "丙", "丙"}, ""},  // texts read as 0
      {"--column 5 --condition 等于 --value 8 --op / --coef 3", 5, {"7", "2", "9"},
       "修改中：1/3  66%\n恭喜！修改完成！  3/3  66%\n"},
      {"--field 名称 --condition 无条件 --op 定值", 4, {"", "", ""}, ""},
      // Texts read as 0 without a question: a script is never asked.
      {"--field 名称 --condition 无条件 --op + --coef 1", 4, {"1", "1", "1"}, ""},
      {"--field HP --condition 小于 --value 0 --op + --coef 1", 2, {"10", "20", "30"},
       "恭喜！修改完成！  3/3  0%\n"},
  };
  for (const Case& c : cases) {
    for (bool progress : {false, true}) {
      // The previous case's output is removed so that every case must write its own file.
      std::remove(out.c_str());
      ToolRun r = runTool("modify " + in + " " + out + " " + c.options + (progress ? " --progress" : ""));
      EXPECT_EQ(r.status, 0) << c.options << "\n" << r.err;
      EXPECT_EQ(r.err, "");
      if (!progress) {
        EXPECT_EQ(r.out, "") << c.options;
      } else if (!c.progress.empty()) {
        EXPECT_EQ(r.out, c.progress) << c.options;
      }
      std::vector<std::string> got = columnOf(out, c.column);
      // The tool stores text as GBK, so cells are converted back to UTF-8 before being compared
      // with the UTF-8 literals.
      for (std::string& g : got) g = gbkToUtf8(g);
      EXPECT_EQ(got, c.want) << c.options;
    }
  }
  // Two fields are named HP: the first one is meant.
  ASSERT_EQ(runTool("modify " + in + " " + out + " --field HP --condition 无条件 --op 定值 --coef 0").status, 0);
  // Only the first HP (column 2) changes; the second HP in column 5 keeps 7, 8, 9.
  EXPECT_EQ(columnOf(out, 2), (std::vector<std::string>{"0", "0", "0"}));
  EXPECT_EQ(columnOf(out, 5), (std::vector<std::string>{"7", "8", "9"}));
}

// --where runs on the records that pass every condition (AND), with the
// filters' comparisons: numbers within the tolerance, texts byte for byte.
// The strip counts the records that pass.
TEST(DntModify, WhereRunsOnTheRecordsThatPass) {
  // Here the strip counts only the records that pass. Under HP 大于 15, two of the three rows pass,
  // giving "0/2 50%" and then "1/2 100%".
  dnt_test::TempDir dir;
  const std::string in = dir.write("in.dnt", toolTable());
  const std::string out = dir.file("out.dnt");
  // The shared options add 1 to HP; each case adds its own --where filters.
  const std::string plus = "--field HP --condition 无条件 --op + --coef 1 ";
  struct Case {
    std::string options;
    std::vector<std::string> hp;
    std::string progress;
  } cases[] = {
      {plus + "--where HP 大于 15", {"10", "21", "31"},
       "修改中：0/2  50%\n修改中：1/2  100%\n恭喜！修改完成！  2/2  100%\n"},
      {plus + "--where HP 等于 20.00000001", {"10", "21", "30"}, "修改中：0/1  100%\n恭喜！修改完成！  1/1  100%\n"},
      {plus + "--where HP 不等于 20", {"11", "20", "31"}, ""},
      {plus + "--where 名称 包含 乙", {"10", "21", "30"}, ""},
      {plus + "--where 名称 等于 ''", {"10", "20", "31"}, ""},
      {plus + "--where 名称 不等于 甲", {"10", "21", "31"}, ""},
      {plus + "--where _RowID 不等于 2 --where Item_ID 小于 3", {"11", "20", "30"}, ""},
      {"--where 名称 不等于 甲 --field HP --condition 大于 --value 25 --op + --coef 1", {"10", "20", "31"},
       "修改中：1/2  100%\n恭喜！修改完成！  2/2  100%\n"},
      {plus + "--where HP 大于 100", {"10", "20", "30"}, "恭喜！修改完成！  0/0  0%\n"},
  };
  for (const Case& c : cases) {
    std::remove(out.c_str());
    ToolRun r = runTool("modify " + in + " " + out + " " + c.options + " --progress");
    EXPECT_EQ(r.status, 0) << c.options << "\n" << r.err;
    EXPECT_EQ(r.err, "");
    if (!c.progress.empty()) {
      EXPECT_EQ(r.out, c.progress) << c.options;
    }
    // Traced for the two-filter case: row 2 is excluded by _RowID, and row 3's Item_ID 3.5 is not
    // below 3. Only row 1 passes, so its HP becomes 11.
    EXPECT_EQ(columnOf(out, 2), c.hp) << c.options;
    EXPECT_EQ(columnOf(out, 5), (std::vector<std::string>{"7", "8", "9"})) << c.options;
  }
}

// A modify that changes no cell must save the same bytes as resave.
TEST(DntModify, SavesAsResaveDoes) {
  dnt_test::TempDir dir;
  const std::string in = dir.write("in.dnt", toolTable());
  ToolRun resave = runTool("resave " + in + " " + dir.file("a.dnt"));
  ASSERT_EQ(resave.status, 0) << resave.err;
  ToolRun none = runTool("modify " + in + " " + dir.file("b.dnt") +
                                  " --field HP --condition 大于 --value 100 --op + --coef 1");
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(readFile(dir.file("b.dnt")), readFile(dir.file("a.dnt")));
  // When the output path equals the input path, the tool exits 1 and the input file keeps its
  // original bytes.
  ToolRun self = runTool("modify " + in + " " + in + " --field HP --condition 无条件 --op + --coef 1");
  EXPECT_EQ(self.status, 1);
  EXPECT_EQ(readFile(in), toolTable()) << "a save never overwrites the file it read";
}

// The cases group by exit status: 3 when the command itself refuses, 2 for a bad option or a bad
// --where, and 1 for an unreadable input. Every case must leave stdout empty and write no output
// file.
TEST(DntModify, WarningsAndUsageErrorsWriteNothing) {
  dnt_test::TempDir dir;
  const std::string in = dir.write("in.dnt", toolTable());
  const std::string out = dir.file("out.dnt");
  struct Case {
    std::string options;
    int status;
    std::string err;  // the start of stderr
  } cases[] = {
      {"--field HP --condition 无条件 --op / --coef 0", 3,
       "dnt: 警告！\n除数不能为 0：请在【运算系数】中填写一个不为 0 的数字。\n\n本次没有修改任何数据。\n"},
      {"--field HP --condition 无条件 --op +", 3, "dnt: 警告！\n【运算系数】中没有数字"},
      {"--field HP --condition 无条件 --op + --coef abc", 3, "dnt: 警告！\n【运算系数】中没有数字"},
      {"--field HP --condition 无条件 --op 定值 --coef abc", 3, "dnt: 警告！\n所选字段是数值字段"},
      {"--field HP --condition 无条件 --value 5 --op + --coef 1", 3,
       "dnt: 警告！\n请检查以下项目：\n\n1、无条件状态下 【条件数据框】 是否有数据\n\n"
       "2、欲修改的【字段组合框】中是否选择了对应列\n"},
      {"--condition 无条件 --op + --coef 1", 3, "dnt: 警告！\n请检查以下项目："},
      {"--field HP --condition 大于 --value 15 --op '*' --coef 200000000", 3,
       "dnt: 警告！\n共有 2 个单元格的运算结果无法保存到表格文件，第一个在第 2 行（_RowID “2”）："
       "它的值“4000000000”"},
      {"--field Item_ID --condition 无条件 --op 定值 --coef 1e39", 3,
       "dnt: 警告！\n共有 3 个单元格的运算结果无法保存到表格文件，第一个在第 1 行"},
      {"--field Nope --condition 无条件 --op + --coef 1", 2, "dnt: modify: no field named Nope\n"},
      {"--field hp --condition 无条件 --op + --coef 1", 2, "dnt: modify: no field named hp\n"},
      {"--field HP --condition 大約 --op + --coef 1", 2, "dnt: modify: unknown condition"},
      {"--field HP --condition 无条件 --op % --coef 1", 2, "dnt: modify: unknown operation"},
      {"--field HP --op + --coef 1", 2, "dnt: modify: --condition is required"},
      {"--field HP --condition 无条件 --op + --coef", 2, "dnt: modify: --coef needs a value"},
      {"--column 1 --condition 无条件 --op + --coef 1", 2, "dnt: modify: no field in column 1"},
      {"--column 6 --condition 无条件 --op + --coef 1", 2, "dnt: modify: no field in column 6"},
      {"--column HP --condition 无条件 --op + --coef 1", 2, "dnt: modify: no field in column HP"},
      {"--field HP --column 2 --condition 无条件 --op + --coef 1", 2, "dnt: modify: --field and --column"},
      {"--field HP --field HP --condition 无条件 --op + --coef 1", 2, "dnt: modify: --field given twice"},
      {"--field HP --condition 无条件 --op + --coef 1 --verbose", 2, "dnt: modify: unknown option --verbose"},
      {"--field HP --condition 无条件 --op + --coef 😀", 2, "dnt: modify: --coef holds a character"},
      // --where takes the filter dialog's words for the field's kind, and
      // a number where the field holds numbers.
      {"--field HP --condition 无条件 --op + --coef 1 --where HP 大于", 2,
       "dnt: modify: --where needs FIELD OP VALUE\n"},
      {"--field HP --condition 无条件 --op + --coef 1 --where Nope 等于 1", 2,
       "dnt: modify: --where: no field named Nope\n"},
      {"--field HP --condition 无条件 --op + --coef 1 --where HP 包含 1", 2,
       "dnt: modify: --where: 包含 does not fit HP, a number field (等于, 大于, 小于 or 不等于)\n"},
      {"--field HP --condition 无条件 --op + --coef 1 --where _RowID 包含 1", 2,
       "dnt: modify: --where: 包含 does not fit _RowID, a number field"},
      {"--field HP --condition 无条件 --op + --coef 1 --where 名称 大于 1", 2,
       "dnt: modify: --where: 大于 does not fit 名称, a text field (等于, 不等于 or 包含)\n"},
      {"--field HP --condition 无条件 --op + --coef 1 --where HP 大約 1", 2,
       "dnt: modify: --where: unknown operator 大約 (HP is a number field: 等于, 大于, 小于 or 不等于)\n"},
      {"--field HP --condition 无条件 --op + --coef 1 --where HP 大于 abc", 2,
       "dnt: modify: --where: HP compares numbers, and abc is not one\n"},
      {"--field HP --condition 无条件 --op + --coef 1 --where 名称 包含 😀", 2,
       "dnt: modify: --where: the value for 名称 holds a character"},
      {"--field HP --condition 无条件 --op + --coef 1 --where HP 大于 1 --where HP 小于 5", 2,
       "dnt: modify: --where names HP twice"},
  };
  for (const Case& c : cases) {
    ToolRun r = runTool("modify " + in + " " + out + " " + c.options);
    EXPECT_EQ(r.status, c.status) << c.options << "\n" << r.err;
    // Only the start of stderr is compared, so the longer warnings are checked by their opening
    // lines.
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.options;
    // The in-process warnings contain "\r\n", but the tool must print them with no carriage return
    // at all.
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << c.options;
    EXPECT_EQ(r.out, "") << c.options;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.options;
  }
  // A missing input file exits 1 before anything is written.
  ToolRun missing = runTool("modify " + dir.file("none.dnt") + " " + out +
                                     " --field HP --condition 无条件 --op + --coef 1");
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace dnt
