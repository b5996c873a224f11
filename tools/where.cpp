/*
 * Turns each --where argument into one filter of a FilterSet, checking it as the filter dialog
 * would: the field found by its heading in row 0, the operator word checked against the words that
 * kind of field takes, and a whole number required for number fields. Arguments are handled in
 * order, and the first one that fails stops the loop with its message; filters set before it stay
 * set in filters. An empty returned string means every argument became a filter.
 */
#include "tools/where.h"

#include <algorithm>

#include "app/view_words.h"
#include "platform/gbk.h"
#include "sheet/value_check.h"

namespace dnt::tool {

namespace {

// The first column whose heading is name (GBK); 0 when none.
int32_t columnNamed(const TableDocument& doc, std::string_view name) {
  std::string heading;
  for (int32_t c = kRowIdColumn; c < doc.columnCount(); ++c)
    if (doc.getCell(0, c, heading) && heading == name) return c;
  return 0;
}

// The words a field of this kind takes, as the dialog lists them.
std::string wordsFor(FieldKind kind) {
  std::string out;
  const std::vector<FilterOp> ops = filterOpsFor(kind);
  for (size_t i = 0; i < ops.size(); ++i) {
    // Joins the words as a list, e.g. three operators give "A, B or C" and two give "A or B".
    if (i > 0) out += i + 1 == ops.size() ? " or " : ", ";
    out += gbkToUtf8(filterOpText(ops[i]));
  }
  return out;
}

}  // namespace

std::string whereFilters(const TableDocument& doc, const std::vector<WhereArgument>& where, FilterSet& filters) {
  for (const WhereArgument& w : where) {
    std::string name, word, value;
    const int32_t col = utf8ToGbk(w.field, name) ? columnNamed(doc, name) : 0;
    if (col == 0) return "--where: no field named " + w.field;
    const FieldKind kind = doc.columnKind(col);
    if (kind == FieldKind::None) return "--where: " + w.field + " has a type no filter compares";
    const char* what = isNumberKind(kind) ? "a number field" : "a text field";
    if (!utf8ToGbk(w.op, word) || !filterOpOf(word))
      return "--where: unknown operator " + w.op + " (" + w.field + " is " + what + ": " + wordsFor(kind) + ")";
    // filterOpOf was already checked above, so the fallback is never taken.
    const FilterOp op = filterOpOf(word).value_or(FilterOp::Equal);
    const std::vector<FilterOp> fit = filterOpsFor(kind);
    if (std::find(fit.begin(), fit.end(), op) == fit.end())
      return "--where: " + w.op + " does not fit " + w.field + ", " + what + " (" + wordsFor(kind) + ")";
    if (!utf8ToGbk(w.value, value))
      return "--where: the value for " + w.field + " holds a character that GBK cannot represent";
    if (isNumberKind(kind) && !isWholeNumber(value))
      return "--where: " + w.field + " compares numbers, and " + w.value + " is not one";
    // A field may carry one condition only, so a second --where on the same column is refused, not
    // merged.
    if (filters.condition(col)) return "--where names " + w.field + " twice (one condition a field, as in the window)";
    filters.set(col, kind, FilterCondition{op, std::move(value)});
  }
  return {};
}

}  // namespace dnt::tool
