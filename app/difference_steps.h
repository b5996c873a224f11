// Stepping through a comparison's tinted cells in the order a view shows
// them: view rows in the map's order, within a row the sheet columns from
// _RowID on. Past the last cell (or before the first) the step wraps round,
// as find does, and says so.
#pragma once

#include <cstdint>

#include "app/comparison.h"
#include "view/grid_pos.h"
#include "view/row_map.h"
#include "view/search.h"

namespace dnt {

struct DifferenceStep {
  bool found = false;    // false: no row of the view has a tinted cell
  GridPos at;            // view row and sheet column
  bool wrapped = false;  // found by going past the last (or first) cell
};

// The tinted cell after (or before) from, among sheet columns 1..lastCol. A
// from outside the view's rows (no current cell) starts before the first
// cell going forward, after the last going back. When from is the only
// tinted cell, the step comes round to it, wrapped.
DifferenceStep stepToDifference(const Comparison& comparison, const RowMap& map, int32_t lastCol, GridPos from,
                                FindDirection direction);

}  // namespace dnt
