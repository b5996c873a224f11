#include "view/sort_order.h"

#include <cmath>
#include <cstring>

#include "sheet/value_rules.h"

namespace dnt {

bool sortsByValue(FieldKind kind) {
  return kind == FieldKind::RowId || kind == FieldKind::Integer || kind == FieldKind::Real;
}

double sortValue(const TableCells& cells, int32_t row, int32_t col, FieldKind kind, std::string& scratch) {
  if (kind != FieldKind::Real) return cells.number(row, col, scratch);
  const TableCells::Cell c = cells.cell(row, col, scratch);
  float f;
  if (c.form == TableCells::Cell::Form::Single) {
    std::memcpy(&f, &c.word, 4);
    return f;
  }
  // A written text: the single saving would store; a finite number beyond
  // the single range counts as infinite.
  uint32_t word = 0;
  if (checkStorable(FieldKind::Real, c.text, &word) != ValueProblem::None) return readSingle(c.text);
  std::memcpy(&f, &word, 4);
  return f;
}

uint64_t sortKey(double value, SortDirection direction) {
  constexpr uint64_t kLast = ~uint64_t(0);
  if (std::isnan(value)) return kLast;
  if (value == 0) value = 0;  // -0 sorts with 0
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  // Negative numbers: all bits flipped; others: the sign bit set. The
  // largest key, +inf's, stays below kLast.
  const uint64_t key = (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
  return direction == SortDirection::Descending ? kLast - 1 - key : key;
}

}  // namespace dnt
