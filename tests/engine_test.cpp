#include "modify/engine.h"

#include <gtest/gtest.h>

#include "tests/support/modify_fixture.h"

namespace dnt {
namespace {

using testing::Field;
using testing::kColumnMark;
using testing::kFinished;
using testing::kModifying;
using testing::LoadedFixture;

const std::string kGreaterText(kGreater), kEqualText(kEqual), kLessText(kLess),
    kNotEqualText(kNotEqual), kFixed(kFixedValue);

std::vector<std::string> numbers(int32_t from, int32_t to) {
  std::vector<std::string> v;
  for (int32_t i = from; i <= to; ++i) v.push_back(std::to_string(i));
  return v;
}

// One run on field 1 of a table whose first field holds the given cells.
RunReport runOn(LoadedFixture& t, std::string cond, std::string value, std::string op,
                std::string coef) {
  t.selectField(1);
  t.controls.condition = std::move(cond);
  t.controls.value = std::move(value);
  t.controls.operation = std::move(op);
  t.controls.coef = std::move(coef);
  return runBatchModification(t.doc, t.display, t.controls);
}

TEST(Engine, WorkedExampleWritesHighlightsAndDrawsEveryRow) {
  LoadedFixture t({{"A", 1, {"1", "2.5", "x"}}});
  ASSERT_EQ(t.display.statusPane(2), testing::kRowsPane + "3");
  RunReport r = runOn(t, std::string(kUnconditional), "", "+", "10");
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(r.column, 2);
  EXPECT_EQ(r.rows, 3);
  EXPECT_EQ(r.changed, 3);
  EXPECT_EQ(t.column(2), (std::vector<std::string>{"11", "12.5", "10"}));
  EXPECT_EQ(t.colours(2), (std::vector<uint32_t>{255, 255, 255}));
  EXPECT_EQ(t.column(1), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(t.colours(1), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(t.display.stripTexts(),
            (std::vector<std::string>{kModifying + "0/3  33%", kModifying + "1/3  66%",
                                      kModifying + "2/3  100%", kFinished + "3/3  100%"}));
  int32_t current = 1;
  for (const auto& s : t.display.strips) {
    EXPECT_EQ(s.canvas, Canvas::Modification);
    EXPECT_EQ(s.total, 3);
    EXPECT_EQ(s.current, current++);  // the closing text is drawn at R + 1
    EXPECT_EQ(s.colour, std::optional<uint32_t>(0x80E000));
    EXPECT_EQ(s.x, 1);
    EXPECT_EQ(s.y, 1);
  }
}

// The percentage is the integer part of (r / R) x 100, which always equals
// 100r / R in whole numbers: row 29 of 100 shows 29%, where plain truncation
// of the double 28.999999999999996 would show 28%.
TEST(Engine, PercentagesAreWholeQuotients) {
  for (int32_t R : {1, 3, 7, 100, 250, 999}) {
    LoadedFixture t({{"N", 3, numbers(1, R)}});
    runOn(t, std::string(kUnconditional), "", "+", "0");
    std::vector<std::string> texts = t.display.stripTexts();
    ASSERT_EQ(texts.size(), static_cast<size_t>(R) + 1);
    for (int32_t r = 1; r <= R; ++r)
      ASSERT_EQ(texts[r - 1], kModifying + std::to_string(r - 1) + "/" + std::to_string(R) + "  " +
                                  std::to_string(100 * r / R) + "%")
          << "R=" << R << " r=" << r;
    EXPECT_EQ(texts.back(), kFinished + std::to_string(R) + "/" + std::to_string(R) + "  100%");
    if (R == 100) {
      EXPECT_EQ(texts[28], kModifying + "28/100  29%");
    }
  }
}

TEST(Engine, OperationResults) {
  struct Case {
    const char* cell;
    std::string op;
    const char* coef;
    const char* want;
  } cases[] = {
      {"1.5", "+", "2", "3.5"},
      {"2", "+", "1", "3"},
      {"007", "+", "0", "7"},  // a coefficient of 0 writes the value's own real text
      {"007", "-", "0", "7"},
      {"5", "-", "7.25", "-2.25"},
      {"3", "*", "0.5", "1.5"},
      {"0.00001", "*", "1", "1e-005"},
      {"\xA3\xB1\xA3\xB2\xA3\xAE\xA3\xB5", "*", "2", "25"},  // １２．５: full-width digits fold
      {"abc", "+", "1", "1"},                                 // no number reads as 0
      {"7", "/", "2", "3"},
      {"-7", "/", "2", "-4"},
      {"0.3", "/", "0.1", "3"},  // 2.9999999999999996 counts as 3
      {"5", "/", "0", "0"},      // the engine itself does not refuse a zero divisor
      {"10000000000", "/", "1", "1410065408"},  // the low 32 bits
      {"x", kFixed, "abc", "abc"},
      {"x", kFixed, "", ""},
      {"1", kFixed, "\xA3\xB1 0", "\xA3\xB1 0"},  // byte for byte, not read as a number
      {"1e308", "*", "10", "inf"},
      {"-1e308", "*", "10", "-inf"},
      {"1e999", "-", "1e999", "nan"},
  };
  for (const Case& c : cases) {
    LoadedFixture t({{"A", 1, {c.cell}}});
    RunReport r = runOn(t, std::string(kUnconditional), "", c.op, c.coef);
    EXPECT_EQ(t.cell(1, 2), c.want) << c.cell << " " << c.op << " " << c.coef;
    EXPECT_EQ(t.doc.cellColour(1, 2), 255u) << c.cell << " " << c.op << " " << c.coef;
    EXPECT_EQ(r.changed, 1);
  }
}

TEST(Engine, ConditionsAndTheirExactBoundaries) {
  struct Case {
    std::vector<std::string> cells;
    std::string cond;
    const char* value;
    std::vector<int> changed;  // rows that get "Z"
  } cases[] = {
      {{"10", "10.00000005", "11", "9"}, kGreaterText, "10", {3}},
      {{"10", "10.00000005", "11", "9"}, kEqualText, "10", {1, 2}},
      {{"10", "10.00000005", "11", "9"}, kLessText, "10", {4}},
      {{"10", "10.00000005", "11", "9"}, kNotEqualText, "10", {3, 4}},
      // A difference of exactly 0.0000001 counts as equal, on either side.
      {{"0.0000001", "-0.0000001", "0.00000011", "-0.00000011", "0"}, kEqualText, "0", {1, 2, 5}},
      {{"0.0000001", "-0.0000001", "0.00000011", "-0.00000011", "0"}, kGreaterText, "0", {3}},
      {{"0.0000001", "-0.0000001", "0.00000011", "-0.00000011", "0"}, kLessText, "0", {4}},
      {{"0.0000001", "-0.0000001", "0.00000011", "-0.00000011", "0"}, kNotEqualText, "0", {3, 4}},
      // An empty condition value reads as 0; so does a cell with no number.
      {{"0", "5", "-0", "abc"}, kEqualText, "", {1, 3, 4}},
      {{"3", "4"}, kGreaterText, "\xA3\xB3", {2}},  // ３
  };
  for (const Case& c : cases) {
    LoadedFixture t({{"A", 1, c.cells}});
    RunReport r = runOn(t, c.cond, c.value, kFixed, "Z");
    std::vector<std::string> want = c.cells;
    std::vector<uint32_t> colours(c.cells.size(), 0);
    for (int row : c.changed) {
      want[row - 1] = "Z";
      colours[row - 1] = 255;
    }
    EXPECT_EQ(t.column(2), want) << c.cond << " " << c.value;
    EXPECT_EQ(t.colours(2), colours) << c.cond << " " << c.value;
    EXPECT_EQ(r.changed, static_cast<int64_t>(c.changed.size()));
    EXPECT_EQ(t.display.strips.size(), c.changed.size() + 1) << "one drawing per qualifying row";
  }
}

TEST(Engine, ClosingTextAfterConditionalPasses) {
  {
    LoadedFixture t({{"N", 3, numbers(1, 100)}});
    runOn(t, kLessText, "40.5", "+", "1");
    ASSERT_EQ(t.display.strips.size(), 41u);
    EXPECT_EQ(t.display.strips[39].text, kModifying + "39/100  40%");
    EXPECT_EQ(t.display.strips.back().text, kFinished + "100/100  40%");
    EXPECT_EQ(t.display.strips.back().current, 101);
    EXPECT_EQ(t.cell(41, 2), "41");
  }
  {
    LoadedFixture t({{"N", 3, numbers(1, 100)}});
    RunReport r = runOn(t, kGreaterText, "1000", "+", "1");
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.changed, 0);
    EXPECT_EQ(t.display.stripTexts(), std::vector<std::string>{kFinished + "100/100  0%"});
    EXPECT_EQ(t.column(2), numbers(1, 100));
    EXPECT_EQ(t.colours(2), std::vector<uint32_t>(100, 0));
    for (int32_t r = 1; r <= 100; ++r) EXPECT_TRUE(t.doc.isOriginal(r, 2));
  }
}

TEST(Engine, TableOfNoRows) {
  LoadedFixture t({{"N", 3, {}}}, 0);
  RunReport r = runOn(t, std::string(kUnconditional), "", "+", "1");
  EXPECT_TRUE(r.ran);
  ASSERT_EQ(t.display.strips.size(), 1u);
  EXPECT_EQ(t.display.strips[0].text, kFinished + "0/0  0%");
  EXPECT_EQ(t.display.strips[0].total, 0);
  EXPECT_EQ(t.display.strips[0].current, 1);
  EXPECT_EQ(t.doc.rowCount(), 1);
}

// The column comes from the number after the item's last "  列号：", for
// every field name; the literal span removal would send "Item_ID" and "HP"
// to column 0 and "1_Rate" to the wrong field.
TEST(Engine, EveryFieldNameTargetsItsOwnColumn) {
  const std::vector<std::string> names = {
      "Item_ID", "HP", "1_Rate", "_Level", "_A\xA3\xBA" "B",  // a full-width colon in the name
      std::string("ab\xC1", 3),                               // ends in a lone lead byte
      "X" + kColumnMark + "2",                                // holds the marker itself
      "\xC9\xFA\xC3\xFC",                                     // 生命
  };
  for (size_t i = 0; i < names.size(); ++i) {
    std::vector<Field> fields;
    for (const std::string& n : names) fields.push_back({n, 3, {"1", "1"}});
    LoadedFixture t(fields);
    t.selectField(static_cast<int32_t>(i) + 1);
    t.controls.operation = "+";
    t.controls.coef = "1";
    RunReport r = runBatchModification(t.doc, t.display, t.controls);
    const int32_t col = static_cast<int32_t>(i) + 2;
    EXPECT_EQ(r.column, col) << names[i];
    for (int32_t c = 2; c < t.doc.columnCount(); ++c)
      EXPECT_EQ(t.column(c), std::vector<std::string>(2, c == col ? "2" : "1")) << names[i] << " column " << c;
  }
}

// The typed request the window's inputs make: the field from the item's
// column, R from pane 2, the boxes' texts as condition and operation; no
// request where the run would end at once.
TEST(Engine, TheRequestTheInputsMake) {
  ModifyInputs in;
  in.fieldItem = "_Level" + kColumnMark + "4";
  in.rowsPane = testing::kRowsPane + "250";
  in.condition = kGreaterText;
  in.conditionValue = "10";
  in.operation = "*";
  in.coefficient = "1.5";
  const std::optional<ModifyRequest> q = modifyRequest(in, 3);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->field, FieldIndex(2));
  EXPECT_EQ(q->rows, 250);
  EXPECT_EQ(q->condition, Condition::Greater);
  EXPECT_EQ(q->conditionValue, "10");
  EXPECT_EQ(q->operation, Operation::Multiply);
  EXPECT_EQ(q->coefficient, "1.5");
  struct Case {
    const char* what;
    ModifyInputs in;
  } none[] = {
      {"column 5 of a table of 3 fields", {"x" + kColumnMark + "5", in.rowsPane, kGreaterText, "", "+", "1"}},
      {"the _RowID column", {"x" + kColumnMark + "1", in.rowsPane, kGreaterText, "", "+", "1"}},
      {"no operation", {in.fieldItem, in.rowsPane, kGreaterText, "", "", "1"}},
      {"half a condition", {in.fieldItem, in.rowsPane, "´ó", "", "+", "1"}},
      {"无条件 with a value", {in.fieldItem, in.rowsPane, std::string(kUnconditional), "3", "+", "1"}},
  };
  for (const Case& c : none) EXPECT_FALSE(modifyRequest(c.in, 3)) << c.what;
}

TEST(Engine, PiecesOfTheInputs) {
  EXPECT_EQ(spanRemoval("_Level  \xC1\xD0\xBA\xC5\xA3\xBA" "7", "_", "\xA3\xBA"), "7");
  EXPECT_EQ(spanRemoval("Item_ID  \xC1\xD0\xBA\xC5\xA3\xBA" "5", "_", "\xA3\xBA"), "Item5");
  EXPECT_EQ(spanRemoval("HP  \xC1\xD0\xBA\xC5\xA3\xBA" "3", "_", "\xA3\xBA"), "");
  EXPECT_EQ(spanRemoval("a_b", "_", "\xA3\xBA"), "a");  // no end marker after the start
  // "数" is found on character boundaries only: "\xB5\xCA\xFD" is 怠 + a
  // stray byte, which holds the bytes of 数 across two characters.
  EXPECT_EQ(spanRemoval("\xB5\xCA\xFD\xA3\xBA" "1", "\xCA\xFD", "\xA3\xBA"), "");

  struct {
    const char* pane;
    int32_t rows;
  } panes[] = {
      {"\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA" "250", 250},
      {"\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA", 0},
      {"\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA" "3.9", 3},
      {"\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA" "-3.9", -3},
      {"\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA" "1e20", 0},
      {"250", 0},  // no "数": span removal leaves nothing
  };
  for (const auto& p : panes) EXPECT_EQ(rowCountFromPane(p.pane), p.rows) << p.pane;

  EXPECT_EQ(targetColumn("_Level" + kColumnMark + "7"), 7);
  EXPECT_EQ(targetColumn("A" + kColumnMark + "12" + kColumnMark + "3"), 3);
  EXPECT_EQ(targetColumn("no marker"), 0);
  EXPECT_EQ(targetColumn(""), 0);
}

// No target column, no operation, or "无条件" with a condition value: the run
// ends at once, and nothing is written or drawn.
TEST(Engine, RunsWithoutTargetOrOperationEndAtOnce) {
  struct Case {
    std::string item, cond, value, op;
  } cases[] = {
      {"", std::string(kUnconditional), "", "+"},                // no field selected
      {"A", std::string(kUnconditional), "", "+"},               // no marker
      {"A" + kColumnMark + "1", std::string(kUnconditional), "", "+"},   // the row identifiers
      {"A" + kColumnMark + "0", std::string(kUnconditional), "", "+"},
      {"A" + kColumnMark + "4", std::string(kUnconditional), "", "+"},   // past the last field
      {"A" + kColumnMark + "-2", std::string(kUnconditional), "", "+"},
      {"A" + kColumnMark + "2", std::string(kUnconditional), "", ""},    // no operation
      {"A" + kColumnMark + "2", std::string(kUnconditional), "", "%"},
      {"A" + kColumnMark + "2", std::string(kUnconditional), "5", "+"},
      {"A" + kColumnMark + "2", "", "", "+"},
      {"A" + kColumnMark + "2", "\xB4\xF3", "", "+"},  // half of 大于
  };
  for (const Case& c : cases) {
    LoadedFixture t({{"A", 3, {"1", "2"}}, {"B", 3, {"3", "4"}}});
    t.display.fieldItems = {c.item};
    t.display.selection = 0;
    t.controls.condition = c.cond;
    t.controls.value = c.value;
    t.controls.operation = c.op;
    t.controls.coef = "1";
    RunReport r = runBatchModification(t.doc, t.display, t.controls, &t.history);
    EXPECT_FALSE(r.ran) << c.item << " / " << c.op;
    EXPECT_TRUE(t.display.strips.empty()) << c.item << " / " << c.op;
    EXPECT_FALSE(t.history.canUndo());
    for (int32_t col = 1; col <= 3; ++col)
      for (int32_t row = 1; row <= 2; ++row) {
        EXPECT_EQ(t.doc.cellColour(row, col), 0u);
        if (col >= 2) {
          EXPECT_TRUE(t.doc.isOriginal(row, col)) << c.item << " / " << c.op;
        }
      }
  }
}

TEST(Engine, RunsAccumulateAndFailingRowsKeepTextAndColour) {
  LoadedFixture t({{"A", 3, {"1", "5", "10"}}});
  runOn(t, kGreaterText, "4", "+", "1");
  EXPECT_EQ(t.column(2), (std::vector<std::string>{"1", "6", "11"}));
  runOn(t, kLessText, "7", "+", "100");
  EXPECT_EQ(t.column(2), (std::vector<std::string>{"101", "106", "11"}));
  EXPECT_EQ(t.colours(2), (std::vector<uint32_t>{255, 255, 255}));
  t.doc.colourCells(3, 2, 3, 2, 0x123456);
  runOn(t, kLessText, "200", "+", "1");
  EXPECT_EQ(t.column(2), (std::vector<std::string>{"102", "107", "12"}));
  EXPECT_EQ(t.doc.cellColour(3, 2), 255u) << "a qualifying row is highlighted again";
  t.doc.colourCells(3, 2, 3, 2, 0x123456);
  runOn(t, kGreaterText, "200", "+", "1");
  EXPECT_EQ(t.doc.cellColour(3, 2), 0x123456u);
}

TEST(Engine, ReadsTheControlsOnceARun) {
  LoadedFixture t({{"A", 3, numbers(1, 50)}});
  runOn(t, kGreaterText, "10", "*", "2");
  EXPECT_EQ(t.controls.reads, 4);
  EXPECT_EQ(t.cell(11, 2), "22");
}

TEST(Engine, PaneTwoIsTheOnlySourceOfTheRowCount) {
  LoadedFixture t({{"A", 3, numbers(1, 10)}});
  t.display.setStatusPane(2, testing::kRowsPane + "4");
  runOn(t, std::string(kUnconditional), "", "+", "1");
  EXPECT_EQ(t.column(2), (std::vector<std::string>{"2", "3", "4", "5", "5", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(t.display.strips.back().text, kFinished + "4/4  100%");
  // More rows than the sheet has: those rows are passed over.
  LoadedFixture u({{"A", 3, numbers(1, 2)}});
  u.display.setStatusPane(2, testing::kRowsPane + "5");
  runOn(u, std::string(kUnconditional), "", "+", "1");
  EXPECT_EQ(u.column(2), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(u.display.stripTexts(),
            (std::vector<std::string>{kModifying + "0/5  20%", kModifying + "1/5  40%", kFinished + "5/5  40%"}));
}

// The plan works out every result and changes nothing; applied, it writes
// what the run writes. It counts what the modify command asks about and
// checks each result against the field's kind.
TEST(EnginePlan, ChangesNothingAndCountsTextsThatBecomeNumbers) {
  const std::vector<std::string> cells = {"abc", "12", " 7 ", "", "1x", "\xA3\xB3", "\xB5\xB6"};  // ３, 刀
  struct Case {
    std::string op, coef;
    int64_t notNumbers;
  } cases[] = {
      {"+", "1", 3}, {"-", "1", 3}, {"*", "2", 3}, {"/", "2", 3},
      {kFixed, "1", 0},  // 定值 writes the text it is given: nothing is read as a number
  };
  for (const Case& c : cases) {
    LoadedFixture t({{"Name", 1, cells}});
    t.selectField(1);
    t.controls.operation = c.op;
    t.controls.coef = c.coef;
    const ModifyInputs in = readModifyInputs(t.display, t.controls);
    RunPlan plan = planBatchModification(t.doc, modifyRequest(in, t.doc.fieldCount()), FieldKind::Text);
    EXPECT_TRUE(plan.ran);
    EXPECT_EQ(plan.notNumbers, c.notNumbers) << c.op;
    EXPECT_EQ(plan.unstorable, 0);
    EXPECT_EQ(plan.qualifying.size(), cells.size());
    EXPECT_EQ(plan.edit.cells.cells(), cells.size());
    EXPECT_EQ(plan.edit.label, (EditLabel{EditKind::Run, 7}));
    EXPECT_TRUE(t.display.strips.empty());
    for (int32_t r = 1; r <= 7; ++r) {
      EXPECT_TRUE(t.doc.isOriginal(r, 2)) << c.op << " row " << r;
      EXPECT_EQ(t.doc.cellColour(r, 2), 0u);
    }

    // Applied: the same cells, colours and strips as a run in one go.
    LoadedFixture u({{"Name", 1, cells}});
    runOn(u, std::string(kUnconditional), "", c.op, c.coef);
    RunReport r = applyBatchModification(t.doc, &t.history, t.display, std::move(plan));
    EXPECT_EQ(r.changed, 7);
    EXPECT_EQ(t.history.undoDepth(), 1u);
    EXPECT_EQ(t.column(2), u.column(2)) << c.op;
    EXPECT_EQ(t.colours(2), u.colours(2));
    EXPECT_EQ(t.display.stripTexts(), u.display.stripTexts());
  }
}

// A run over listed records (the rows a filter lets through) visits those
// alone, the condition still deciding among them; the strip counts R as
// the list's length and r as each record's place in it, whatever pane 2
// says.
TEST(EnginePlan, AListedRunVisitsItsRecordsAndCountsThemOnTheStrip) {
  struct Case {
    std::vector<RecordIndex> records;
    std::string cond, value;
    std::vector<std::string> column;
    std::vector<std::string> strips;
    std::vector<int32_t> current;  // each strip's r, the closing one included
  } cases[] = {
      {{2, 3, 5, 6}, kGreaterText, "2.5", {"1", "2", "13", "4", "15", "16"},
       {kModifying + "1/4  50%", kModifying + "2/4  75%", kModifying + "3/4  100%", kFinished + "4/4  100%"},
       {2, 3, 4, 5}},
      {{4}, std::string(kUnconditional), "", {"1", "2", "3", "14", "5", "6"},
       {kModifying + "0/1  100%", kFinished + "1/1  100%"}, {1, 2}},
      {{1, 2}, kGreaterText, "5", {"1", "2", "3", "4", "5", "6"}, {kFinished + "2/2  0%"}, {3}},
      {{}, std::string(kUnconditional), "", {"1", "2", "3", "4", "5", "6"}, {kFinished + "0/0  0%"}, {1}},
  };
  for (const Case& c : cases) {
    LoadedFixture t({{"N", 3, numbers(1, 6)}});
    t.selectField(1);
    t.controls.condition = c.cond;
    t.controls.value = c.value;
    t.controls.coef = "10";
    std::optional<ModifyRequest> q = modifyRequest(readModifyInputs(t.display, t.controls), t.doc.fieldCount());
    ASSERT_TRUE(q);
    ASSERT_EQ(q->rows, 6);
    q->records = c.records;
    RunPlan plan = planBatchModification(t.doc, q, FieldKind::Integer);
    RunReport r = applyBatchModification(t.doc, &t.history, t.display, std::move(plan));
    const std::string what = std::to_string(c.records.size()) + " listed";
    EXPECT_TRUE(r.ran) << what;
    EXPECT_EQ(r.rows, static_cast<int32_t>(c.records.size())) << what;
    EXPECT_EQ(t.column(2), c.column) << what;
    for (int32_t row = 1; row <= 6; ++row)
      EXPECT_EQ(t.doc.cellColour(row, 2), t.cell(row, 2) == std::to_string(row) ? 0u : 255u) << what << " " << row;
    EXPECT_EQ(t.display.stripTexts(), c.strips) << what;
    std::vector<int32_t> current;
    for (const auto& s : t.display.strips) {
      current.push_back(s.current);
      EXPECT_EQ(s.total, static_cast<int32_t>(c.records.size()));
    }
    EXPECT_EQ(current, c.current) << what;
    EXPECT_EQ(t.history.undoDepth(), r.changed > 0 ? 1u : 0u) << what;
  }
}

TEST(EnginePlan, ResultsTheFieldCannotHold) {
  const std::string big(kMaxTextBytes + 1, 'x');
  struct Case {
    Field field;
    std::string cond, value, op, coef;
    FieldKind kind;
    int64_t unstorable;
    int32_t firstRow;
    ValueProblem problem;
  } cases[] = {
      // An integer field times 100000: beyond 32 bits, except the row that
      // fails the condition and the small one.
      {{"Int", 3, {"1", "30000", "-30000", "5", "40000"}}, kGreaterText, "1", "*", "100000", FieldKind::Integer,
       2, 2, ValueProblem::OutOfInt32},
      {{"Int", 3, {"21474", "21475"}}, std::string(kUnconditional), "", "*", "100000", FieldKind::Integer,
       1, 2, ValueProblem::OutOfInt32},
      {{"Int", 3, {"-2147483648"}}, std::string(kUnconditional), "", "-", "0.9", FieldKind::Integer,
       0, 0, ValueProblem::None},  // -2147483648.9 truncates into the range
      {{"Int", 3, {"-2147483648"}}, std::string(kUnconditional), "", "-", "1", FieldKind::Integer,
       1, 1, ValueProblem::OutOfInt32},
      {{"Int", 3, {"5", "1"}}, std::string(kUnconditional), "", "*", "1e300", FieldKind::Integer,
       2, 1, ValueProblem::OutOfInt32},
      {{"Int", 3, {"5"}}, std::string(kUnconditional), "", "*", "1e999", FieldKind::Integer,
       1, 1, ValueProblem::NotFiniteInInteger},
      // "/" keeps the low 32 bits, which always fit.
      {{"Int", 3, {"2000000000"}}, std::string(kUnconditional), "", "/", "0.2", FieldKind::Integer,
       0, 0, ValueProblem::None},
      {{"Int", 3, {"1"}}, std::string(kUnconditional), "", kFixed, "3e9", FieldKind::Integer,
       1, 1, ValueProblem::OutOfInt32},
      // A single field: a finite number beyond the largest single is refused;
      // an infinite one shows and saves as infinity.
      {{"Rate", 5, {"3e38", "1"}}, std::string(kUnconditional), "", "*", "10", FieldKind::Real,
       1, 1, ValueProblem::BeyondSingle},
      {{"Rate", 5, {"3e38"}}, std::string(kUnconditional), "", "*", "1e300", FieldKind::Real,
       0, 0, ValueProblem::None},
      {{"Rate", 5, {"3e38"}}, std::string(kUnconditional), "", "+", "1", FieldKind::Real,
       0, 0, ValueProblem::None},
      // A text field: only a 定值 text can be too long; every row counts.
      {{"Name", 1, {"a", "b", "c"}}, kNotEqualText, "5", kFixed, big, FieldKind::Text,
       3, 1, ValueProblem::TextTooLong},
      {{"Name", 1, {"a"}}, std::string(kUnconditional), "", kFixed, big.substr(1), FieldKind::Text,
       0, 0, ValueProblem::None},
      // Without a kind nothing is checked.
      {{"Int", 3, {"30000"}}, std::string(kUnconditional), "", "*", "100000", FieldKind::None,
       0, 0, ValueProblem::None},
  };
  for (const Case& c : cases) {
    LoadedFixture t({c.field});
    t.selectField(1);
    t.controls.condition = c.cond;
    t.controls.value = c.value;
    t.controls.operation = c.op;
    t.controls.coef = c.coef;
    const std::string what = c.field.texts[0] + " " + c.op + " " + c.coef.substr(0, 20);
    const RunPlan plan =
        planBatchModification(t.doc, modifyRequest(readModifyInputs(t.display, t.controls), t.doc.fieldCount()), c.kind);
    EXPECT_EQ(plan.unstorable, c.unstorable) << what;
    EXPECT_EQ(plan.firstUnstorableRow, c.firstRow) << what;
    EXPECT_EQ(plan.firstProblem, c.problem) << what;
    if (c.unstorable > 0) {
      EXPECT_EQ(checkStorable(c.kind, plan.firstUnstorableText), c.problem) << what;
    }
  }
}

}  // namespace
}  // namespace dnt
