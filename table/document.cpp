/*
 * Turns places into keys and keys into sheet cells: every read or write by place goes through the
 * record order to a key, then to the sheet, which keeps cells by key. Cells never written are read
 * from Base, which finds the loaded record a key shows, or gives blank values. Record changes only
 * add keys, each with a sheet row, or move keys into and out of the order. Each such change bumps
 * orderRevision_, which revision() and textRevision() add to the sheet's counts.
 */
#include "table/document.h"

#include <algorithm>

namespace dnt {

// Two records with keys 1 and 2 (key 0 is the names row), so nextKey_ is 3 and Base reports three
// sheet rows.
TableDocument::TableDocument() : order_(2), base_(std::make_shared<Base>(*this)) { nextKey_ = 3; }

// Loaded records keep their file index as key: 10 records get keys 1..10, next key 11, and a sheet
// of 11 rows (row 0 for the field names); unwritten cells are read through base_.
TableDocument::TableDocument(std::shared_ptr<const LoadedTable> table)
    : table_(std::move(table)), base_(std::make_shared<Base>(*this)) {
  types_ = table_->types();
  loadedRecords_ = table_->rowCount();
  nextKey_ = static_cast<uint32_t>(loadedRecords_) + 1;
  order_ = RecordOrder(loadedRecords_);
  sheet_.setColumnCount(columnsFor(fieldCount()));
  sheet_.setRowCount(loadedRecords_ + 1);
  sheet_.setBase(base_);
}

TableDocument::TableDocument(TableDocument&& other) noexcept { *this = std::move(other); }

TableDocument& TableDocument::operator=(TableDocument&& other) noexcept {
  // Revisions only ever grow, so what watched the old table sees a change.
  const uint64_t before = std::max(revision(), other.revision());
  table_ = std::move(other.table_);
  types_ = std::move(other.types_);
  loadedRecords_ = other.loadedRecords_;
  nextKey_ = other.nextKey_;
  origins_ = std::move(other.origins_);
  order_ = std::move(other.order_);
  sheet_ = std::move(other.sheet_);
  base_ = std::move(other.base_);
  // Example: revisions 7 here and 4 in other give orderRevision_ 8, so revision() is at least 8,
  // past both.
  orderRevision_ = before + 1;
  // base_ came from other and still points at it; rebinding makes it read this document's table
  // and key count.
  if (base_) base_->rebind(*this);
  return *this;
}

FieldKind TableDocument::columnKind(int32_t column) const {
  if (column == kRowIdColumn) return FieldKind::RowId;
  if (!hasTable()) return column > kRowIdColumn && column < columnCount() ? FieldKind::Text : FieldKind::None;
  const std::optional<FieldIndex> f = fieldAtColumn(column, fieldCount());
  return f ? fieldKindOfType(typeCode(*f)) : FieldKind::None;
}

uint16_t TableDocument::storedNameLength(FieldIndex f) const {
  return table_ ? table_->u16At(table_->descriptorOffset(f.value)) : 0;
}

RecordIndex TableDocument::loadedRecordOf(RecordKey key) const {
  if (key.value == 0 || !table_) return 0;
  // Keys of loaded records are their file indexes; later keys index origins_, e.g. with 10 loaded
  // records key 12 reads origins_[1], and a key past origins_ gets 0.
  if (key.value <= static_cast<uint32_t>(loadedRecords_)) return static_cast<RecordIndex>(key.value);
  const size_t i = key.value - static_cast<uint32_t>(loadedRecords_) - 1;
  return i < origins_.size() ? origins_[i] : 0;
}

void TableDocument::Base::appendText(int32_t key, int32_t column, std::string& out) const {
  const TableDocument& d = *doc_;
  if (!d.table_) return;
  if (key == 0) return d.table_->appendText(0, column, out);
  const RecordIndex loaded = d.loadedRecordOf(RecordKey{static_cast<uint32_t>(key)});
  if (loaded != 0) return d.table_->appendText(loaded, column, out);
  // A new record's blank values: an empty text, or the number 0.
  const FieldKind kind = d.columnKind(column);
  if (kind == FieldKind::RowId || kind == FieldKind::Integer || kind == FieldKind::Real) out += '0';
}

bool TableDocument::getCell(RecordIndex row, int32_t column, std::string& out) const {
  if (!inside(row, column)) return false;
  return sheet_.getCell(static_cast<int32_t>(keyOf(row).value), column, out);
}

std::optional<std::string> TableDocument::cell(RecordIndex row, int32_t column) const {
  std::string s;
  if (!getCell(row, column, s)) return std::nullopt;
  return s;
}

uint32_t TableDocument::cellColour(RecordIndex row, int32_t column) const {
  if (!inside(row, column)) return 0;
  return sheet_.cellColour(static_cast<int32_t>(keyOf(row).value), column);
}

bool TableDocument::isOriginal(RecordIndex row, int32_t column) const {
  if (!inside(row, column)) return false;
  return sheet_.isOriginal(static_cast<int32_t>(keyOf(row).value), column);
}

bool TableDocument::columnOriginal(int32_t column) const {
  if (column < 0 || column >= columnCount()) return false;
  const TextOverlay* written = sheet_.writtenTexts(column);
  if (!written || written->empty()) return true;
  bool untouched = true;
  // Only written keys that hold a place now count: the names row (key 0) and records taken out of
  // the order, whose cells wait for an undo, leave the column original.
  written->forEachRow([&](int32_t key) {
    if (key > 0 && indexOf(RecordKey{static_cast<uint32_t>(key)}) != 0) untouched = false;
  });
  return untouched;
}

bool TableDocument::setCell(RecordIndex row, int32_t column, std::string_view text) {
  if (!inside(row, column)) return false;
  return sheet_.setCell(static_cast<int32_t>(keyOf(row).value), column, text);
}

bool TableDocument::restoreOriginal(RecordIndex row, int32_t column) {
  if (!inside(row, column)) return false;
  return sheet_.restoreOriginal(static_cast<int32_t>(keyOf(row).value), column);
}

void TableDocument::colourCells(RecordIndex r0, int32_t c0, RecordIndex r1, int32_t c1, uint32_t colour) {
  // Ends past the grid are clipped before the check, so a rectangle starting below or right of the
  // grid ends with r1 < r0 or c1 < c0 and colours nothing.
  r1 = std::min(r1, rowCount() - 1);
  c1 = std::min(c1, columnCount() - 1);
  if (r0 < 0 || c0 < 0 || r1 < r0 || c1 < c0) return;
  // Under an identity order places equal keys, so the whole rectangle goes to the sheet at once;
  // otherwise each place's key gets its own row span, as neighbouring places may hold distant
  // keys.
  if (order_.isIdentity()) return sheet_.colourCells(r0, c0, r1, c1, colour);
  for (RecordIndex r = r0; r <= r1; ++r)
    sheet_.colourCells(static_cast<int32_t>(keyOf(r).value), c0, static_cast<int32_t>(keyOf(r).value), c1, colour);
}

bool TableDocument::writeText(RecordKey key, int32_t column, std::string_view text) {
  return sheet_.setCell(static_cast<int32_t>(key.value), column, text);
}

void TableDocument::restoreText(RecordKey key, int32_t column) {
  sheet_.restoreOriginal(static_cast<int32_t>(key.value), column);
}

void TableDocument::expectTexts(int32_t column, size_t bytes) { sheet_.expectTexts(column, bytes); }

void TableDocument::setColour(RecordKey key, int32_t column, uint32_t colour) {
  const int32_t k = static_cast<int32_t>(key.value);
  sheet_.colourCells(k, column, k, column, colour);
}

void TableDocument::addKeys(const std::vector<RecordIndex>& origins) {
  if (origins.empty()) return;
  for (RecordIndex o : origins) {
    // A copy of a copy shows what its original shows.
    origins_.push_back(o);
  }
  // nextKey_ and origins_ grow together, so for a loaded table key loadedRecords_ + 1 + i keeps
  // reading origins_[i]; the sheet gains one row per new key.
  nextKey_ += static_cast<uint32_t>(origins.size());
  sheet_.appendRows(static_cast<int32_t>(origins.size()));
  ++orderRevision_;
}

void TableDocument::placeRecords(const std::vector<RecordIndex>& at, const std::vector<RecordKey>& keys) {
  order_.insert(at, keys);
  // Places after the first of at shift, so orderRevision_ grows and every column's textRevision
  // changes.
  ++orderRevision_;
}

std::vector<RecordKey> TableDocument::takeRecords(const std::vector<RecordIndex>& at) {
  std::vector<RecordKey> keys = order_.remove(at);
  ++orderRevision_;
  return keys;
}

}  // namespace dnt
