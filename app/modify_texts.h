// The words of the modify command (UTF-8): its warnings, their common title
// "警告！" and the question before texts become numbers. The window and the
// command-line tool show the same sentences.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modify/modify_controls.h"

namespace dnt {

inline constexpr std::string_view kWarningTitle = "警告！";
// K_修改's warning when a condition value stands under "无条件" or no field
// is chosen; 测试用按钮 words it its own way.
inline constexpr std::string_view kModifyInputWarning =
    "请检查以下项目：\r\n\r\n1、无条件状态下 【条件数据框】 是否有数据\r\n\r\n2、欲修改的【字段组合框】中是否选择了对应列";
inline constexpr std::string_view kTestInputWarning =
    "请检察以下项目：\r\n\r\n1、无条件状态下 【条件数据框】 是否有数据\r\n\r\n2、欲修改的【字段组合框】中是否选择了对应列";

std::string modifyWarningText(const ModifyWarning& warning);

// "n 个单元格不是数字，运算后将变成数字。继续吗？"
std::string notNumbersQuestion(int64_t n);

// The question K_修改 asks while a filter is on, n of m records shown, and
// its answers in order: the filtered records, all m, cancel.
inline constexpr std::string_view kFilteredRunTitle = "筛选中";
std::string filteredRunQuestion(int32_t shown, int32_t records);
std::vector<std::string> filteredRunAnswers(int32_t records);

}  // namespace dnt
