// The batch modification engine: one modification run over one field of a
// table. For every record whose cell passes the condition it writes the
// operation's result, gives the cell the highlight and redraws the
// modification strip; then it draws the closing text.
//
// A run takes a typed request (the field, R, the condition and its value,
// the operation and its coefficient). It is made in two passes: a plan that
// works out every result without changing anything (so a caller can refuse
// results the field cannot hold, or ask before texts become numbers), then
// the application of the plan's edit, which writes, highlights and records
// the undo step as every edit does, the strip drawn as each cell is written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modify/modify_controls.h"
#include "sheet/display.h"
#include "sheet/value_check.h"
#include "table/document.h"
#include "table/edit.h"
#include "table/edit_application.h"
#include "table/history.h"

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

// The field list item's marker before the field's sheet column: "  列号：".
inline constexpr std::string_view kFieldItemMarker = "  \xC1\xD0\xBA\xC5\xA3\xBA";

// What one run reads from the window. readModifyInputs takes it in one go.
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

// One run, typed.
struct ModifyRequest {
  FieldIndex field;  // the target field
  int32_t rows = 0;  // R: the pass visits records 1..R (those the table has)
  Condition condition = Condition::Unconditional;
  std::string conditionValue;  // GBK; not read by the unconditional pass
  Operation operation = Operation::Add;
  std::string coefficient;  // GBK
  // A run over the rows a filter lets through: the pass visits these
  // records (ascending) instead, R being their count and r each one's place
  // among them.
  std::optional<std::vector<RecordIndex>> records;
};

// The request the window's inputs make, read as the run always read them:
// the target column by targetColumn from the selected field list item, R
// from pane 2 by rowCountFromPane. nullopt when the inputs select no pass: a
// column holding no field of the table, an operation or condition the boxes
// do not hold, or "无条件" with a condition value; such a run ends at once.
std::optional<ModifyRequest> modifyRequest(const ModifyInputs& in, int32_t fieldCount);

struct RunReport {
  // A pass ran to its closing text. False when the run ended at once (no
  // request); then nothing was written or drawn.
  bool ran = false;
  int32_t column = 0;   // the target field's sheet column
  int32_t rows = 0;     // R as requested
  int64_t changed = 0;  // qualifying rows, each rewritten and highlighted
};

// A run worked out before anything changes: which records qualify and the
// edit that writes what each receives, and what a careful caller may want to
// know first. Making the plan reads the table and changes nothing; applying
// it writes, highlights and draws exactly what the run would.
struct RunPlan {
  bool ran = false;  // a pass would run (see RunReport::ran)
  int32_t column = 0;
  int32_t rows = 0;                     // R
  std::vector<RecordIndex> qualifying;  // ascending
  // Each qualifying record's r on the strip, when the run visits listed
  // records; empty when r is the record itself.
  std::vector<int32_t> places;
  // The run's edit: the results of "+", "-", "*", "/" by record, or the
  // one text "定值" writes into every qualifying cell.
  Edit edit;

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
// checked. No request: a plan that does not run.
RunPlan planBatchModification(const TableDocument& doc, const std::optional<ModifyRequest>& request,
                              FieldKind kind);
// Applies the plan's edit to the table it was made from (unchanged since),
// drawing the modification strip as each cell is written, then the closing
// text. With a history the run becomes its newest step; the listener hears
// of it once.
RunReport applyBatchModification(TableDocument& doc, History* history, Display& display, RunPlan plan,
                                 EditListener* listener = nullptr);

// Plans without checks and applies at once: the run with the engine's own
// rules, where a non-number reads as 0.
RunReport runBatchModification(TableDocument& doc, Display& display, const ModifyInputs& in,
                               History* history = nullptr);
// Reads the inputs from the window first.
RunReport runBatchModification(TableDocument& doc, Display& display, const ModifyControls& controls,
                               History* history = nullptr);

}  // namespace dnt
