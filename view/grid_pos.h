// GridPos and CellRange: places in a view as the window has them. A row is a
// view row (1..RowMap::rowCount(), in view order), a column a sheet column
// (1 is _RowID, fields from 2). The map turns a view row into a record.
#pragma once

#include <algorithm>
#include <cstdint>

namespace dnt {

struct GridPos {
  int32_t row = 0;
  int32_t col = 0;
  bool operator==(const GridPos&) const = default;
};

// A rectangle, corners included.
struct CellRange {
  int32_t firstRow = 0, firstCol = 0, lastRow = -1, lastCol = -1;

  static CellRange spanning(GridPos a, GridPos b) {
    return {std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row), std::max(a.col, b.col)};
  }
  int64_t rows() const { return lastRow < firstRow ? 0 : int64_t(lastRow) - firstRow + 1; }
  int64_t cols() const { return lastCol < firstCol ? 0 : int64_t(lastCol) - firstCol + 1; }
  int64_t cells() const { return rows() * cols(); }
  bool operator==(const CellRange&) const = default;
};

}  // namespace dnt
