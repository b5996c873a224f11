#include "app/difference_steps.h"

namespace dnt {

DifferenceStep stepToDifference(const Comparison& comparison, const RowMap& map, int32_t lastCol, GridPos from,
                                FindDirection direction) {
  const int32_t rows = map.rowCount();
  if (rows < 1 || lastCol < 1) return {};
  const bool forward = direction == FindDirection::Forward;
  if (from.row < 1 || from.row > rows) from = forward ? GridPos{1, 0} : GridPos{rows, lastCol + 1};
  const int32_t step = forward ? 1 : -1;
  // Every row once, and the starting row once more.
  for (int32_t i = 0; i <= rows; ++i) {
    int32_t row = from.row + step * i;
    const bool wrapped = row < 1 || row > rows;
    if (row > rows) row -= rows;
    if (row < 1) row += rows;
    const int32_t record = map.record(row);
    if (!comparison.recordTinted(record)) continue;
    // The starting row: first the cells past from, at the end all of them.
    int32_t first = 1, last = lastCol;
    if (i == 0) (forward ? first : last) = from.col + step;
    for (int32_t col = forward ? first : last; forward ? col <= last : col >= first; col += step)
      if (comparison.tinted(record, col)) return {true, {row, col}, wrapped};
  }
  return {};
}

}  // namespace dnt
