// SortOrder: the order a view shows its records in: file order, or by one
// column ascending or descending. Sorting is stable (equal cells keep file
// order) and the saved file keeps file order whatever the view shows.
//
// Texts sort by their GBK bytes (unsigned). Number columns sort by value, read
// by the field's type code: integer fields and _RowID by the number reading
// of the text; real fields by the single the cell holds (what saving would
// store, "inf" and "nan" included). NaN comes last in both directions, and -0
// equals 0, so the order is a strict weak order.
#pragma once

#include <cstdint>
#include <string>

#include "sheet/value_check.h"
#include "table/table_cells.h"

namespace dnt {

enum class SortDirection { FileOrder, Ascending, Descending };

struct SortOrder {
  int32_t column = 0;  // sheet column; ignored in file order
  SortDirection direction = SortDirection::FileOrder;

  bool sorts() const { return direction != SortDirection::FileOrder && column >= 1; }
  bool operator==(const SortOrder&) const = default;
};

// Whether a column of this kind sorts by value rather than by bytes.
bool sortsByValue(FieldKind kind);

// The value a number cell sorts by.
double sortValue(const TableCells& cells, int32_t row, int32_t col, FieldKind kind, std::string& scratch);

// Keys whose unsigned order is the sort order of the values in the given
// direction: NaN last either way, -0 equal to 0.
uint64_t sortKey(double value, SortDirection direction);

}  // namespace dnt
