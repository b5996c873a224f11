/*
 * Reads a table's cells for whole-table scans, preferring the loaded file image over the
 * document's own lookups. The constructor works out, once, which columns have written texts,
 * whether records keep their loaded order, where text lengths sit in a record, and how many
 * records the file holds whole. The other members then check the column's written texts for the
 * record's key first, read loaded records straight from the image, and fall back to the document
 * for new records, the blank grid and out-of-range cells.
 */
#include "table/table_cells.h"

#include <cstring>

#include "sheet/value_rules.h"

namespace dnt {

TableCells::TableCells(const TableDocument& doc) : doc_(doc) {
  const Sheet& cells = doc.cells();
  written_.resize(static_cast<size_t>(doc.columnCount()), nullptr);
  for (int32_t c = 0; c < doc.columnCount(); ++c) {
    const TextOverlay* w = cells.writtenTexts(c);
    if (w && !w->empty()) written_[static_cast<size_t>(c)] = w;
  }
  loaded_ = doc.loaded().get();
  if (!loaded_) return;
  fast_ = true;
  identity_ = doc.order().isIdentity();
  image_ = loaded_->presentBytes(0, loaded_->fileSize()).data();
  loadedRecords_ = loaded_->rowCount();
  const std::vector<uint8_t>& types = loaded_->types();
  // Builds the text layout: each gap is the fixed bytes between one text's length and the next,
  // e.g. a text at 4, a 4-byte integer, then a text at 10 gives a gap of 10 - (4 + 2) = 4.
  uint64_t at = 4;  // past the row identifier
  for (int32_t c = kFirstFieldColumn; c < columns(); ++c) {
    const uint8_t type = types[static_cast<size_t>(c) - kFirstFieldColumn];
    if (type == 1) {
      if (textCols_.empty())
        firstTextAt_ = at;
      else
        textGaps_.back() = at - textGaps_.back();
      textCols_.push_back(c);
      textGaps_.push_back(at + 2);  // the gap is finished at the next text
    } else if (type < 2 || type > 5) {
      emptyCols_.push_back(c);
    }
    at += LoadedTable::fixedWidth(type);
  }
  // Nothing after the last text is walked, so its gap is zero.
  if (!textGaps_.empty()) textGaps_.back() = 0;
  for (int32_t c = kRowIdColumn; c < columns(); ++c) {
    // Non-text columns with written texts, _RowID included, are visited separately by
    // forEachTextCell.
    const bool text = kind(c) == FieldKind::Text;
    if (!text && written(c)) writtenOthers_.push_back(c);
  }
  const int32_t R = loaded_->rowCount();
  if (!loaded_->truncated()) {
    completeRecords_ = R;
  } else {
    // Records end in increasing order: find the last one the file holds.
    int32_t lo = 0, hi = R;
    // The largest record whose end lies within the file; mid rounds up so lo always moves. With
    // ten records of which seven fit, lo settles on 7.
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo + 1) / 2;
      if (loaded_->fieldOffset(mid, loaded_->fieldCount()) <= loaded_->fileSize())
        lo = mid;
      else
        hi = mid - 1;
    }
    completeRecords_ = lo;
  }
}

bool TableCells::isOriginal(int32_t row, int32_t col) const {
  if (!fast_) return doc_.isOriginal(row, col);
  if (row < 1 || col < 1 || row > records() || col >= columns()) return false;
  const TextOverlay* w = written(col);
  // A cell is original unless its column's written texts hold this record's key.
  return !w || !w->has(keyAt(row));
}

std::optional<std::string_view> TableCells::recordBytes(int32_t row) const {
  const Place at = fastPlace(row, columns() - 1);
  if (at.loaded == 0) return std::nullopt;
  // One written cell anywhere in the record means its loaded bytes no longer show it.
  for (const TextOverlay* w : written_)
    if (w && w->has(at.key)) return std::nullopt;
  const uint64_t from = loaded_->recordOffset(at.loaded);
  return std::string_view(image_ + from, loaded_->recordEnd(at.loaded) - from);
}

TableCells::Cell TableCells::loadedCell(int32_t loaded, int32_t col, std::string& scratch) const {
  Cell cell;
  // _RowID is stored like an integer field (type 3).
  const uint8_t type = col == kRowIdColumn ? 3 : loaded_->types()[static_cast<size_t>(col) - kFirstFieldColumn];
  if (type < 1 || type > 5) return cell;
  const uint64_t at = col == kRowIdColumn ? loaded_->recordOffset(loaded) : loaded_->fieldOffset(loaded, col - kFirstFieldColumn);
  uint64_t width = 4;
  if (type == 1) {
    const uint16_t n = loaded_->u16At(at);
    const std::string_view bytes = loaded_->presentBytes(at + 2, n);
    cell.text = upToZero(bytes.data(), bytes.size());
    width = 2 + uint64_t{n};
  } else {
    cell.form = type <= 3 ? Cell::Form::Integer : Cell::Form::Single;
    cell.word = loaded_->u32At(at);
  }
  // What a cut-short file lacks reads as zeros.
  const std::string_view present = loaded_->presentBytes(at, width);
  if (present.size() == width) {
    cell.stored = present;
  } else {
    // A cut-short field is padded in scratch: a 6-byte field with 4 bytes present gets 2 zero
    // bytes.
    scratch.assign(present);
    scratch.resize(static_cast<size_t>(width), '\0');
    cell.stored = scratch;
  }
  return cell;
}

TableCells::Cell TableCells::cell(int32_t row, int32_t col, std::string& scratch) const {
  Cell cell;
  if (fast_ && row >= 1 && col >= 1 && row <= records() && col < columns()) {
    const int32_t key = keyAt(row);
    const TextOverlay* w = written(col);
    if (w && w->has(key)) {
      cell.text = w->get(key);
      cell.written = true;
      return cell;
    }
    // Loaded records read from the image, cut short files included (the
    // image then gives zeros).
    if (const int32_t loaded = loadedOf(key)) return loadedCell(loaded, col, scratch);
  }
  // A cell the document cannot give reads as empty text.
  if (!doc_.getCell(row, col, scratch)) scratch.clear();
  cell.text = scratch;
  cell.written = !doc_.isOriginal(row, col);
  return cell;
}

void TableCells::appendText(const Cell& cell, std::string& out) {
  switch (cell.form) {
    case Cell::Form::Text: out.append(cell.text); break;
    case Cell::Form::Integer: appendIntegerText(out, static_cast<int32_t>(cell.word)); break;
    case Cell::Form::Single: {
      float f;
      std::memcpy(&f, &cell.word, 4);
      appendLoadedSingleText(out, f);
      break;
    }
  }
}

// Only numbers build their text, in scratch; a text returns its own view.
std::string_view TableCells::text(int32_t row, int32_t col, std::string& scratch) const {
  const Cell c = cell(row, col, scratch);
  if (c.form == Cell::Form::Text) return c.text;
  scratch.clear();
  appendText(c, scratch);
  return scratch;
}

double TableCells::number(int32_t row, int32_t col, std::string& scratch) const {
  const Cell c = cell(row, col, scratch);
  // The integer text of v reads back as v exactly.
  if (c.form == Cell::Form::Integer) return static_cast<double>(static_cast<int32_t>(c.word));
  if (c.form == Cell::Form::Text) return readNumber(c.text);
  // A real is read back from its shown text, so the number matches what the cell displays.
  scratch.clear();
  appendText(c, scratch);
  return readNumber(scratch);
}

}  // namespace dnt
