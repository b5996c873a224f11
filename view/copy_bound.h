// The fewest bytes a copy of a selection can make, known without reading its
// cells: so a copy sure to pass the clipboard's limit is refused at once
// instead of after a job through every cell. Per column, the shortest text
// a cell of it can show (a loaded number has a digit at least; a loaded
// text field its shortest text, which the load measures; anything written
// since, a new record's blank text, or a field of unknown type may be
// empty), times the rows, plus the tabs and line breaks. Quotes and UTF-8
// only add to that (a GBK character never takes fewer bytes in UTF-8).
#pragma once

#include <cstdint>
#include <string_view>

#include "table/document.h"
#include "view/grid_pos.h"
#include "view/row_map.h"

namespace dnt {

// The fewest bytes a cell of the column shows as copied text.
uint64_t leastCellBytes(const TableDocument& doc, int32_t column);

// A lower bound of CopyJob's text for this range (clipped as the job clips
// it), in O(columns).
uint64_t leastCopyBytes(const TableDocument& doc, const RowMap& map, CellRange range,
                        std::string_view lineBreak = "\n");

}  // namespace dnt
