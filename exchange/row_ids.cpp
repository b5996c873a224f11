/*
 * Collects the _RowID of each record. Where the cell still shows the loaded bytes, the id is read
 * from them; otherwise the cell text is parsed with checkStorable. While ids_ fills, the code
 * notes whether the ids strictly increase; if they do not, it builds sorted_ to find duplicates
 * and to serve find. find tries the hint first, then a binary search over ids_ or over sorted_.
 */
#include "exchange/row_ids.h"

#include <algorithm>

#include "sheet/value_check.h"
#include "tablefile/loaded_table.h"

namespace dnt {

namespace {
// Flipping the sign bit makes unsigned order match signed order: INT32_MIN maps to 0, -1 to
// 0x7FFFFFFF and 0 to 0x80000000.
uint64_t biased(int32_t id) { return static_cast<uint64_t>(static_cast<uint32_t>(id) ^ 0x80000000u); }
}  // namespace

const LoadedTable* loadedBase(const TableState& state, const Sheet& sheet) {
  const LoadedTable* t = state.loaded.get();
  if (!t || sheet.base() != static_cast<const CellBase*>(t)) return nullptr;
  if (t->fieldCount() != state.fieldCount || t->rowCount() != state.rowCount || t->types() != state.columnTypes)
    return nullptr;
  if (sheet.rowCount() < t->rows() || sheet.columnCount() < t->columns()) return nullptr;
  return t;
}

RowIds::RowIds(const TableState& state, const Sheet& sheet) {
  const int32_t R = std::max(state.rowCount, 0);
  ids_.resize(static_cast<size_t>(R));
  const LoadedTable* t = loadedBase(state, sheet);
  // When columnOriginal(1) holds, every id is read from the bytes without asking isOriginal for
  // each record.
  const bool raw = t && sheet.columnOriginal(1);
  std::string text;
  for (int32_t r = 1; r <= R; ++r) {
    int32_t id;
    if (raw || (t && sheet.isOriginal(r, 1))) {
      id = static_cast<int32_t>(t->u32At(t->recordOffset(r)));
    } else {
      sheet.getCell(r, 1, text);
      uint32_t word = 0;
      // Only the first unreadable record is noted.
      if (checkStorable(FieldKind::RowId, text, &word) != ValueProblem::None && unreadableRow_ == 0)
        unreadableRow_ = r;
      id = static_cast<int32_t>(word);
    }
    ids_[static_cast<size_t>(r) - 1] = id;
    // The test is strict: an id equal to its predecessor clears increasing_, so a duplicate always
    // reaches the sorted check below.
    if (r > 1 && id <= ids_[static_cast<size_t>(r) - 2]) increasing_ = false;
  }
  if (unreadableRow_ != 0) {
    unique_ = false;
    return;
  }
  // Strictly increasing ids are unique, and find can search ids_ itself, so sorted_ stays empty.
  if (increasing_) return;
  sorted_.resize(ids_.size());
  // The key holds the biased id in its high half and the record number (from 1) in its low half,
  // so the sort groups equal ids and adjacent keys reveal duplicates.
  for (size_t i = 0; i < ids_.size(); ++i) sorted_[i] = biased(ids_[i]) << 32 | (i + 1);
  std::sort(sorted_.begin(), sorted_.end());
  for (size_t i = 1; i < sorted_.size(); ++i)
    if ((sorted_[i] >> 32) == (sorted_[i - 1] >> 32)) {
      unique_ = false;
      // The id is unbiased back; by the sort order it is the smallest id that repeats.
      repeated_ = static_cast<int32_t>(static_cast<uint32_t>(sorted_[i] >> 32) ^ 0x80000000u);
      break;
    }
}

int32_t RowIds::find(int32_t id, int32_t hint) const {
  if (!unique_) return 0;
  if (hint >= 1 && hint <= records() && idOf(hint) == id) return hint;
  if (increasing_) {
    auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    return it != ids_.end() && *it == id ? static_cast<int32_t>(it - ids_.begin()) + 1 : 0;
  }
  // A key with record 0 sorts before every key of that id, so lower_bound lands on that id's one
  // entry.
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), biased(id) << 32);
  return it != sorted_.end() && (*it >> 32) == biased(id) ? static_cast<int32_t>(*it & 0xFFFFFFFFu) : 0;
}

}  // namespace dnt
