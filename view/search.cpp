/*
 * Scans the rows of a view in slices and keeps, for each view row, how many of its cells match the
 * query; first, next, total and ordinal are answered from those counts. The constructor fixes the
 * column range and the normalised start position, and restart() clears the counts. step() walks
 * the rows as a ring starting at from_.row in direction_, and takes first_ from the first row
 * whose hits come after the start. When the document's revision changes, queries answer Pending
 * and the next step() scans again from the start.
 */
#include "view/search.h"

#include <limits>

#include "sheet/value_rules.h"

namespace dnt {

namespace {
// The clock is read once per batch of this many rows, so a slice can run at most one batch past
// its deadline.
constexpr int32_t kRowsBetweenClockReads = 64;
}

std::string findCountText(uint64_t n, uint64_t m) {
  // "第 n 个，共 m 个"
  return "\xB5\xDA " + std::to_string(n) + " \xB8\xF6\xA3\xAC\xB9\xB2 " + std::to_string(m) + " \xB8\xF6";
}

Search::Search(const TableDocument& doc, std::shared_ptr<const RowMap> map,
               FindQuery query, GridPos from, FindDirection direction)
    : doc_(doc),
      map_(std::move(map)),
      query_(std::move(query)),
      matcher_(CellQuery{query_.text, query_.wholeCell, false}),
      direction_(direction) {
  // The kinds are read once here; cellMatches treats any column past this list as Text.
  for (int32_t c = 0; c < doc_.columnCount(); ++c) kinds_.push_back(doc_.columnKind(c));
  rows_ = map_ ? map_->rowCount() : 0;
  // Column 0 is never searched. An out-of-range column leaves firstCol_ = 1 above lastCol_ = 0,
  // and the check below turns that into a search with no rows.
  if (query_.column == 0) {
    firstCol_ = 1;
    lastCol_ = doc_.columnCount() - 1;
  } else if (query_.column >= 1 && query_.column < doc_.columnCount()) {
    firstCol_ = lastCol_ = query_.column;
  }
  // Nothing to look for, or nowhere to look: a search with no rows.
  if (query_.text.empty() || firstCol_ > lastCol_) rows_ = 0;
  // normalised reads rows_, so it must run after rows_ has its final value.
  from_ = normalised(from, direction);
  restart();
}

// rows_ is set only by the constructor, so a rescan after an edit covers the same view rows of the
// same map.
void Search::restart() {
  revision_ = doc_.revision();
  scanned_ = 0;
  total_ = 0;
  counts_.assign(static_cast<size_t>(rows_), 0);
  first_ = FindResult{};
  // An empty search is NotFound at once, and step() returns true straight away because scanned_ ==
  // rows_ == 0.
  if (rows_ == 0) first_.kind = FindResult::Kind::NotFound;
}

// Forward, a row outside the view becomes {1, 0}: column 0 lies before every searched column, so
// every hit of row 1 counts. Backward, the maximal column puts every column of the last row before
// it.
GridPos Search::normalised(GridPos from, FindDirection direction) const {
  if (from.row >= 1 && from.row <= rows_) return from;
  if (direction == FindDirection::Forward) return {1, 0};
  return {rows_, std::numeric_limits<int32_t>::max()};
}

// Example: rows_ = 10, start = 8. Forward at distance 4 gives (7 + 4) % 10 = 1, which is row 2.
// Backward at distance 9 gives ((7 - 9) % 10 + 10) % 10 = 8, which is row 9. It divides by rows_,
// and it is only reached with rows_ > 0.
int32_t Search::rowAt(int32_t distance, FindDirection direction, int32_t start) const {
  const int64_t n = rows_;
  const int64_t v = direction == FindDirection::Forward ? (start - 1 + distance) % n
                                                        : ((start - 1 - distance) % n + n) % n;
  return static_cast<int32_t>(v) + 1;
}

// This is the same ring distance that rowAt walks in the scan's direction. A row counts as scanned
// when that distance is below scanned_, whichever direction next() is asked to go.
bool Search::isScanned(int32_t viewRow) const {
  if (revision_ != doc_.revision()) return false;
  const int64_t n = rows_;
  const int64_t d = direction_ == FindDirection::Forward ? ((viewRow - from_.row) % n + n) % n
                                                          : ((from_.row - viewRow) % n + n) % n;
  return d < scanned_;
}

// Only the count is kept per row. hitColumns reads the columns again when they are needed, which
// keeps the memory at one counter per row.
uint16_t Search::countHits(const TableCells& cells, int32_t record, std::string& scratch) const {
  uint16_t n = 0;
  const auto count = [&](int32_t col, const TableCells::Cell& cell) {
    if (cellMatches(col, cell)) ++n;
  };
  if (matcher_.textsOnly())
    cells.forEachTextCell(record, firstCol_, lastCol_, scratch, count);
  else
    cells.forEachCell(record, firstCol_, lastCol_, scratch, count);
  return n;
}

// ordinal adds these columns on top of counts_, so they must be the cells countHits counted.
std::vector<int32_t> Search::hitColumns(const TableCells& cells, int32_t viewRow) const {
  std::vector<int32_t> cols;
  std::string scratch;
  cells.forEachCell(map_->record(viewRow), firstCol_, lastCol_, scratch,
                    [&](int32_t col, const TableCells::Cell& cell) {
                      if (cellMatches(col, cell)) cols.push_back(col);
                    });
  return cols;
}

// When no column qualifies, the default Pending result is returned. Example: forward with sameRow,
// from.col = 3 and cols {2, 5} gives column 5.
FindResult Search::pick(const std::vector<int32_t>& cols, GridPos from, FindDirection direction, bool sameRow,
                        bool wrapped) const {
  // sameRow: only the columns past from.col count (before it, backward).
  FindResult r;
  if (direction == FindDirection::Forward) {
    for (int32_t c : cols)
      if (!sameRow || c > from.col) return FindResult{FindResult::Kind::Found, {from.row, c}, wrapped};
  } else {
    for (auto it = cols.rbegin(); it != cols.rend(); ++it)
      if (!sameRow || *it < from.col) return FindResult{FindResult::Kind::Found, {from.row, *it}, wrapped};
  }
  return r;  // Pending: none here
}

// Only the start row uses sameRow. Its hits at or before from_.col (forward) are left for the
// wrap-round.
bool Search::step(Deadline deadline) {
  if (revision_ != doc_.revision()) restart();
  if (scanned_ == rows_) return true;
  const TableCells cells(doc_);
  std::string scratch;
  while (scanned_ < rows_) {
    const int32_t end = std::min(rows_, scanned_ + kRowsBetweenClockReads);
    for (; scanned_ < end; ++scanned_) {
      const int32_t v = rowAt(scanned_, direction_, from_.row);
      const uint16_t n = countHits(cells, map_->record(v), scratch);
      counts_[static_cast<size_t>(v) - 1] = n;
      total_ += n;
      if (n == 0 || first_.kind != FindResult::Kind::Pending) continue;
      const bool wrapped = direction_ == FindDirection::Forward ? v < from_.row : v > from_.row;
      // wrapped is set when the hit row lies before the start row in the scan's direction.
      // Example: forward from row 8, a hit in row 2 counts as wrapped.
      first_ = pick(hitColumns(cells, v), {v, from_.col}, direction_, v == from_.row, wrapped);
    }
    if (scanned_ < rows_ && deadline.passed()) return false;
  }
  // first_ stays Pending when the only hits are in the start row before from_.col. Once scanning
  // is complete, next() finds them through its last, wrapping check, or returns NotFound.
  if (first_.kind == FindResult::Kind::Pending) first_ = next(from_, direction_);
  return true;
}

// The start row is tried first, past from.col. The ring walk then stops with Pending at the first
// unscanned row, because the counts beyond it are not known yet.
FindResult Search::next(GridPos from, FindDirection direction) const {
  if (rows_ == 0) return FindResult{FindResult::Kind::NotFound, {}, false};
  if (revision_ != doc_.revision()) return {};
  from = normalised(from, direction);
  const TableCells cells(doc_);
  if (!isScanned(from.row)) return {};
  const size_t s = static_cast<size_t>(from.row) - 1;
  if (counts_[s] > 0) {
    FindResult r = pick(hitColumns(cells, from.row), from, direction, true, false);
    if (r.kind == FindResult::Kind::Found) return r;
  }
  for (int32_t d = 1; d < rows_; ++d) {
    const int32_t v = rowAt(d, direction, from.row);
    if (!isScanned(v)) return {};
    if (counts_[static_cast<size_t>(v) - 1] == 0) continue;
    const bool wrapped = direction == FindDirection::Forward ? v < from.row : v > from.row;
    return pick(hitColumns(cells, v), {v, from.col}, direction, false, wrapped);
  }
  // Back at the start row: its cells before from.col (forward) are the last candidates and count
  // as wrapped.
  if (counts_[s] > 0) return pick(hitColumns(cells, from.row), from, direction, false, true);
  return FindResult{FindResult::Kind::NotFound, {}, false};
}

std::optional<uint64_t> Search::total() const {
  if (!done()) return std::nullopt;
  return total_;
}

// Example: rows 1 and 2 hold 3 and 0 hits, and row 3 hits columns {2, 4}. Then {3, 4} gives 3 + 2
// = 5.
std::optional<uint64_t> Search::ordinal(GridPos at) const {
  if (!done() || at.row < 1 || at.row > rows_) return std::nullopt;
  uint64_t before = 0;
  for (int32_t v = 1; v < at.row; ++v) before += counts_[static_cast<size_t>(v) - 1];
  const TableCells cells(doc_);
  for (int32_t c : hitColumns(cells, at.row)) {
    ++before;
    if (c == at.col) return before;
  }
  return std::nullopt;
}

// This reads the cell directly, not counts_, so it follows the table even before a rescan.
bool Search::matches(GridPos at) const {
  if (rows_ == 0 || at.row < 1 || at.row > rows_ || at.col < firstCol_ || at.col > lastCol_) return false;
  const TableCells cells(doc_);
  std::string scratch;
  return cellMatches(at.col, cells.cell(map_->record(at.row), at.col, scratch));
}

}  // namespace dnt
