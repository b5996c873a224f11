// The row map after records came into the table or went out of it, without
// making it again: the rows shown stay in their order, those of records gone
// drop out, and records that came in are shown next to a neighbour in file
// order (after the record before them, else before the record after them,
// else at the end), whether or not a filter would show them. With every
// record shown in file order the map stays that.
#pragma once

#include <cstdint>
#include <vector>

#include "view/row_map.h"

namespace dnt {

// at: the records' places, ascending: where they now stand (cameIn) or where
// they stood (otherwise). records: the table's count now.
RowMap followRecords(const RowMap& map, bool cameIn, const std::vector<int32_t>& at, int32_t records);

}  // namespace dnt
