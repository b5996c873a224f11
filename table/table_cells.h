// TableCells: the one walk over a table's cells, read-only, for work over the
// whole table (find, filter, sort, copy, paste checks, export, comparison).
// A cell nobody wrote is read straight from the loaded file image: a text as
// a view of its bytes, a number as its stored word, so a scan makes the text
// of a number only when it needs it. A written cell is read from its
// column's written texts. Whatever it returns agrees byte for byte with
// TableDocument::getCell; for the blank grid, and for records new to the
// table, it simply asks the document.
//
// Cheap to make (one pointer per column); make one per slice of work, since
// views it returns are valid only until the document changes.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/value_check.h"
#include "table/document.h"
#include "tablefile/loaded_table.h"

namespace dnt {

class TableCells {
 public:
  // A cell as stored: a text, or a number whose text is made on demand.
  struct Cell {
    enum class Form { Text, Integer, Single };
    Form form = Form::Text;
    std::string_view text;  // Form::Text
    uint32_t word = 0;      // Form::Integer / Form::Single: the stored bits
    bool written = false;   // the text was written since the load (else as the record came)
    // A cell showing loaded bytes: the value as the file stores it (a
    // text's length and all its bytes, zeros for what a cut-short file
    // lacks); empty for written cells, blank values and fields of unknown
    // type.
    std::string_view stored;
  };

  explicit TableCells(const TableDocument& doc);

  const TableDocument& document() const { return doc_; }
  int32_t records() const { return doc_.rowCount() - 1; }  // body rows 1..records()
  int32_t columns() const { return doc_.columnCount(); }
  FieldKind kind(int32_t col) const { return doc_.columnKind(col); }
  // Whether the cell shows what its record came with
  // (TableDocument::isOriginal, faster).
  bool isOriginal(int32_t row, int32_t col) const;
  // The bytes of a record that shows its loaded bytes in every cell and
  // lies wholly inside the file; nullopt otherwise (a written cell, a new
  // record, a truncated file, the blank grid). Equal bytes show equal cells.
  std::optional<std::string_view> recordBytes(int32_t row) const;

  // scratch receives texts that have to be made; the result may view it.
  Cell cell(int32_t row, int32_t col, std::string& scratch) const;
  std::string_view text(int32_t row, int32_t col, std::string& scratch) const;
  // Number reading of the cell's text; an integer without making its text.
  double number(int32_t row, int32_t col, std::string& scratch) const;
  // Appends the text a cell shows.
  static void appendText(const Cell& cell, std::string& out);

  // Calls f(col, const Cell&) for the columns first..last (clipped to
  // 1..columns()-1) of body row `row`, in order: one walk along the record
  // instead of a lookup per cell. A Cell is valid during its call only.
  template <typename F>
  void forEachCell(int32_t row, int32_t first, int32_t last, std::string& scratch, F&& f) const;
  // The same for the cells that hold texts (text fields, written cells of
  // any column), passing over loaded numbers without reading them; the
  // columns come in no particular order. For scans that numbers cannot
  // satisfy.
  template <typename F>
  void forEachTextCell(int32_t row, int32_t first, int32_t last, std::string& scratch, F&& f) const;
  // The same for the cells of number columns (_RowID, integer and real
  // fields), loaded or written, in column order, passing over texts without
  // reading them. For scans that only numbers can satisfy.
  template <typename F>
  void forEachNumberCell(int32_t row, int32_t first, int32_t last, std::string& scratch, F&& f) const {
    walkRecord<true>(row, first, last, scratch, f);
  }

 private:
  template <bool kNumbersOnly, typename F>
  void walkRecord(int32_t row, int32_t first, int32_t last, std::string& scratch, F&& f) const;
  const TextOverlay* written(int32_t col) const { return written_[static_cast<size_t>(col)]; }
  int32_t keyAt(int32_t row) const { return identity_ ? row : static_cast<int32_t>(doc_.keyOf(row).value); }
  int32_t loadedOf(int32_t key) const {
    return key <= loadedRecords_ ? key : doc_.loadedRecordOf(RecordKey{static_cast<uint32_t>(key)});
  }
  // The key and loaded record of a record wholly inside the file; loaded 0
  // when the walk must ask the document.
  struct Place {
    int32_t key, loaded;
  };
  Place fastPlace(int32_t row, int32_t last) const {
    if (!fast_ || row < 1 || row > records() || last >= columns()) return {0, 0};
    const int32_t key = keyAt(row), loaded = loadedOf(key);
    return {key, loaded >= 1 && loaded <= completeRecords_ ? loaded : 0};
  }
  Cell loadedCell(int32_t loaded, int32_t col, std::string& scratch) const;
  static uint32_t le32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }
  static std::string_view upToZero(const char* p, size_t n) {
    if (n == 0) return {};  // p may be null then
    const void* z = std::memchr(p, 0, n);
    return std::string_view(p, z ? static_cast<size_t>(static_cast<const char*>(z) - p) : n);
  }

