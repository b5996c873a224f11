/*
 * Builds a selection's clipboard text in slices. Each row's cells go into a GBK chunk,
 * tab-separated, with text cells quoted where needed. flush converts the chunk to UTF-8 whenever
 * it reaches kChunkBytes, and once more at the end. bytes_ counts every UTF-8 byte made, whether
 * kept or not, so tooLarge and refusalText can report the full size. When a step sees a new
 * revision it calls restart, which drops the partial text so the result shows one state.
 */
#include "view/copy_job.h"

#include <algorithm>

#include "platform/gbk.h"
#include "view/clipboard_text.h"
#include "view/size_text.h"
#include "table/table_cells.h"

namespace dnt {

namespace {
constexpr size_t kChunkBytes = 64 * 1024;
constexpr int32_t kRowsBetweenClockReads = 64;
}  // namespace

CopyJob::CopyJob(const TableDocument& doc, std::shared_ptr<const RowMap> map,
                 CellRange range, std::string lineBreak, uint64_t maxBytes)
    : doc_(doc),
      map_(std::move(map)),
      range_(range),
      lineBreak_(std::move(lineBreak)),
      maxBytes_(maxBytes) {
  range_ = map_ ? clipped(doc_, *map_, range_) : CellRange{};
  restart();
}

CellRange CopyJob::clipped(const TableDocument& doc, const RowMap& map, CellRange range) {
  // Rows and columns below 1 are raised to 1. A clipped range that ends before it starts has zero
  // rows() or cols().
  range.firstRow = std::max(range.firstRow, 1);
  range.lastRow = std::min(range.lastRow, map.rowCount());
  range.firstCol = std::max(range.firstCol, 1);
  range.lastCol = std::min(range.lastCol, doc.columnCount() - 1);
  return range;
}

void CopyJob::restart() {
  revision_ = doc_.revision();
  nextRow_ = range_.firstRow;
  done_ = false;
  bytes_ = 0;
  chunk_.clear();
  text_.clear();
}

WorkDone CopyJob::progress() const {
  return {static_cast<uint64_t>(std::max<int64_t>(0, int64_t(nextRow_) - range_.firstRow)),
          static_cast<uint64_t>(range_.rows())};
}

void CopyJob::flush() {
  if (chunk_.empty()) return;
  const std::string utf8 = gbkToUtf8(chunk_);
  bytes_ += utf8.size();
  // Within the limit the converted text is kept. Past it, what was kept is dropped once, and later
  // chunks are only counted.
  if (bytes_ <= maxBytes_) {
    // reserveAhead grows the capacity in one step instead of leaving the append to double it.
    if (text_.capacity() < bytes_) reserveAhead();
    text_ += utf8;
  }
  else if (!text_.empty())
    text_ = std::string();  // over the limit: keep counting, keep nothing
  chunk_.clear();
}

void CopyJob::reserveAhead() {
  // The whole text's size guessed from the rows made so far (the row being
  // made counts as made), with an eighth to spare.
  const int64_t made = std::clamp<int64_t>(int64_t(nextRow_) - range_.firstRow + 1, 1, range_.rows());
  // Example: 2,000,000 bytes after 100 of 1,000 rows guesses 20,000,000; adding an eighth reserves
  // 22,500,000.
  const uint64_t guess = bytes_ / static_cast<uint64_t>(made) * static_cast<uint64_t>(range_.rows());
  // The reservation is never below bytes_, so the pending append fits; otherwise it is capped at
  // maxBytes_.
  text_.reserve(std::max(bytes_, std::min(maxBytes_, guess + guess / 8)));
}

bool CopyJob::step(Deadline deadline) {
  if (done_) return true;
  // The table changed since the last slice, so the partial text is dropped and the rows start
  // over.
  if (doc_.revision() != revision_) restart();
  const TableCells cells(doc_);
  std::string scratch;
  while (nextRow_ <= range_.lastRow) {
    const int32_t end = std::min(range_.lastRow, nextRow_ + kRowsBetweenClockReads - 1);
    for (; nextRow_ <= end; ++nextRow_) {
      bool firstCell = true;
      cells.forEachCell(map_->record(nextRow_), range_.firstCol, range_.lastCol, scratch,
                        [&](int32_t, const TableCells::Cell& cell) {
                          // A tab goes before each cell after the first, so a row has no leading
                          // or trailing tab.
                          if (!firstCell) chunk_.push_back('\t');
                          firstCell = false;
                          if (cell.form == TableCells::Cell::Form::Text) {
                            appendClipboardField(chunk_, cell.text);
                          } else {
                            TableCells::appendText(cell, chunk_);  // numbers need no quotes
                          }
                        });
      chunk_ += lineBreak_;
      // Converting in 64 KiB pieces keeps gbkToUtf8 calls few while the GBK buffer stays small.
      if (chunk_.size() >= kChunkBytes) flush();
    }
    if (nextRow_ <= range_.lastRow && deadline.passed()) return false;
  }
  // The last partial chunk is converted before the job is marked done.
  flush();
  done_ = true;
  return true;
}

std::string CopyJob::refusalText() const { return refusalText(bytes_, maxBytes_); }

std::string CopyJob::refusalText(uint64_t bytes, uint64_t maxBytes, bool atLeast) {
  return std::string("选中的单元格复制成文本") + (atLeast ? "至少" : "") + "有 " + std::to_string(bytes) + " 字节（" +
         mebibytesText(bytes) + "），超过了复制的上限 " + mebibytesText(maxBytes) + "，没有复制。请选择较小的区域。";
}

}  // namespace dnt
