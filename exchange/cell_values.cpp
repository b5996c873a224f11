/*
 * Gives the 4-byte word a numeric cell saves as: the loaded bits when nothing has written the
 * cell, or else its text, checked and converted by checkStorable.
 */
#include "exchange/cell_values.h"

#include "sheet/value_check.h"

namespace dnt {

std::optional<uint32_t> CellValues::word(RecordIndex row, int32_t col, const std::string* text) const {
  const FieldKind kind = cells_.kind(col);
  if (kind != FieldKind::Integer && kind != FieldKind::Real && kind != FieldKind::RowId) return std::nullopt;
  std::string scratch;
  const TableCells::Cell cell = cells_.cell(row, col, scratch);
  // The text argument is ignored here, so an unwritten cell not in text form keeps its loaded bits
  // exactly.
  if (cell.form != TableCells::Cell::Form::Text && !cell.written) return cell.word;
  std::string_view t = cell.text;
  if (text) t = *text;
  uint32_t w = 0;
  if (checkStorable(kind, t, &w) != ValueProblem::None) return std::nullopt;
  return w;
}

}  // namespace dnt
