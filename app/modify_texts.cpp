/*
 * Produces the modify command's UTF-8 messages: a text for each warning kind, and the question and
 * answers shown before a run while a filter is on. Every warning kind except Inputs ends by saying
 * that no data was changed.
 */
#include "app/modify_texts.h"

#include "sheet/value_check.h"

namespace dnt {

std::string modifyWarningText(const ModifyWarning& w) {
  using Kind = ModifyWarning::Kind;
  switch (w.kind) {
    case Kind::Inputs:
      // Only this kind depends on which button was clicked.
      return std::string(w.button == ModifyButton::Modify ? kModifyInputWarning : kTestInputWarning);
    case Kind::NoCoefficient:
      return "【运算系数】中没有数字：加、减、乘、除需要一个数字作为系数。\r\n\r\n本次没有修改任何数据。";
    case Kind::ZeroDivisor: return "除数不能为 0：请在【运算系数】中填写一个不为 0 的数字。\r\n\r\n本次没有修改任何数据。";
    case Kind::FixedNotNumber:
      return "所选字段是数值字段，定值必须是数字：请在【运算系数】中填写一个数字。\r\n\r\n本次没有修改任何数据。";
    case Kind::UnknownFieldType:
      return "所选字段的类型无法识别（类型代码不在 1 到 5 之间），保存时不会写出它的数据，因此不能修改。\r\n\r\n"
             "本次没有修改任何数据。";
    case Kind::InputNotGbk:
      return "【条件数据框】或【运算系数】中有 GBK 编码无法表示的字符，请换用其他字符。\r\n\r\n本次没有修改任何数据。";
    case Kind::Unstorable:
      // Reports the total count of unstorable cells, then the first such cell's row, its quoted
      // _RowID and describeValueProblem's phrase for the result text.
      return "共有 " + std::to_string(w.count) + " 个单元格的运算结果无法保存到表格文件，第一个在第 " +
             std::to_string(w.row) + " 行（_RowID " + quotedForMessage(w.rowIdGbk) + "）：它" +
             describeValueProblem(w.problem, w.resultGbk) + "。\r\n\r\n本次没有修改任何数据。";
  }
  // A kind the switch does not name gives an empty message.
  return {};
}

std::string notNumbersQuestion(int64_t n) {
  return std::to_string(n) + " 个单元格不是数字，运算后将变成数字。继续吗？";
}

std::string filteredRunQuestion(int32_t shown, int32_t records) {
  return "表格正在筛选，只显示了 " + std::to_string(shown) + " / 共 " + std::to_string(records) +
         " 行。\r\n\r\n只修改筛选出的记录（先按表格现在的内容重新筛选），还是修改表格的全部 " +
         std::to_string(records) + " 行，包括筛选隐藏的行？";
}

std::vector<std::string> filteredRunAnswers(int32_t records) {
  // The order matters: modifyClicked takes answer 0 as the filtered records, 1 as all records and
  // any other answer as declined.
  return {"只修改筛选出的记录", "修改全部 " + std::to_string(records) + " 行", "取消"};
}

}  // namespace dnt
