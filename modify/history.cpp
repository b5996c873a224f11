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
uint32_t unzigzag(uint32_t z) { return (z >> 1) ^ (0u - (z & 1)); }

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

void HistoryStep::pushRow(int32_t row) {
  // Wrapping arithmetic: any two rows are one 32-bit distance apart.
  putVarint(rows_, zigzag(static_cast<uint32_t>(row) - static_cast<uint32_t>(lastRow_)));
  lastRow_ = row;
  ++cells_;
}

void HistoryStep::pushColour(uint32_t colour) {
  if (!wide_.empty()) {
    wide_.push_back(colour);
    return;
  }
  // Runs give nearly every cell the same previous colour: try the last one
  // first.
  if (!colours_.empty() && palette_[colours_.back()] == colour) {
    colours_.push_back(colours_.back());
    return;
  }
  auto it = std::find(palette_.begin(), palette_.end(), colour);
  if (it != palette_.end()) {
    colours_.push_back(static_cast<uint8_t>(it - palette_.begin()));
    return;
  }
  if (palette_.size() < 256) {
    palette_.push_back(colour);
    colours_.push_back(static_cast<uint8_t>(palette_.size() - 1));
    return;
  }
  wide_.reserve(colours_.size() + 1);
  for (uint8_t i : colours_) wide_.push_back(palette_[i]);
  wide_.push_back(colour);
  colours_ = {};
  palette_ = {};
}

uint32_t HistoryStep::colourAt(size_t i) const {
  return wide_.empty() ? palette_[colours_[i]] : wide_[i];
}

void HistoryStep::record(const Sheet& sheet, int32_t row) {
  std::string text;
  if (!sheet.isOriginal(row, column_)) sheet.getCell(row, column_, text);
  record(sheet, row, text);
}

void HistoryStep::record(const Sheet& sheet, int32_t row, std::string_view currentText) {
  pushRow(row);
  pushColour(sheet.cellColour(row, column_));
  if (sheet.isOriginal(row, column_)) {
    arena_.push_back('\0');
  } else {
    putVarint(arena_, currentText.size() + 1);
    arena_.append(currentText);
  }
}

void HistoryStep::finish() {
  rows_.shrink_to_fit();
  colours_.shrink_to_fit();
  palette_.shrink_to_fit();
  wide_.shrink_to_fit();
  arena_.shrink_to_fit();
}

void HistoryStep::swap(Sheet& sheet) {
  const int32_t c = column_;
  HistoryStep replaced(c);
  replaced.colours_.reserve(colours_.size());
  replaced.arena_.reserve(arena_.size());
  const TextOverlay* written = sheet.writtenTexts(c);
  size_t pos = 0, rowPos = 0;
  uint32_t row = 0;
  for (size_t i = 0; i < cells_; ++i) {
    row += unzigzag(static_cast<uint32_t>(getVarint(rows_, rowPos)));
    const int32_t r = static_cast<int32_t>(row);
    const uint32_t colourNow = sheet.cellColour(r, c);
    replaced.pushColour(colourNow);
    if (sheet.isOriginal(r, c)) {
      replaced.arena_.push_back('\0');
    } else {
      // A cell that is neither original nor written reads as empty.
      std::string_view now = written ? written->get(r) : std::string_view();
      putVarint(replaced.arena_, now.size() + 1);
      replaced.arena_.append(now);
    }
    const size_t n = getVarint(arena_, pos);
    if (n == 0) {
      sheet.restoreOriginal(r, c);
    } else {
      sheet.setCell(r, c, std::string_view(arena_.data() + pos, n - 1));
      pos += n - 1;
    }
    const uint32_t kept = colourAt(i);
    if (kept != colourNow) sheet.colourCells(r, c, r, c, kept);
  }
  replaced.rows_ = std::move(rows_);
  replaced.cells_ = cells_;
  replaced.lastRow_ = lastRow_;
  *this = std::move(replaced);
  finish();
}

size_t HistoryStep::memoryBytes() const {
  return sizeof(HistoryStep) + heapBytes(rows_) + colours_.capacity() +
         palette_.capacity() * sizeof(uint32_t) + wide_.capacity() * sizeof(uint32_t) +
         heapBytes(arena_);
}

void History::push(HistoryStep step) {
  if (step.empty()) return;
  while (steps_.size() > done_) {
    bytes_ -= steps_.back().memoryBytes();
    steps_.pop_back();
  }
  step.finish();
  bytes_ += step.memoryBytes();
  steps_.push_back(std::move(step));
  done_ = steps_.size();
  enforceBudget();
}

bool History::undo(Sheet& sheet) {
  if (!canUndo()) return false;
  HistoryStep& s = steps_[--done_];
  bytes_ -= s.memoryBytes();
  s.swap(sheet);
  bytes_ += s.memoryBytes();
  enforceBudget();
  return true;
}

bool History::redo(Sheet& sheet) {
  if (!canRedo()) return false;
  HistoryStep& s = steps_[done_++];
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
}

void History::enforceBudget() {
  // Dropping from either end keeps what is left consistent: the oldest
  // undo steps are the first the user would lose anyway, and redo steps are
  // dropped from the far end so the nearer ones still redo in order.
  while (bytes_ > budget_ && !steps_.empty()) {
    if (done_ > 0) {
      bytes_ -= steps_.front().memoryBytes();
      steps_.pop_front();
      --done_;
    } else {
      bytes_ -= steps_.back().memoryBytes();
      steps_.pop_back();
    }
  }
}

}  // namespace dnt
