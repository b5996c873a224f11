#include "exchange/cell_values.h"

#include <algorithm>

#include "exchange/row_ids.h"
#include "sheet/value_check.h"
#include "tablefile/loaded_table.h"

namespace dnt {

CellValues::CellValues(const TableState& state, const Sheet& sheet)
    : state_(state), sheet_(sheet), t_(loadedBase(state, sheet)) {
  const int32_t F = std::max<int32_t>(state.fieldCount, 0);
  columnOriginal_.resize(static_cast<size_t>(F) + 2);
  for (int32_t c = 1; c <= F + 1; ++c) columnOriginal_[static_cast<size_t>(c)] = t_ && sheet.columnOriginal(c);
}

bool CellValues::original(int32_t row, int32_t col) const {
  if (!t_ || col < 1 || static_cast<size_t>(col) >= columnOriginal_.size()) return false;
  return columnOriginal_[static_cast<size_t>(col)] || sheet_.isOriginal(row, col);
}

std::optional<uint32_t> CellValues::word(int32_t row, int32_t col, const std::string* text) const {
  const FieldKind kind = fieldKindOfColumn(state_.columnTypes, col);
  if (kind != FieldKind::Integer && kind != FieldKind::Real && kind != FieldKind::RowId) return std::nullopt;
  if (original(row, col) && row >= 1)
    return t_->u32At(col == 1 ? t_->recordOffset(row) : t_->fieldOffset(row, col - 2));
  std::string own;
  if (!text) {
    sheet_.getCell(row, col, own);
    text = &own;
  }
  uint32_t w = 0;
  if (checkStorable(kind, *text, &w) != ValueProblem::None) return std::nullopt;
  return w;
}

}  // namespace dnt
