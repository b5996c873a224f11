/*
 * Turns an edit's label into the words the user reads, with every count grouped by thousands.
 */
#include "app/edit_texts.h"

namespace dnt {

// A comma goes before each digit whose count of following digits is a multiple of three. For
// 1234567 (seven digits) that puts commas before indexes 1 and 4.
std::string groupedNumber(int64_t n) {
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out = n < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string editLabelText(const EditLabel& label) {
  const std::string n = groupedNumber(label.count);
  switch (label.kind) {
    case EditKind::Run: return "批量修改 " + n + " 个单元格";
    case EditKind::CellEdit: return "编辑 " + n + " 个单元格";
    case EditKind::Paste: return "粘贴 " + n + " 个单元格";
    // An import always names its cells, and names added or deleted records only when there are
    // some, joined by 、.
    case EditKind::Import: {
      std::string s = "导入 " + n + " 个单元格";
      if (label.added > 0) s += "、新增 " + groupedNumber(label.added) + " 条记录";
      if (label.deleted > 0) s += "、删除 " + groupedNumber(label.deleted) + " 条记录";
      return s;
    }
    case EditKind::Clear: return "清除 " + n + " 个单元格";
    case EditKind::Insert: return "插入 " + n + " 条记录";
    case EditKind::Duplicate: return "创建 " + n + " 条记录的副本";
    case EditKind::Delete: return "删除 " + n + " 条记录";
  }
  return {};
}

std::string undoneText(const EditLabel& label) { return "已撤销：" + editLabelText(label); }
std::string redoneText(const EditLabel& label) { return "已重做：" + editLabelText(label); }

}  // namespace dnt
