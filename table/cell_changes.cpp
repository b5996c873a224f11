#include "table/cell_changes.h"

#include <algorithm>

#include "table/deadline.h"

namespace dnt {

namespace {

// Heap bytes of a string: short ones live inside the object itself.
size_t heapBytes(const std::string& s) { return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0; }

}  // namespace

void CellChanges::Column::pushKey(RecordKey key) {
  // Wrapping arithmetic: any two keys are one 32-bit distance apart.
  putVarint(keys, zigzag(key.value - lastKey));
  lastKey = key.value;
  ++cells;
}

void CellChanges::Column::pushState(const std::optional<std::string_view>& text) {
  if (!text) {
    arena.push_back('\0');
    return;
  }
  putVarint(arena, text->size() + 1);
  arena.append(*text);
}

void CellChanges::Column::pushColour(uint32_t colour) {
  hasColours = true;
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

void CellChanges::Column::finish() {
  keys.shrink_to_fit();
  arena.shrink_to_fit();
  colours.shrink_to_fit();
  palette.shrink_to_fit();
  wide.shrink_to_fit();
}

size_t CellChanges::Column::memoryBytes() const {
  return sizeof(Column) + heapBytes(keys) + heapBytes(arena) + heapBytes(fillText) + colours.capacity() +
         (palette.capacity() + wide.capacity()) * sizeof(uint32_t);
}

CellChanges::Column& CellChanges::part(int32_t column) {
  // Changes go column by column or record by record over a few columns:
  // the last part, or a short search, finds it.
  if (lastPart_ < columns_.size() && columns_[lastPart_].column == column) return columns_[lastPart_];
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].column == column) return columns_[lastPart_ = i];
  columns_.emplace_back();
  columns_.back().column = column;
  lastPart_ = columns_.size() - 1;
  return columns_.back();
}

void CellChanges::add(int32_t column, RecordKey key, std::string_view text) {
  Column& c = part(column);
  c.pushKey(key);
  if (!c.filled) c.pushState(text);
  ++cells_;
}

void CellChanges::addOriginal(int32_t column, RecordKey key) {
  Column& c = part(column);
  c.pushKey(key);
  c.pushState(std::nullopt);
  ++cells_;
}

void CellChanges::fill(int32_t column, std::string_view text) {
  Column& c = part(column);
  c.filled = true;
  c.fillText.assign(text);
}

void CellChanges::finish() {
  for (Column& c : columns_) c.finish();
  columns_.shrink_to_fit();
}

size_t CellChanges::memoryBytes() const {
  size_t bytes = sizeof(CellChanges) + (columns_.capacity() - columns_.size()) * sizeof(Column);
  for (const Column& c : columns_) bytes += c.memoryBytes();
  return bytes;
}

size_t CellChanges::estimateBytes(size_t columns, size_t cells, size_t textBytes) {
  // Per cell: its key, its state and its colour, a byte each when close;
  // each text with its length.
  return sizeof(CellChanges) + columns * sizeof(Column) + 3 * cells + textBytes;
}

size_t CellSwap::storedBytesOf(const CellChanges::Column& c) {
  if (c.filled) return c.cells * TextOverlay::storedBytes(c.fillText);
  size_t bytes = 0;
  for (size_t pos = 0; pos < c.arena.size();) {
    const uint64_t n = getVarint(c.arena.data(), pos);
    if (n == 0) continue;  // original: nothing stored
    bytes += TextOverlay::storedBytes(std::string_view(c.arena.data() + pos, n - 1));
    pos += n - 1;
  }
  return bytes;
}

CellSwap::CellSwap(CellChanges& changes, TableDocument& doc, std::optional<uint32_t> highlight, CellChanges* made)
    : changes_(changes), doc_(doc), highlight_(highlight), made_(made) {}

void CellSwap::swapCell(CellChanges::Column& from, CellChanges::Column& into) {
  key_ += unzigzag(static_cast<uint32_t>(getVarint(from.keys.data(), keyPos_)));
  const RecordKey key{key_};
  const int32_t c = from.column;
  const Sheet& cells = doc_.cells();
  const int32_t row = static_cast<int32_t>(key_);
  // What the cell holds now, for the undo.
  if (cells.isOriginal(row, c)) {
    into.pushState(std::nullopt);
  } else {
    // A cell that is neither original nor written reads as empty.
    const TextOverlay* written = cells.writtenTexts(c);
    into.pushState(written ? written->get(row) : std::string_view());
  }
  const uint32_t colourNow = cells.cellColour(row, c);
  if (from.hasColours || highlight_) into.pushColour(colourNow);
  // The state it gets.
  if (from.filled) {
    doc_.writeText(key, c, from.fillText);
  } else {
    const uint64_t n = getVarint(from.arena.data(), arenaPos_);
    if (n == 0) {
      doc_.restoreText(key, c);
    } else {
      doc_.writeText(key, c, std::string_view(from.arena.data() + arenaPos_, n - 1));
      arenaPos_ += n - 1;
    }
  }
  const std::optional<uint32_t> colour = from.hasColours ? std::optional<uint32_t>(from.colourAt(cell_)) : highlight_;
  if (colour && *colour != colourNow) doc_.setColour(key, c, *colour);
  into.pushKey(key);
  ++cell_;
  ++swapped_;
}

bool CellSwap::step(const Deadline& deadline, const std::function<void(int64_t)>& afterCell) {
  while (part_ < changes_.columns_.size()) {
    CellChanges::Column& from = changes_.columns_[part_];
    if (cell_ == 0) {
      replaced_ = CellChanges::Column();
      replaced_.column = from.column;
      replaced_.arena.reserve(from.filled ? from.cells : from.arena.size());
      replaced_.keys.reserve(from.keys.size());
      doc_.expectTexts(from.column, storedBytesOf(from));
    }
    while (cell_ < from.cells) {
      swapCell(from, replaced_);
      if (afterCell) afterCell(swapped_ - 1);
      // One write can cost milliseconds (a column of a million rows taking
      // one text reference per row): the clock is read after every cell.
      if (cell_ < from.cells && deadline.passed()) return false;
    }
    doc_.expectTexts(from.column, 0);
    replaced_.finish();
    if (made_) {
      made_->cells_ += from.cells;
      made_->columns_.push_back(std::move(from));
    }
    from = std::move(replaced_);
    ++part_;
    cell_ = keyPos_ = arenaPos_ = 0;
    key_ = 0;
    if (part_ < changes_.columns_.size() && deadline.passed()) return false;
  }
  return true;
}

void CellSwap::swapWhole(CellChanges::Column& column, TableDocument& doc) {
  CellChanges holder;
  holder.columns_.push_back(std::move(column));
  holder.cells_ = holder.columns_.back().cells;
  CellSwap back(holder, doc, std::nullopt);
  back.step(Deadline::never());
  column = std::move(holder.columns_.back());
}

void CellSwap::cancel() {
  // The column in the middle: its swapped cells' old states are in
  // replaced_; the column itself is untouched.
  if (part_ < changes_.columns_.size() && cell_ > 0) {
    doc_.expectTexts(changes_.columns_[part_].column, 0);
    swapWhole(replaced_, doc_);
  }
  // Whole columns swapped before: swapping them again puts the cells back
  // and the changes as they were.
  for (size_t i = 0; i < part_; ++i) swapWhole(changes_.columns_[i], doc_);
  part_ = 0;
  cell_ = keyPos_ = arenaPos_ = 0;
  key_ = 0;
  swapped_ = 0;
  replaced_ = CellChanges::Column();
  if (made_) *made_ = CellChanges();
}

}  // namespace dnt
