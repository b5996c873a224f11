/*
 * Turns a view's filter operators, conditions and sort directions into the words the window shows;
 * operator texts stay GBK, while condition lines and sort names come out UTF-8.
 */
#include "app/view_words.h"

#include "modify/engine.h"
#include "platform/gbk.h"

namespace dnt {

std::string_view filterOpText(FilterOp op) {
  switch (op) {
    case FilterOp::Equal: return kEqual;
    case FilterOp::Greater: return kGreater;
    case FilterOp::Less: return kLess;
    case FilterOp::NotEqual: return kNotEqual;
    case FilterOp::Contains: return kContains;
  }
  // Reached only by a value outside the five operators, which gets an empty text.
  return {};
}

std::string filterConditionText(std::string_view gbkFieldName, const FilterCondition& condition) {
  std::string s = gbkToUtf8(gbkFieldName);
  // The operator constant is GBK, so it is converted like the name and value.
  s.append(" ").append(gbkToUtf8(filterOpText(condition.op))).append(" ");
  return s.append(condition.value.empty() ? std::string("“”") : gbkToUtf8(condition.value));
}

std::string_view sortText(SortDirection direction) {
  switch (direction) {
    case SortDirection::Ascending: return "升序排序";
    case SortDirection::Descending: return "降序排序";
    case SortDirection::FileOrder: break;
  }
  return {};
}

}  // namespace dnt
