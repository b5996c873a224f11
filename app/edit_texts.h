// The names of edits as the user reads them (UTF-8): "粘贴 1,200 个单元格",
// "删除 3 条记录", and the notes after an undo or a redo ("已撤销：…",
// "已重做：…").
#pragma once

#include <cstdint>
#include <string>

#include "table/edit.h"

namespace dnt {

// 1234567 as "1,234,567".
std::string groupedNumber(int64_t n);
std::string editLabelText(const EditLabel& label);
std::string undoneText(const EditLabel& label);
std::string redoneText(const EditLabel& label);

}  // namespace dnt
