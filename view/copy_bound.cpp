#include "view/copy_bound.h"

#include "view/copy_job.h"

namespace dnt {

uint64_t leastCellBytes(const TableDocument& doc, int32_t column) {
  if (!doc.hasTable()) return 0;
  const TextOverlay* written = doc.cells().writtenTexts(column);
  if (written && !written->empty()) return 0;
  const FieldKind kind = doc.columnKind(column);
  if (kind == FieldKind::RowId || kind == FieldKind::Integer || kind == FieldKind::Real) return 1;
  if (kind != FieldKind::Text) return 0;
  // Records new to the table may show blank texts; copies of loaded ones
  // show their originals', no shorter than the shortest.
  const LoadedTable& loaded = *doc.loaded();
  if (doc.nextKey().value > static_cast<uint32_t>(loaded.rowCount()) + 1) return 0;
  const std::optional<FieldIndex> field = fieldAtColumn(column, doc.fieldCount());
  return field ? loaded.shortestText(field->value) : 0;
}

uint64_t leastCopyBytes(const TableDocument& doc, const RowMap& map, CellRange range, std::string_view lineBreak) {
  range = CopyJob::clipped(doc, map, range);
  if (range.rows() <= 0 || range.cols() <= 0) return 0;
  uint64_t perRow = static_cast<uint64_t>(range.cols() - 1) + lineBreak.size();
  for (int32_t col = range.firstCol; col <= range.lastCol; ++col) perRow += leastCellBytes(doc, col);
  return perRow * static_cast<uint64_t>(range.rows());
}

}  // namespace dnt