  const TableDocument& doc_;
  const LoadedTable* loaded_ = nullptr;  // null for the blank grid
  bool fast_ = false;
  bool identity_ = true;                 // records in their loaded order: key == place
  const char* image_ = nullptr;
  int32_t loadedRecords_ = 0;
  int32_t completeRecords_ = 0;  // records lying wholly inside the image
  std::vector<const TextOverlay*> written_;  // per column; null when none written
  // The record layout for forEachTextCell: where the first text field's
  // length stands, the text fields' columns, and the fixed bytes from the
  // end of each text to the next one's length.
  uint64_t firstTextAt_ = 0;
  std::vector<int32_t> textCols_;
  std::vector<uint64_t> textGaps_;
  std::vector<int32_t> writtenOthers_;  // other columns with written texts
  std::vector<int32_t> emptyCols_;      // fields of an unknown type: always ""
};

template <typename F>
void TableCells::forEachCell(int32_t row, int32_t first, int32_t last, std::string& scratch, F&& f) const {
  walkRecord<false>(row, first, last, scratch, f);
}

template <bool kNumbersOnly, typename F>
void TableCells::walkRecord(int32_t row, int32_t first, int32_t last, std::string& scratch, F&& f) const {
  if (first < 1) first = 1;
  if (last > columns() - 1) last = columns() - 1;
  if (first > last || row < 1 || row > records()) return;
  const Place at = fastPlace(row, last);
  if (at.loaded == 0) {
    for (int32_t c = first; c <= last; ++c) {
      if (kNumbersOnly) {
        const FieldKind k = kind(c);
        if (k != FieldKind::RowId && k != FieldKind::Integer && k != FieldKind::Real) continue;
      }
      f(c, cell(row, c, scratch));
    }
    return;
  }
  const std::vector<uint8_t>& types = loaded_->types();
  Cell cell;
  uint64_t pos;
  int32_t c = first;
  if (c == 1) {
    pos = loaded_->recordOffset(at.loaded);
    const TextOverlay* w = written(1);
    if (w && w->has(at.key)) {
      cell.form = Cell::Form::Text;
      cell.text = w->get(at.key);
      cell.written = true;
    } else {
      cell.form = Cell::Form::Integer;
      cell.word = le32(image_ + pos);
      cell.stored = std::string_view(image_ + pos, 4);
    }
    f(1, static_cast<const Cell&>(cell));
    pos += 4;
    ++c;
  } else {
    pos = loaded_->fieldOffset(at.loaded, c - 2);
  }
  for (; c <= last; ++c) {
    const uint8_t type = types[static_cast<size_t>(c) - 2];
    const uint64_t from = pos;
    if (type == 1) {
      const uint16_t len = static_cast<uint16_t>(static_cast<unsigned char>(image_[pos]) |
                                                 static_cast<unsigned char>(image_[pos + 1]) << 8);
      if (kNumbersOnly) {
        pos += 2 + static_cast<uint64_t>(len);
        continue;
      }
      cell.form = Cell::Form::Text;
      cell.text = upToZero(image_ + pos + 2, len);
      pos += 2 + static_cast<uint64_t>(len);
    } else if (type >= 2 && type <= 5) {
      cell.form = type <= 3 ? Cell::Form::Integer : Cell::Form::Single;
      cell.word = le32(image_ + pos);
      pos += 4;
    } else {
      if (kNumbersOnly) continue;
      cell.form = Cell::Form::Text;
      cell.text = {};
    }
    cell.stored = std::string_view(image_ + from, pos - from);
    cell.written = false;
    const TextOverlay* w = written(c);
    if (w && w->has(at.key)) {
      cell.form = Cell::Form::Text;
      cell.text = w->get(at.key);
      cell.written = true;
      cell.stored = {};
    }
    f(c, static_cast<const Cell&>(cell));
  }
}

template <typename F>
void TableCells::forEachTextCell(int32_t row, int32_t first, int32_t last, std::string& scratch, F&& f) const {
  if (first < 1) first = 1;
  if (last > columns() - 1) last = columns() - 1;
  if (first > last || row < 1 || row > records()) return;
  const Place at = fastPlace(row, last);
  if (at.loaded == 0) {
    for (int32_t c = first; c <= last; ++c) {
      const Cell cell = this->cell(row, c, scratch);
      if (cell.form == Cell::Form::Text) f(c, cell);
    }
    return;
  }
  Cell cell;
  const char* record = image_ + loaded_->recordOffset(at.loaded);
  uint64_t pos = firstTextAt_;
  for (size_t k = 0; k < textCols_.size(); ++k) {
    const int32_t c = textCols_[k];
    const uint16_t len = static_cast<uint16_t>(static_cast<unsigned char>(record[pos]) |
                                               static_cast<unsigned char>(record[pos + 1]) << 8);
    if (c >= first && c <= last) {
      const TextOverlay* w = written(c);
      cell.text = (w && w->has(at.key)) ? w->get(at.key) : upToZero(record + pos + 2, len);
      f(c, static_cast<const Cell&>(cell));
    }
    pos += 2 + static_cast<uint64_t>(len) + textGaps_[k];
  }
  for (int32_t c : writtenOthers_) {
    if (c < first || c > last || !written(c)->has(at.key)) continue;
    cell.text = written(c)->get(at.key);
    f(c, static_cast<const Cell&>(cell));
  }
  for (int32_t c : emptyCols_) {
    if (c < first || c > last || (written(c) && written(c)->has(at.key))) continue;  // written ones came above
    cell.text = {};
    f(c, static_cast<const Cell&>(cell));
  }
}

}  // namespace dnt
