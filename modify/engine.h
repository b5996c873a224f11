// The batch modification engine: one modification run over one column of the
// sheet. For every row whose cell passes the condition it writes the
// operation's result, gives the cell the highlight and redraws the
// modification strip; then it draws the closing text.
//
// A run is made in two passes: a plan that works out every result without
// changing anything (so a caller can refuse results the field cannot hold,
// or ask before texts become numbers), then the writing of that plan.
//
// A run takes its target column from the selected field list item, its row
// count from status pane 2 (both as the loader wrote them) and everything else
// from the modification controls, all read once when the run starts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modify/history.h"
#include "modify/modify_controls.h"
#include "sheet/display.h"
#include "sheet/sheet.h"
#include "sheet/value_check.h"

namespace dnt {

// The items of K_条件组合框 and K_运算组合框, GBK.
inline constexpr std::string_view kUnconditional = "\xCE\xDE\xCC\xF5\xBC\xFE";  // 无条件
inline constexpr std::string_view kEqual = "\xB5\xC8\xD3\xDA";                   // 等于
inline constexpr std::string_view kGreater = "\xB4\xF3\xD3\xDA";                 // 大于
inline constexpr std::string_view kLess = "\xD0\xA1\xD3\xDA";                    // 小于
inline constexpr std::string_view kNotEqual = "\xB2\xBB\xB5\xC8\xD3\xDA";        // 不等于
inline constexpr std::string_view kFixedValue = "\xB6\xA8\xD6\xB5";              // 定值

enum class Condition { Unconditional, Equal, Greater, Less, NotEqual };
enum class Operation { Add, Subtract, Multiply, Divide, FixedValue };

// Byte-for-byte matches of the combo boxes' texts; nullopt for anything else.
std::optional<Condition> conditionOf(std::string_view gbk);
std::optional<Operation> operationOf(std::string_view gbk);

inline constexpr uint32_t kHighlight = 255;                // red text
inline constexpr uint32_t kModificationBar = 0x80E000;     // 画板2's bar
inline constexpr double kTolerance = 0.0000001;

// Whether a cell whose number is cellNumber passes cond against the
// condition's number: their difference is compared with kTolerance, so 等于
// takes every value within the tolerance. Views filter by the same test.
bool conditionHolds(Condition cond, double cellNumber, double conditionNumber);

// What one run reads. readModifyInputs takes it from the window in one go.
struct ModifyInputs {
  std::string fieldItem;  // the selected item of K_字段列表; "" when none
  std::string rowsPane;   // pane 2 of 状态条1, "数据量：<R>"
  std::string condition;
  std::string conditionValue;
  std::string operation;  // "" when no item is selected
  std::string coefficient;
};
ModifyInputs readModifyInputs(const Display& display, const ModifyControls& controls);

// The text without the part from the first start marker up to and including
// the first end marker after it; the empty text when there is no start
// marker, and the part before it when no end marker follows. Markers are
// found on GBK character boundaries.
std::string spanRemoval(std::string_view text, std::string_view start, std::string_view end);

// The sheet column a field list item names: the number after the item's last
// "  列号：". 0 when the item has none.
int32_t targetColumn(std::string_view fieldItem);

// R from pane 2: span removal of "数" to "：", number reading, truncation
// toward zero (0 when the value lies outside the 32-bit range).
int32_t rowCountFromPane(std::string_view pane2);

struct RunReport {
  // A pass ran to its closing text. False when the run ended at once: no
  // target column inside 2..F+1, no operation, or "无条件" with a condition
  // value; then nothing was written or drawn.
  bool ran = false;
  int32_t column = 0;
  int32_t rows = 0;     // R as read from pane 2
  int64_t changed = 0;  // qualifying rows, each rewritten and highlighted
  // The previous state of every cell the run changed, when asked for.
  HistoryStep undo;
};

// A run worked out before anything changes: which rows qualify and what each
// of them would receive, and what a careful caller may want to know first.
// Making the plan reads the sheet and changes nothing; applying it writes,
// highlights and draws exactly what the run would.
struct RunPlan {
  bool ran = false;  // a pass would run (see RunReport::ran)
  int32_t column = 0;
  int32_t rows = 0;
  Operation operation = Operation::Add;
  std::vector<int32_t> qualifying;  // rows, ascending
  // The results of "+", "-", "*", "/", back to back in row order, with
  // their lengths (a number's text is at most a few dozen bytes). "定值"
  // writes fixedText into every qualifying row.
  std::string results;
  std::vector<uint8_t> resultLengths;
  std::string fixedText;
  HistoryStep undo;  // when asked for: the state before the run

  // For "+", "-", "*", "/": qualifying cells holding a non-empty text that
  // is not wholly a number, which the run turns into a number.
  int64_t notNumbers = 0;
  // Results the field cannot hold (checkStorable against the field's kind),
  // the first of them by row, and why.
  int64_t unstorable = 0;
  int32_t firstUnstorableRow = 0;
  ValueProblem firstProblem = ValueProblem::None;
  std::string firstUnstorableText;
};

// kind is the target field's kind; with FieldKind::None no result is
// checked. recordUndo fills plan.undo.
RunPlan planBatchModification(const Sheet& sheet, const ModifyInputs& in, FieldKind kind,
                              bool recordUndo = false);
// Writes the plan into the sheet (it must be the sheet the plan was made
// from, unchanged since) with highlights and the modification strip.
RunReport applyBatchModification(Sheet& sheet, Display& display, RunPlan plan);

// Plans without checks and applies at once: the run with the engine's own
// rules, where a non-number reads as 0.
RunReport runBatchModification(Sheet& sheet, Display& display, const ModifyInputs& in,
                               bool recordUndo = false);
// Reads the inputs from the window first.
RunReport runBatchModification(Sheet& sheet, Display& display, const ModifyControls& controls,
                               bool recordUndo = false);

}  // namespace dnt
