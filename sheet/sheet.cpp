/*
 * Implements the sheet model: per-column overlays of written texts over an optional shared base of
 * loaded cells, per-column colours that start as one-byte palette indices and widen to full words
 * past 256 colours, and column widths. Reads consult the overlay first, then the base within its
 * clipped extent baseRows_ x baseCols_. Every mutation bumps revision_, and those that can change
 * texts also stamp the affected columns' textRevision, so caches can tell which columns to
 * refresh.
 */
#include "sheet/sheet.h"

#include <algorithm>

#include "sheet/value_rules.h"

namespace dnt {

Sheet::Sheet() : cols_(3) {}

void Sheet::setColumnCount(int32_t n) {
  // New columns start empty and uncoloured; shrinking also clips the base's column extent, which a
  // later grow does not restore.
  if (n <= 0) return;
  cols_.resize(static_cast<size_t>(n));
  baseCols_ = std::min(baseCols_, n);
  for (Column& c : cols_) c.width = kDefaultColumnWidth;
  allTextsChanged();
}

void Sheet::setRowCount(int32_t n) {
  if (n <= 0) return;
  // Only shrinking needs work: texts and colour rows at or past n go; growing leaves new rows
  // unwritten and reading colour 0, because the per-row vectors stay shorter.
  if (n < rows_) {
    for (Column& c : cols_) {
      c.texts.eraseFrom(n);
      if (c.colours) {
        if (c.colours->index.size() > static_cast<size_t>(n)) c.colours->index.resize(n);
        if (c.colours->wide.size() > static_cast<size_t>(n)) c.colours->wide.resize(n);
      }
    }
  }
  rows_ = n;
  // baseRows_ never grows here, so a base cut by a shrink stays cut when the rows come back.
  baseRows_ = std::min(baseRows_, n);
  allTextsChanged();
}

void Sheet::appendRows(int32_t n) {
  if (n <= 0) return;
  // A base cut short by an earlier shrink stays cut.
  const bool baseToTheEnd = base_ && baseRows_ == rows_;
  rows_ += n;
  // Example: a 100-row base on a 50-row sheet has baseRows_ 50, and appending 10 extends it to 60;
  // a 30-row base on that sheet stays at 30.
  if (baseToTheEnd) baseRows_ = std::min(base_->rows(), rows_);
  ++revision_;
}

bool Sheet::setCell(int32_t row, int32_t col, std::string_view text) {
  if (!inside(row, col)) return false;
  // Passing rows_ lets the overlay size a dense form to exactly the column's length.
  if (!cols_[col].texts.set(row, text, rows_)) return false;
  textsChanged(col);
  return true;
}

void Sheet::expectTexts(int32_t col, size_t bytes) {
  if (col >= 0 && col < columnCount()) cols_[col].texts.expect(bytes);
}

bool Sheet::setCellInteger(int32_t row, int32_t col, int32_t v) {
  return setCell(row, col, integerText(v));
}

bool Sheet::setCellReal(int32_t row, int32_t col, double v) {
  return setCell(row, col, realText(v));
}

bool Sheet::getCell(int32_t row, int32_t col, std::string& out) const {
  if (!inside(row, col)) return false;
  const TextOverlay& t = cols_[col].texts;
  out.clear();
  // A written text always wins over the base; column 0 and rows past the base's extent read as
  // empty when unwritten.
  if (t.has(row))
    out.assign(t.get(row));
  else if (inBase(row, col))
    base_->appendText(row, col, out);
  return true;
}

std::optional<std::string> Sheet::cell(int32_t row, int32_t col) const {
  std::string s;
  if (!getCell(row, col, s)) return std::nullopt;
  return s;
}

void Sheet::setColour(Column& c, int32_t rows, int32_t row, uint32_t colour) {
  // Storage is allocated lazily: a zero colour on an uncoloured column leaves it without any.
  if (!c.colours) {
    if (colour == 0) return;
    c.colours = std::make_unique<Colours>();
    c.colours->palette.push_back(0);
    c.colours->index.assign(static_cast<size_t>(rows), 0);
  }
  Colours& k = *c.colours;
  // Once wide, a column stays wide; a row past the vector (added by appendRows) grows it to the
  // sheet's length.
  if (!k.wide.empty()) {
    if (static_cast<size_t>(row) >= k.wide.size()) k.wide.resize(static_cast<size_t>(rows), 0);
    k.wide[row] = colour;
    return;
  }
  auto it = std::find(k.palette.begin(), k.palette.end(), colour);
  if (it == k.palette.end()) {
    // A full palette of 256 entries cannot take a 257th colour in one byte, so the column switches
    // to wide words, copying each row's palette colour.
    if (k.palette.size() == 256) {
      // More colours than one byte can tell apart: one word per row.
      k.wide.assign(static_cast<size_t>(rows), 0);
      for (size_t r = 0; r < k.index.size() && r < k.wide.size(); ++r)
        k.wide[r] = k.palette[k.index[r]];
      k.index.clear();
      k.index.shrink_to_fit();
      k.wide[row] = colour;
      return;
    }
    k.palette.push_back(colour);
    it = k.palette.end() - 1;
  }
  // An index shorter than row means rows appended since allocation; the gap is filled with 0, the
  // default.
  if (static_cast<size_t>(row) >= k.index.size()) k.index.resize(static_cast<size_t>(rows), 0);
  k.index[row] = static_cast<uint8_t>(it - k.palette.begin());
}

void Sheet::colourCells(int32_t r0, int32_t c0, int32_t r1, int32_t c1, uint32_t colour) {
  // Example: on a 3 x 3 sheet, (1,1)-(9,9) is lowered to (1,1)-(2,2); a negative corner or
  // reversed corners change nothing.
  r1 = std::min(r1, rows_ - 1);
  c1 = std::min(c1, columnCount() - 1);
  if (r0 < 0 || c0 < 0 || r1 < 0 || c1 < 0 || r1 < r0 || c1 < c0) return;
  for (int32_t c = c0; c <= c1; ++c) {
    Column& col = cols_[c];
    // Clearing to 0 in index form only zeroes indices, so no palette entry is spent and the
    // palette keeps its colours.
    if (!col.colours && colour == 0) continue;
    if (colour == 0 && col.colours->wide.empty()) {
      auto& idx = col.colours->index;
      size_t end = std::min(idx.size(), static_cast<size_t>(r1) + 1);
      if (static_cast<size_t>(r0) < end) std::fill(idx.begin() + r0, idx.begin() + end, 0);
      continue;
    }
    for (int32_t r = r0; r <= r1; ++r) setColour(col, rows_, r, colour);
  }
  ++revision_;
}

uint32_t Sheet::cellColour(int32_t row, int32_t col) const {
  if (!inside(row, col) || !cols_[col].colours) return 0;
  const Colours& k = *cols_[col].colours;
  if (!k.wide.empty()) return static_cast<size_t>(row) < k.wide.size() ? k.wide[row] : 0;
  return static_cast<size_t>(row) < k.index.size() ? k.palette[k.index[row]] : 0;
}

void Sheet::setColumnWidth(int32_t col, int32_t width) {
  if (col < 0 || col >= columnCount() || width < 0) return;
  cols_[col].width = width;
  ++revision_;
}

int32_t Sheet::columnWidth(int32_t col) const {
  return (col >= 0 && col < columnCount()) ? cols_[col].width : 0;
}

int32_t Sheet::rowHeight(int32_t row) const {
  return (row >= 0 && row < rows_) ? kDefaultRowHeight : 0;
}

void Sheet::setBase(std::shared_ptr<const CellBase> base) {
  base_ = std::move(base);
  baseRows_ = base_ ? std::min(base_->rows(), rows_) : 0;
  baseCols_ = base_ ? std::min(base_->columns(), columnCount()) : 0;
  // Written texts inside the new base's extent are dropped; column 0 and rows beyond keep theirs.
  for (int32_t c = 1; c < baseCols_; ++c) cols_[c].texts.eraseBelow(baseRows_);
  allTextsChanged();
}

bool Sheet::isOriginal(int32_t row, int32_t col) const {
  // row >= 0 is checked here because inBase tests only the upper row bound.
  return row >= 0 && inBase(row, col) && !cols_[col].texts.has(row);
}

bool Sheet::restoreOriginal(int32_t row, int32_t col) {
  if (!inside(row, col)) return false;
  // Outside the base's extent this simply empties the cell.
  cols_[col].texts.erase(row);
  textsChanged(col);
  return true;
}

bool Sheet::columnOriginal(int32_t col) const {
  if (col < 0 || col >= columnCount()) return false;
  bool untouched = true;
  // Only written rows below baseRows_ count; texts written past the base's extent leave the column
  // original.
  cols_[col].texts.forEachRow([&](int32_t r) {
    if (r < baseRows_) untouched = false;
  });
  return untouched;
}

const TextOverlay* Sheet::writtenTexts(int32_t col) const {
  return (col >= 0 && col < columnCount()) ? &cols_[col].texts : nullptr;
}

size_t Sheet::memoryBytes() const {
  // An estimate from capacities, counting palette and wide entries at 4 bytes each; each text
  // overlay reports its own share.
  size_t n = cols_.capacity() * sizeof(Column);
  for (const Column& c : cols_) {
    n += c.texts.memoryBytes();
    if (c.colours)
      n += c.colours->index.capacity() + c.colours->wide.capacity() * 4 +
           c.colours->palette.capacity() * 4;
  }
  return n;
}

}  // namespace dnt
