// The words the window uses for a view's filters and sort: the operators as
// the filter dialog offers them (GBK, as the conditions' own constants), a
// condition as one line ("_Price 大于 3000") for the header of the column
// it filters, and a sort's direction as the header menu names it (UTF-8,
// like every sentence the window shows).
#pragma once

#include <string>
#include <string_view>

#include "view/filter_set.h"
#include "view/sort_order.h"

namespace dnt {

// 等于, 大于, 小于, 不等于 or 包含 (GBK).
std::string_view filterOpText(FilterOp op);

// The field's name, the operator and the value, a space between each
// (UTF-8; the name and the value are the table's GBK). An empty value shows
// as “” so that the line does not end in nothing.
std::string filterConditionText(std::string_view gbkFieldName, const FilterCondition& condition);

// 升序排序 or 降序排序 (UTF-8); empty in file order.
std::string_view sortText(SortDirection direction);

}  // namespace dnt
