#include "modify/commands.h"

#include "platform/gbk.h"
#include "sheet/value_rules.h"

namespace dnt {

const char kWarningTitle[] = "\xBE\xAF\xB8\xE6\xA3\xA1";  // 警告！

// 请检查以下项目：\r\n\r\n1、无条件状态下 【条件数据框】 是否有数据\r\n\r\n2、欲修改的【字段组合框】中是否选择了对应列
const char kModifyInputWarning[] =
    "\xC7\xEB\xBC\xEC\xB2\xE9\xD2\xD4\xCF\xC2\xCF\xEE\xC4\xBF\xA3\xBA\r\n\r\n1\xA1\xA2\xCE\xDE\xCC\xF5"
    "\xBC\xFE\xD7\xB4\xCC\xAC\xCF\xC2 \xA1\xBE\xCC\xF5\xBC\xFE\xCA\xFD\xBE\xDD\xBF\xF2\xA1\xBF \xCA\xC7"
    "\xB7\xF1\xD3\xD0\xCA\xFD\xBE\xDD\r\n\r\n2\xA1\xA2\xD3\xFB\xD0\xDE\xB8\xC4\xB5\xC4\xA1\xBE\xD7\xD6"
    "\xB6\xCE\xD7\xE9\xBA\xCF\xBF\xF2\xA1\xBF\xD6\xD0\xCA\xC7\xB7\xF1\xD1\xA1\xD4\xF1\xC1\xCB\xB6\xD4"
    "\xD3\xA6\xC1\xD0";
// 请检察以下项目：\r\n\r\n1、无条件状态下 【条件数据框】 是否有数据\r\n\r\n2、欲修改的【字段组合框】中是否选择了对应列
const char kTestInputWarning[] =
    "\xC7\xEB\xBC\xEC\xB2\xEC\xD2\xD4\xCF\xC2\xCF\xEE\xC4\xBF\xA3\xBA\r\n\r\n1\xA1\xA2\xCE\xDE\xCC\xF5"
    "\xBC\xFE\xD7\xB4\xCC\xAC\xCF\xC2 \xA1\xBE\xCC\xF5\xBC\xFE\xCA\xFD\xBE\xDD\xBF\xF2\xA1\xBF \xCA\xC7"
    "\xB7\xF1\xD3\xD0\xCA\xFD\xBE\xDD\r\n\r\n2\xA1\xA2\xD3\xFB\xD0\xDE\xB8\xC4\xB5\xC4\xA1\xBE\xD7\xD6"
    "\xB6\xCE\xD7\xE9\xBA\xCF\xBF\xF2\xA1\xBF\xD6\xD0\xCA\xC7\xB7\xF1\xD1\xA1\xD4\xF1\xC1\xCB\xB6\xD4"
    "\xD3\xA6\xC1\xD0";
// 【运算系数】中没有数字：加、减、乘、除需要一个数字作为系数。\r\n\r\n本次没有修改任何数据。
const char kNoCoefficientWarning[] =
    "\xA1\xBE\xD4\xCB\xCB\xE3\xCF\xB5\xCA\xFD\xA1\xBF\xD6\xD0\xC3\xBB\xD3\xD0\xCA\xFD\xD7\xD6\xA3\xBA"
    "\xBC\xD3\xA1\xA2\xBC\xF5\xA1\xA2\xB3\xCB\xA1\xA2\xB3\xFD\xD0\xE8\xD2\xAA\xD2\xBB\xB8\xF6\xCA\xFD"
    "\xD7\xD6\xD7\xF7\xCE\xAA\xCF\xB5\xCA\xFD\xA1\xA3\r\n\r\n\xB1\xBE\xB4\xCE\xC3\xBB\xD3\xD0\xD0\xDE"
    "\xB8\xC4\xC8\xCE\xBA\xCE\xCA\xFD\xBE\xDD\xA1\xA3";
// 除数不能为 0：请在【运算系数】中填写一个不为 0 的数字。\r\n\r\n本次没有修改任何数据。
const char kZeroDivisorWarning[] =
    "\xB3\xFD\xCA\xFD\xB2\xBB\xC4\xDC\xCE\xAA 0\xA3\xBA\xC7\xEB\xD4\xDA\xA1\xBE\xD4\xCB\xCB\xE3\xCF\xB5"
    "\xCA\xFD\xA1\xBF\xD6\xD0\xCC\xEE\xD0\xB4\xD2\xBB\xB8\xF6\xB2\xBB\xCE\xAA 0 \xB5\xC4\xCA\xFD\xD7\xD6"
    "\xA1\xA3\r\n\r\n\xB1\xBE\xB4\xCE\xC3\xBB\xD3\xD0\xD0\xDE\xB8\xC4\xC8\xCE\xBA\xCE\xCA\xFD\xBE\xDD"
    "\xA1\xA3";
// 所选字段是数值字段，定值必须是数字：请在【运算系数】中填写一个数字。\r\n\r\n本次没有修改任何数据。
const char kFixedNotNumberWarning[] =
    "\xCB\xF9\xD1\xA1\xD7\xD6\xB6\xCE\xCA\xC7\xCA\xFD\xD6\xB5\xD7\xD6\xB6\xCE\xA3\xAC\xB6\xA8\xD6\xB5"
    "\xB1\xD8\xD0\xEB\xCA\xC7\xCA\xFD\xD7\xD6\xA3\xBA\xC7\xEB\xD4\xDA\xA1\xBE\xD4\xCB\xCB\xE3\xCF\xB5"
    "\xCA\xFD\xA1\xBF\xD6\xD0\xCC\xEE\xD0\xB4\xD2\xBB\xB8\xF6\xCA\xFD\xD7\xD6\xA1\xA3\r\n\r\n\xB1\xBE"
    "\xB4\xCE\xC3\xBB\xD3\xD0\xD0\xDE\xB8\xC4\xC8\xCE\xBA\xCE\xCA\xFD\xBE\xDD\xA1\xA3";
// 所选字段的类型无法识别（类型代码不在 1 到 5 之间），保存时不会写出它的数据，因此不能修改。\r\n\r\n本次没有修改任何数据。
const char kUnknownFieldTypeWarning[] =
    "\xCB\xF9\xD1\xA1\xD7\xD6\xB6\xCE\xB5\xC4\xC0\xE0\xD0\xCD\xCE\xDE\xB7\xA8\xCA\xB6\xB1\xF0\xA3\xA8"
    "\xC0\xE0\xD0\xCD\xB4\xFA\xC2\xEB\xB2\xBB\xD4\xDA 1 \xB5\xBD 5 \xD6\xAE\xBC\xE4\xA3\xA9\xA3\xAC\xB1"
    "\xA3\xB4\xE6\xCA\xB1\xB2\xBB\xBB\xE1\xD0\xB4\xB3\xF6\xCB\xFC\xB5\xC4\xCA\xFD\xBE\xDD\xA3\xAC\xD2"
    "\xF2\xB4\xCB\xB2\xBB\xC4\xDC\xD0\xDE\xB8\xC4\xA1\xA3\r\n\r\n\xB1\xBE\xB4\xCE\xC3\xBB\xD3\xD0\xD0"
    "\xDE\xB8\xC4\xC8\xCE\xBA\xCE\xCA\xFD\xBE\xDD\xA1\xA3";

// 【条件数据框】或【运算系数】中有 GBK 编码无法表示的字符，请换用其他字符。\r\n\r\n本次没有修改任何数据。
const char kInputNotGbkWarning[] =
    "\xA1\xBE\xCC\xF5\xBC\xFE\xCA\xFD\xBE\xDD\xBF\xF2\xA1\xBF\xBB\xF2\xA1\xBE\xD4\xCB\xCB\xE3"
    "\xCF\xB5\xCA\xFD\xA1\xBF\xD6\xD0\xD3\xD0 GBK \xB1\xE0\xC2\xEB\xCE\xDE\xB7\xA8\xB1\xED\xCA"
    "\xBE\xB5\xC4\xD7\xD6\xB7\xFB\xA3\xAC\xC7\xEB\xBB\xBB\xD3\xC3\xC6\xE4\xCB\xFB\xD7\xD6\xB7"
    "\xFB\xA1\xA3\r\n\r\n\xB1\xBE\xB4\xCE\xC3\xBB\xD3\xD0\xD0\xDE\xB8\xC4\xC8\xCE\xBA\xCE"
    "\xCA\xFD\xBE\xDD\xA1\xA3";

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The warning for inputs that would run but write nonsense: a typo in the
// coefficient must not wipe a column. Null when the inputs are sound.
const char* typoWarning(const ModifyInputs& in, const Sheet& sheet, const TableState& state) {
  const int32_t col = targetColumn(in.fieldItem);
  uint8_t type = 0;
  const bool known = col >= 2 && col <= sheet.columnCount() - 1 &&
                     static_cast<size_t>(col - 2) < state.columnTypes.size();
  if (known) {
    type = state.columnTypes[col - 2];
    if (type < 1 || type > 5) return kUnknownFieldTypeWarning;
  }
  const std::optional<Operation> op = operationOf(in.operation);
  if (!op) return nullptr;  // the engine ends such a run at once
  if (*op == Operation::FixedValue) {
    const bool numeric = known && type >= 2;
    return numeric && !holdsNumber(in.coefficient) ? kFixedNotNumberWarning : nullptr;
  }
  if (!holdsNumber(in.coefficient)) return kNoCoefficientWarning;
  if (*op == Operation::Divide && readNumber(in.coefficient) == 0) return kZeroDivisorWarning;
  return nullptr;
}

// The refusal of a run whose results the field cannot hold (GBK).
std::string unstorableWarning(const RunPlan& plan, const Sheet& sheet) {
  std::string rowId;
  sheet.getCell(plan.firstUnstorableRow, 1, rowId);
  return utf8ToGbkLossy("共有 " + std::to_string(plan.unstorable) +
                        " 个单元格的运算结果无法保存到表格文件，第一个在第 " +
                        std::to_string(plan.firstUnstorableRow) + " 行（_RowID " +
                        quotedForMessage(rowId) + "）：它" +
                        describeValueProblem(plan.firstProblem, plan.firstUnstorableText) +
                        "。\r\n\r\n本次没有修改任何数据。");
}

}  // namespace

