// RowIds: the _RowID of every record of the table on a sheet, as the saver
// would store it, and the record that holds a given id. Import and
// comparison match records by id when the ids are unique, and by position
// otherwise; unique() says which, and repeated() names an id held twice.
//
// Memory: four bytes per record, eight more when the ids are not in
// increasing order. Ids that still show their loaded bytes are read from
// those bytes, not from their texts.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sheet/sheet.h"
#include "tablefile/table_state.h"

namespace dnt {

class LoadedTable;

// The loaded table whose bytes the sheet's original cells show, when the
// state and the sheet still describe it; null otherwise.
const LoadedTable* loadedBase(const TableState& state, const Sheet& sheet);

class RowIds {
 public:
  RowIds(const TableState& state, const Sheet& sheet);

  int32_t records() const { return static_cast<int32_t>(ids_.size()); }
  int32_t idOf(int32_t row) const { return ids_[static_cast<size_t>(row) - 1]; }
  bool unique() const { return unique_; }
  // Why not unique: an id two records hold, or else the first record whose
  // id cell holds a text the saver cannot store (0 when none).
  std::optional<int32_t> repeated() const { return repeated_; }
  int32_t unreadableRow() const { return unreadableRow_; }

  // The record (1..R) holding id, 0 when none; only when unique(). hint is
  // the record to try first (the next one in file order, say).
  int32_t find(int32_t id, int32_t hint = 0) const;

 private:
  std::vector<int32_t> ids_;      // by record
  std::vector<uint64_t> sorted_;  // (biased id << 32 | record), when not increasing
  bool increasing_ = true, unique_ = true;
  std::optional<int32_t> repeated_;
  int32_t unreadableRow_ = 0;
};

}  // namespace dnt
