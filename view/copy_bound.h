// The fewest bytes a copy of a selection can make, so that a copy sure to
// pass the clipboard's limit is refused before a job through every cell.
//
// Two bounds, both never over what CopyJob makes (quotes and UTF-8 only add
// to a cell's bytes: a GBK character never takes fewer bytes in UTF-8):
// - leastCopyBytes, at once, from each column's shortest text (a loaded
//   number has a digit at least; a loaded text field its shortest shown
//   text, which the load measures; anything written since, a new record's
//   blank text, or a field of unknown type may be empty), times the rows,
//   plus the tabs and line breaks.
// - CopyBoundJob, in slices, from the cells themselves without making their
//   texts: a text's bytes, an integer's digits, a digit for a single. Much
//   cheaper per cell than the copy, and it stops as soon as the limit is
//   passed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "table/deadline.h"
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

class CopyBoundJob {
 public:
  // Stops once the bound passes stopAbove.
  CopyBoundJob(const TableDocument& doc, std::shared_ptr<const RowMap> map, CellRange range,
               std::string lineBreak = "\n", uint64_t stopAbove = UINT64_MAX);

  bool step(Deadline deadline);  // true once through, or once over stopAbove
  WorkDone progress() const;
  // The bound of the rows walked so far: of the whole copy once through.
  uint64_t bytes() const { return bytes_; }
  bool over() const { return bytes_ > stopAbove_; }

 private:
  const TableDocument& doc_;
  std::shared_ptr<const RowMap> map_;
  CellRange range_;
  std::string lineBreak_;
  uint64_t stopAbove_;
  uint64_t revision_ = 0;
  int32_t nextRow_ = 0;
  uint64_t bytes_ = 0;
};

}  // namespace dnt
