#include "modify/history.h"

#include <algorithm>

namespace dnt {

namespace {

void putVarint(std::string& out, size_t n) {
  while (n >= 0x80) {
    out.push_back(static_cast<char>((n & 0x7F) | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<char>(n));
}

// Row distances as unsigned numbers with small magnitudes first, so a
// distance of -1 costs one byte like +1.
uint32_t zigzag(uint32_t d) { return (d << 1) ^ (0u - (d >> 31)); }

size_t getVarint(const std::string& in, size_t& pos) {
  size_t n = 0;
  int shift = 0;
  for (;;) {
    unsigned char b = static_cast<unsigned char>(in[pos++]);
    n |= static_cast<size_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return n;
    shift += 7;
  }
}

// Heap bytes of a string: short ones live inside the object itself.
size_t heapBytes(const std::string& s) {
  return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0;
}

}  // namespace

void HistoryStep::Column::pushRow(int32_t row) {
  // Wrapping arithmetic: any two rows are one 32-bit distance apart.
  putVarint(rows, zigzag(static_cast<uint32_t>(row) - static_cast<uint32_t>(lastRow)));
  lastRow = row;
  ++cells;
}

void HistoryStep::Column::pushColour(uint32_t colour) {
  if (!wide.empty()) {
    wide.push_back(colour);
    return;
  }
  // Runs give nearly every cell the same previous colour: try the last one
  // first.
  if (!colours.empty() && palette[colours.back()] == colour) {
    colours.push_back(colours.back());
    return;
  }
  auto it = std::find(palette.begin(), palette.end(), colour);
  if (it != palette.end()) {
    colours.push_back(static_cast<uint8_t>(it - palette.begin()));
    return;
  }
  if (palette.size() < 256) {
    palette.push_back(colour);
    colours.push_back(static_cast<uint8_t>(palette.size() - 1));
    return;
  }
  wide.reserve(colours.size() + 1);
  for (uint8_t i : colours) wide.push_back(palette[i]);
  wide.push_back(colour);
  colours = {};
  palette = {};
}

uint32_t HistoryStep::Column::colourAt(size_t i) const {
  return wide.empty() ? palette[colours[i]] : wide[i];
}

void HistoryStep::Column::record(const Sheet& sheet, int32_t row, std::string_view currentText) {
  pushRow(row);
  pushColour(sheet.cellColour(row, column));
  if (sheet.isOriginal(row, column)) {
    arena.push_back('\0');
  } else {
    putVarint(arena, currentText.size() + 1);
    arena.append(currentText);
  }
}

void HistoryStep::Column::finish() {
  rows.shrink_to_fit();
  colours.shrink_to_fit();
  palette.shrink_to_fit();
  wide.shrink_to_fit();
  arena.shrink_to_fit();
}

void HistoryStep::Column::swap(Sheet& sheet) {
  const int32_t c = column;
  Column replaced;
  replaced.column = c;
  replaced.colours.reserve(colours.size());
  replaced.arena.reserve(arena.size());
  const TextOverlay* written = sheet.writtenTexts(c);
  size_t pos = 0, i = 0;
  forEachRow([&](int32_t r) {
    const uint32_t colourNow = sheet.cellColour(r, c);
    replaced.pushColour(colourNow);
    if (sheet.isOriginal(r, c)) {
      replaced.arena.push_back('\0');
    } else {
      // A cell that is neither original nor written reads as empty.
      std::string_view now = written ? written->get(r) : std::string_view();
      putVarint(replaced.arena, now.size() + 1);
      replaced.arena.append(now);
    }
    const size_t n = getVarint(arena, pos);
    if (n == 0) {
      sheet.restoreOriginal(r, c);
    } else {
      sheet.setCell(r, c, std::string_view(arena.data() + pos, n - 1));
      pos += n - 1;
    }
    const uint32_t kept = colourAt(i++);
    if (kept != colourNow) sheet.colourCells(r, c, r, c, kept);
  });
  replaced.rows = std::move(rows);
  replaced.cells = cells;
  replaced.lastRow = lastRow;
  *this = std::move(replaced);
  finish();
}

size_t HistoryStep::Column::memoryBytes() const {
  return sizeof(Column) + heapBytes(rows) + colours.capacity() + palette.capacity() * sizeof(uint32_t) +
         wide.capacity() * sizeof(uint32_t) + heapBytes(arena);
}

HistoryStep::Column& HistoryStep::columnPart(int32_t col) {
  // Recording goes column by column or row by row over a few columns: the
  // last part, or a short search, finds it.
  if (lastPart_ < columns_.size() && columns_[lastPart_].column == col) return columns_[lastPart_];
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].column == col) return columns_[lastPart_ = i];
  columns_.emplace_back();
  columns_.back().column = col;
  lastPart_ = columns_.size() - 1;
  return columns_.back();
}

void HistoryStep::record(const Sheet& sheet, int32_t row) { recordCell(sheet, row, defaultColumn_); }

void HistoryStep::record(const Sheet& sheet, int32_t row, std::string_view currentText) {
  recordCell(sheet, row, defaultColumn_, currentText);
}

void HistoryStep::recordCell(const Sheet& sheet, int32_t row, int32_t col) {
  std::string text;
  if (!sheet.isOriginal(row, col)) sheet.getCell(row, col, text);
  recordCell(sheet, row, col, text);
}

void HistoryStep::recordCell(const Sheet& sheet, int32_t row, int32_t col,
                             std::string_view currentText) {
  columnPart(col).record(sheet, row, currentText);
  ++cells_;
}

void HistoryStep::finish() {
  for (Column& c : columns_) c.finish();
  columns_.shrink_to_fit();
}

void HistoryStep::swap(Sheet& sheet) {
  for (Column& c : columns_) c.swap(sheet);
}

size_t HistoryStep::memoryBytes() const {
  size_t bytes = sizeof(HistoryStep) + (columns_.capacity() - columns_.size()) * sizeof(Column);
  for (const Column& c : columns_) bytes += c.memoryBytes();
  return bytes;
}

void History::push(HistoryStep step) {
  if (step.empty()) return;
  while (steps_.size() > done_) {
    bytes_ -= steps_.back().step.memoryBytes();
    steps_.pop_back();
  }
  step.finish();
  bytes_ += step.memoryBytes();
  steps_.push_back({std::move(step), ++lastSerial_});
  done_ = steps_.size();
  enforceBudget();
}

bool History::undo(Sheet& sheet) {
  if (!canUndo()) return false;
  HistoryStep& s = steps_[--done_].step;
  bytes_ -= s.memoryBytes();
  s.swap(sheet);
  bytes_ += s.memoryBytes();
  enforceBudget();
  return true;
}

bool History::redo(Sheet& sheet) {
  if (!canRedo()) return false;
  HistoryStep& s = steps_[done_++].step;
  bytes_ -= s.memoryBytes();
  s.swap(sheet);
  bytes_ += s.memoryBytes();
  enforceBudget();
  return true;
}

void History::clear() {
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
  base_ = ++lastSerial_;
}

void History::enforceBudget() {
  // Dropping from either end keeps what is left consistent: the oldest
  // undo steps are the first the user would lose anyway, and redo steps are
  // dropped from the far end so the nearer ones still redo in order.
  while (bytes_ > budget_ && !steps_.empty()) {
    if (done_ > 0) {
      // The state before the dropped step can no longer be reached.
      base_ = steps_.front().serial;
      bytes_ -= steps_.front().step.memoryBytes();
      steps_.pop_front();
      --done_;
    } else {
      bytes_ -= steps_.back().step.memoryBytes();
      steps_.pop_back();
    }
  }
}

}  // namespace dnt
