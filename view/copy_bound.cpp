/*
 * Computes lower bounds on the size of a selection's clipboard text, so an oversized copy can be
 * refused early. leastCopyBytes works at once from each column's minimum cell width; CopyBoundJob
 * walks the rows and sums cell widths without building any text. Both clip the range with
 * CopyJob::clipped, so they measure the same cells the copy would. CopyBoundJob remembers the
 * document revision it counted against and restarts its count when that revision changes between
 * slices. It reads the clock once per batch of rows and stops as soon as its total passes
 * stopAbove.
 */
#include "view/copy_bound.h"

#include <algorithm>

#include "table/table_cells.h"
#include "view/copy_job.h"

namespace dnt {

namespace {
constexpr int32_t kRowsBetweenClockReads = 256;

// The characters of an integer's text, without making it.
uint64_t integerWidth(int32_t v) {
  // A minus sign adds one character. For -305, n starts at 2, and the loop (305, 30, 3) adds two
  // more, giving 4.
  uint64_t n = v < 0 ? 2 : 1;
  // Negating through 64 bits lets INT32_MIN's magnitude, 2147483648, fit without overflowing
  // int32.
  uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
  while (m >= 10) {
    m /= 10;
    ++n;
  }
  return n;
}
}  // namespace

uint64_t leastCellBytes(const TableDocument& doc, int32_t column) {
  if (!doc.hasTable()) return 0;
  const TextOverlay* written = doc.cells().writtenTexts(column);
  // Any written text in the column may be empty, so no minimum can be promised.
  if (written && !written->empty()) return 0;
  const FieldKind kind = doc.columnKind(column);
  // A number cell counts as at least one character.
  if (kind == FieldKind::RowId || kind == FieldKind::Integer || kind == FieldKind::Real) return 1;
  // Any other kind may show nothing.
  if (kind != FieldKind::Text) return 0;
  // Records new to the table may show blank texts; copies of loaded ones
  // show their originals', no shorter than the shortest.
  const LoadedTable& loaded = *doc.loaded();
  // A next key beyond rowCount + 1 means records were added after the load, and those may show
  // blank texts.
  if (doc.nextKey().value > static_cast<uint32_t>(loaded.rowCount()) + 1) return 0;
  const std::optional<FieldIndex> field = fieldAtColumn(column, doc.fieldCount());
  // A column that maps to no field contributes nothing.
  return field ? loaded.shortestText(field->value) : 0;
}

uint64_t leastCopyBytes(const TableDocument& doc, const RowMap& map, CellRange range, std::string_view lineBreak) {
  range = CopyJob::clipped(doc, map, range);
  if (range.rows() <= 0 || range.cols() <= 0) return 0;
  // A row of c cells has c - 1 tabs and one line break. With 3 columns and CRLF, that is 2 + 2 = 4
  // bytes before any cell text.
  uint64_t perRow = static_cast<uint64_t>(range.cols() - 1) + lineBreak.size();
  for (int32_t col = range.firstCol; col <= range.lastCol; ++col) perRow += leastCellBytes(doc, col);
  // Every row has at least perRow bytes, so the product bounds the whole copy.
  return perRow * static_cast<uint64_t>(range.rows());
}

CopyBoundJob::CopyBoundJob(const TableDocument& doc, std::shared_ptr<const RowMap> map, CellRange range,
                           std::string lineBreak, uint64_t stopAbove)
    : doc_(doc), map_(std::move(map)), lineBreak_(std::move(lineBreak)), stopAbove_(stopAbove) {
  // Without a map the range stays empty, so step finishes at once.
  range_ = map_ ? CopyJob::clipped(doc_, *map_, range) : CellRange{};
  revision_ = doc_.revision();
  nextRow_ = range_.firstRow;
}

WorkDone CopyBoundJob::progress() const {
  return {static_cast<uint64_t>(std::max<int64_t>(0, int64_t(nextRow_) - range_.firstRow)),
          static_cast<uint64_t>(std::max<int64_t>(0, range_.rows()))};
}

bool CopyBoundJob::step(Deadline deadline) {
  if (over()) return true;
  // The bytes counted so far belong to an earlier state of the table; starting over keeps bytes_ a
  // bound of a single revision.
  if (doc_.revision() != revision_) {  // a bound of one state
    revision_ = doc_.revision();
    nextRow_ = range_.firstRow;
    bytes_ = 0;
  }
  if (range_.rows() <= 0 || range_.cols() <= 0) return true;
  const TableCells cells(doc_);
  std::string scratch;
  const uint64_t separators = static_cast<uint64_t>(range_.cols() - 1) + lineBreak_.size();
  while (nextRow_ <= range_.lastRow) {
    // Rows go in batches of kRowsBetweenClockReads, so the deadline is read once per batch rather
    // than once per row.
    const int32_t end = std::min(range_.lastRow, nextRow_ + kRowsBetweenClockReads - 1);
    for (; nextRow_ <= end; ++nextRow_) {
      uint64_t row = separators;
      cells.forEachCell(map_->record(nextRow_), range_.firstCol, range_.lastCol, scratch,
                        [&row](int32_t, const TableCells::Cell& cell) {
                          switch (cell.form) {
                            // Quotes are not counted; they only add bytes, so the figure stays a
                            // lower bound.
                            case TableCells::Cell::Form::Text: row += cell.text.size(); break;
                            case TableCells::Cell::Form::Integer:
                              // integerWidth counts the digits without formatting the number.
                              row += integerWidth(static_cast<int32_t>(cell.word));
                              break;
                            // A single-form cell counts as one character.
                            case TableCells::Cell::Form::Single: row += 1; break;
                          }
                        });
      bytes_ += row;
    }
    // Once past stopAbove the answer is known, and the remaining rows are skipped.
    if (over()) return true;
    // Only the deadline ends a slice with rows left; the next step resumes at nextRow_.
    if (nextRow_ <= range_.lastRow && deadline.passed()) return false;
  }
  return true;
}

}  // namespace dnt
