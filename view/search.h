// Search: find a text in the cells of a view, in slices on the window thread.
//
// The query is GBK and matches the texts the grid shows (a TextMatcher that
// ignores the case of single-byte ASCII letters), over every column from
// _RowID on or over one column, a whole cell or a part of it. A search scans
// the view's rows once, in view order, starting at the row of the position it
// was given and going the way it was asked, wrapping round: the first hit is
// there as soon as its row has been scanned, the count once every row has.
// Afterwards next/previous answer at once from what the scan kept: the number
// of matching cells of every view row (2 bytes per row, nothing per cell).
//
// Why slices and not a worker thread: the table's written texts live in
// arenas that any edit may move, so a worker would need a lock on every cell
// read or a frozen copy of the table. A slice reads the table between two
// events, when nothing else touches it: there is no data race by construction,
// and cancelling is dropping the object.
//
// When the table changes (an edit, a paste, an undo, a batch run), the next
// step() notices by the table's revision and scans again from the start; until
// it has, next() answers Pending rather than from stale counts. When the view
// changes (a new RowMap) or another table is loaded, drop the search and start
// a new one: it is bound to the map it was given.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "table/deadline.h"
#include "table/document.h"
#include "table/table_cells.h"
#include "view/cell_matcher.h"
#include "view/grid_pos.h"
#include "view/row_map.h"

namespace dnt {

struct FindQuery {
  std::string text;        // GBK; an empty text finds nothing
  bool wholeCell = false;  // the cell's whole text, else any part of it
  int32_t column = 0;      // 0: every column from _RowID on; else this sheet column only
};

enum class FindDirection { Forward, Backward };

struct FindResult {
  enum class Kind {
    Pending,   // not known yet: step() further
    NotFound,  // no cell of the view matches
    Found,
  };
  Kind kind = Kind::Pending;
  GridPos at;            // Found: view row and sheet column
  bool wrapped = false;  // Found by going past the last (or first) row
};

// "第 n 个，共 m 个" (GBK): which hit of how many.
std::string findCountText(uint64_t n, uint64_t m);

class Search {
 public:
  // from: the current cell (view row, sheet column); the first hit is the
  // next one after it in direction. A row outside the view starts before the
  // first cell (forward) or after the last (backward).
  Search(const TableDocument& doc, std::shared_ptr<const RowMap> map,
         FindQuery query, GridPos from, FindDirection direction);

  // Scans until the deadline; true once every row is scanned.
  bool step(Deadline deadline);
  bool done() const { return scanned_ == rows_ && revision_ == doc_.revision(); }
  WorkDone progress() const { return {static_cast<uint64_t>(scanned_), static_cast<uint64_t>(rows_)}; }

  // The hit after the starting position, as soon as it is known.
  FindResult first() const { return first_; }
  // The hit after (or before) any position; Pending while the rows between
  // it and the hit are not scanned yet.
  FindResult next(GridPos from, FindDirection direction) const;
  // The number of matching cells, once done.
  std::optional<uint64_t> total() const;
  // Which hit in view order (from 1) the cell at is, once done; nullopt when
  // it is no hit.
  std::optional<uint64_t> ordinal(GridPos at) const;
  // Whether the cell at matches now (reads the table).
  bool matches(GridPos at) const;

 private:
  void restart();
  // The matching columns of a view row, ascending.
  std::vector<int32_t> hitColumns(const TableCells& cells, int32_t viewRow) const;
  uint16_t countHits(const TableCells& cells, int32_t record, std::string& scratch) const;
  bool cellMatches(int32_t col, const TableCells::Cell& cell) const {
    const size_t c = static_cast<size_t>(col);
    return matcher_.matches(cell, c < kinds_.size() ? kinds_[c] : FieldKind::Text);
  }
  GridPos normalised(GridPos from, FindDirection direction) const;
  bool isScanned(int32_t viewRow) const;
  // The view row `distance` rows from start_ in the scan's direction.
  int32_t rowAt(int32_t distance, FindDirection direction, int32_t start) const;
  FindResult pick(const std::vector<int32_t>& cols, GridPos from, FindDirection direction, bool sameRow,
                  bool wrapped) const;

  const TableDocument& doc_;
  std::shared_ptr<const RowMap> map_;
  FindQuery query_;
  CellMatcher matcher_;
  std::vector<FieldKind> kinds_;  // per sheet column
  int32_t firstCol_ = 1, lastCol_ = 0;
  int32_t rows_ = 0;
  GridPos from_;
  FindDirection direction_;

  uint64_t revision_ = 0;
  int32_t scanned_ = 0;            // rows scanned, counted from from_.row in direction_
  std::vector<uint16_t> counts_;   // per view row - 1: matching cells
  uint64_t total_ = 0;
  FindResult first_;
};

}  // namespace dnt
