/*
 * Keeps a view's filter conditions, one per column, and turns them into a Test that checks a
 * record against all of them. set accepts only the operators filterOpsFor offers for the column's
 * kind. test() reads number values and builds text matchers once, so accepts does no setup per
 * record. A Test is a snapshot: changes made to the FilterSet afterwards need a new test().
 */
#include "view/filter_set.h"

#include <algorithm>

#include "modify/engine.h"
#include "sheet/value_rules.h"

namespace dnt {

namespace {

Condition engineCondition(FilterOp op) {
  switch (op) {
    case FilterOp::Equal: return Condition::Equal;
    case FilterOp::Greater: return Condition::Greater;
    case FilterOp::Less: return Condition::Less;
    case FilterOp::NotEqual: return Condition::NotEqual;
    // Contains never reaches here: set refuses it for number kinds, and only number parts call
    // this mapping.
    case FilterOp::Contains: break;
  }
  return Condition::Unconditional;
}

}  // namespace

bool isNumberKind(FieldKind kind) {
  return kind == FieldKind::RowId || kind == FieldKind::Integer || kind == FieldKind::Real;
}

std::optional<FilterOp> filterOpOf(std::string_view gbk) {
  if (gbk == kEqual) return FilterOp::Equal;
  if (gbk == kGreater) return FilterOp::Greater;
  if (gbk == kLess) return FilterOp::Less;
  if (gbk == kNotEqual) return FilterOp::NotEqual;
  if (gbk == kContains) return FilterOp::Contains;
  return std::nullopt;
}

std::vector<FilterOp> filterOpsFor(FieldKind kind) {
  // Number kinds get comparisons; text kinds get equality and containment.
  if (isNumberKind(kind)) return {FilterOp::Equal, FilterOp::Greater, FilterOp::Less, FilterOp::NotEqual};
  return {FilterOp::Equal, FilterOp::NotEqual, FilterOp::Contains};
}

bool FilterSet::set(int32_t col, FieldKind kind, FilterCondition condition) {
  // Columns below 1 hold no body cells.
  if (col < 1) return false;
  const std::vector<FilterOp> ops = filterOpsFor(kind);
  if (std::find(ops.begin(), ops.end(), condition.op) == ops.end()) return false;
  // Any earlier condition on the column is replaced, so each column has at most one.
  conditions_[col] = Entry{kind, std::move(condition)};
  return true;
}

const FilterCondition* FilterSet::condition(int32_t col) const {
  auto it = conditions_.find(col);
  return it == conditions_.end() ? nullptr : &it->second.condition;
}

std::vector<int32_t> FilterSet::columns() const {
  std::vector<int32_t> out;
  for (const auto& [col, entry] : conditions_) out.push_back(col);
  return out;
}

FilterSet::Test FilterSet::test() const {
  Test t;
  for (const auto& [col, entry] : conditions_) {
    const FilterCondition& c = entry.condition;
    const bool number = isNumberKind(entry.kind);
    // Number columns read their value once here; text columns leave 0.0 and use the matcher
    // instead.
    t.parts_.push_back(Test::Part{col, number, c.op, number ? readNumber(c.value) : 0.0,
                                  TextMatcher(c.value, c.op != FilterOp::Contains, TextMatcher::Case::Exact)});
  }
  return t;
}

bool FilterSet::Test::accepts(const TableCells& cells, int32_t record, std::string& scratch) const {
  for (const Part& p : parts_) {
    if (p.number) {
      // One failing column rejects the record, since every condition must hold.
      if (!conditionHolds(engineCondition(p.op), cells.number(record, p.col, scratch), p.value)) return false;
    } else {
      const bool found = p.matcher.matches(cells.text(record, p.col, scratch));
      // For NotEqual a match rejects the record; for Equal and Contains a miss does.
      if (found == (p.op == FilterOp::NotEqual)) return false;
    }
  }
  return true;
}

}  // namespace dnt