std::string notNumbersQuestion(int64_t n) {
  return utf8ToGbkLossy(std::to_string(n) + " 个单元格不是数字，运算后将变成数字。继续吗？");
}

bool holdsNumber(std::string_view gbk) {
  const std::string t = fullWidthFold(gbk);
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || (t[i] >= '\t' && t[i] <= '\r'))) ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i < t.size() && isDigit(t[i])) return true;
  return i + 1 < t.size() && t[i] == '.' && isDigit(t[i + 1]);
}

CommandResult runModifyCommand(ModifyButton button, Sheet& sheet, const TableState& state,
                               Display& display, ModifyControls& controls, bool recordUndo) {
  CommandResult result;
  const ModifyInputs in = readModifyInputs(display, controls);
  const char* warning = nullptr;
  if ((in.condition == kUnconditional && !in.conditionValue.empty()) || in.fieldItem.empty())
    warning = button == ModifyButton::Modify ? kModifyInputWarning : kTestInputWarning;
  else
    warning = typoWarning(in, sheet, state);
  auto warn = [&](std::string text) {
    controls.warn(text, kWarningTitle);
    result.outcome = CommandResult::Outcome::Warned;
    result.warning = std::move(text);
    return result;
  };
  if (warning) return warn(warning);
  if (conditionOf(in.condition)) {
    const FieldKind kind = fieldKindOfColumn(state.columnTypes, targetColumn(in.fieldItem));
    RunPlan plan = planBatchModification(sheet, in, kind, recordUndo);
    if (plan.unstorable > 0) return warn(unstorableWarning(plan, sheet));
    if (plan.notNumbers > 0 && !controls.confirm(notNumbersQuestion(plan.notNumbers), kWarningTitle)) {
      result.outcome = CommandResult::Outcome::Declined;
      return result;
    }
    if (button == ModifyButton::Modify) controls.setFileListEnabled(false);
    result.run = applyBatchModification(sheet, display, std::move(plan));
    if (result.run.ran) result.outcome = CommandResult::Outcome::Ran;
  }
  controls.setFileListEnabled(true);
  return result;
}

}  // namespace dnt
