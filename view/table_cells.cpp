/*
 * Reads a sheet's cells, straight from the loaded file image when the sheet is built on that
 * loaded table, and through the sheet otherwise. The constructor gathers the non-empty
 * written-text overlays, the text columns' offsets and gaps, the columns of unknown type, and how
 * many records the file fully holds. cell() returns an overlay text, a decoded file field or the
 * sheet's own getCell text. text() and number() build on cell(), writing integer and single words
 * out into scratch when a text is needed.
 */
#include "view/table_cells.h"

#include <cstring>

#include "sheet/value_rules.h"

namespace dnt {

TableCells::TableCells(const Sheet& sheet, const LoadedTable* loaded) : sheet_(sheet) {
  // Empty overlays are stored as null, so a null entry means no cell of that column has been
  // written.
  written_.resize(static_cast<size_t>(sheet.columnCount()), nullptr);
  for (int32_t c = 0; c < sheet.columnCount(); ++c) {
    const TextOverlay* w = sheet.writtenTexts(c);
    if (w && !w->empty()) written_[static_cast<size_t>(c)] = w;
  }
  if (loaded) types_ = &loaded->types();
  // The fast path needs the sheet's base to be exactly this loaded table; otherwise only types_ is
  // set and every read goes through the sheet.
  if (!loaded || sheet.base() != loaded) return;
  loaded_ = loaded;
  fast_ = true;
  image_ = loaded->presentBytes(0, loaded->fileSize()).data();
  baseRows_ = std::min(loaded->rows(), sheet.rowCount());
  baseCols_ = std::min(loaded->columns(), sheet.columnCount());
  const std::vector<uint8_t>& types = loaded->types();
  // Column 1 is a 4-byte word ahead of the typed fields, and the types list starts at column 2.
  uint64_t at = 4;  // past the row identifier
  for (int32_t c = 2; c < baseCols_; ++c) {
    const uint8_t type = types[static_cast<size_t>(c) - 2];
    // A text column first records at + 2 (past its 2-byte length); the next text column turns that
    // into the distance up to itself. The last gap is set to 0.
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
  if (!textGaps_.empty()) textGaps_.back() = 0;
  for (int32_t c = 1; c < baseCols_; ++c) {
    const bool text = c >= 2 && types[static_cast<size_t>(c) - 2] == 1;
    // Columns 1 and up that are not text columns but have written cells.
    if (!text && written(c)) writtenOthers_.push_back(c);
  }
  const int32_t R = loaded->rowCount();
  if (!loaded->truncated()) {
    completeRecords_ = R;
  } else {
    // Records end in increasing order: find the last one the file holds.
    int32_t lo = 0, hi = R;
    // lo ends as the largest mid in 0..R whose fieldOffset(mid, fieldCount()) lies within the file
    // size. Rounding the midpoint up keeps the search moving when hi = lo + 1.
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo + 1) / 2;
      if (loaded->fieldOffset(mid, loaded->fieldCount()) <= loaded->fileSize())
        lo = mid;
      else
        hi = mid - 1;
    }
    completeRecords_ = lo;
  }
}

FieldKind TableCells::kind(int32_t col) const {
  if (!types_) return col == 1 ? FieldKind::RowId : FieldKind::Text;
  return fieldKindOfColumn(*types_, col);
}

bool TableCells::isOriginal(int32_t row, int32_t col) const {
  if (!fast_) return sheet_.isOriginal(row, col);
  // On the fast path, cells outside the loaded rows and columns are never original.
  if (row < 0 || col < 1 || row >= baseRows_ || col >= baseCols_) return false;
  const TextOverlay* w = written(col);
  return !w || !w->has(row);
}

TableCells::Cell TableCells::loadedCell(int32_t row, int32_t col) const {
  Cell cell;
  // Column 1 is the record's leading 32-bit word, read as an integer.
  if (col == 1) {
    cell.form = Cell::Form::Integer;
    cell.word = loaded_->u32At(loaded_->recordOffset(row));
    return cell;
  }
  const uint8_t type = loaded_->types()[static_cast<size_t>(col) - 2];
  if (type < 1 || type > 5) return cell;
  const uint64_t at = loaded_->fieldOffset(row, col - 2);
  if (type == 1) {
    // A text field is a 16-bit length followed by that many bytes.
    const std::string_view bytes = loaded_->presentBytes(at + 2, loaded_->u16At(at));
    cell.text = upToZero(bytes.data(), bytes.size());
  } else {
    // Types 2 and 3 are integers and 4 and 5 are singles, each one 32-bit word that stays
    // undecoded until text or number asks for it.
    cell.form = type <= 3 ? Cell::Form::Integer : Cell::Form::Single;
    cell.word = loaded_->u32At(at);
  }
  return cell;
}

TableCells::Cell TableCells::cell(int32_t row, int32_t col, std::string& scratch) const {
  Cell cell;
  // Row 0, and cells past the loaded rows or columns, fall back to the sheet.
  if (fast_ && row >= 1 && col >= 1 && row < baseRows_ && col < baseCols_) {
    const TextOverlay* w = written(col);
    if (!w || !w->has(row)) return loadedCell(row, col);
    cell.text = w->get(row);
    return cell;
  }
  // A failed getCell gives an empty text rather than whatever scratch held before.
  if (!sheet_.getCell(row, col, scratch)) scratch.clear();
  cell.text = scratch;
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

std::string_view TableCells::text(int32_t row, int32_t col, std::string& scratch) const {
  const Cell c = cell(row, col, scratch);
  if (c.form == Cell::Form::Text) return c.text;
  scratch.clear();
  appendText(c, scratch);
  // The view points into scratch here, so it is valid only until scratch changes.
  return scratch;
}

double TableCells::number(int32_t row, int32_t col, std::string& scratch) const {
  const Cell c = cell(row, col, scratch);
  // The integer text of v reads back as v exactly.
  if (c.form == Cell::Form::Integer) return static_cast<double>(static_cast<int32_t>(c.word));
  if (c.form == Cell::Form::Text) return readNumber(c.text);
  scratch.clear();
  appendText(c, scratch);
  return readNumber(scratch);
}

}  // namespace dnt
