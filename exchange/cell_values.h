// CellValues: what the saver would store for a numeric cell of the table on
// a sheet: the loaded bits of a cell nothing has written, or what its text
// saves as. A single shown as "1.235e-005" holds more digits than it shows;
// export, import and comparison go by the value, not the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sheet/sheet.h"
#include "tablefile/table_state.h"

namespace dnt {

class LoadedTable;

class CellValues {
 public:
  CellValues(const TableState& state, const Sheet& sheet);

  // Whether (row, col) shows its loaded bytes.
  bool original(int32_t row, int32_t col) const;
  // The 4 bytes a numeric cell (an integer, a single or _RowID) saves as, as
  // a little-endian word; nullopt when its text cannot be saved. text: the
  // cell's text, when the caller has it (read from the sheet otherwise).
  std::optional<uint32_t> word(int32_t row, int32_t col, const std::string* text = nullptr) const;

 private:
  const TableState& state_;
  const Sheet& sheet_;
  const LoadedTable* t_;
  std::vector<bool> columnOriginal_;  // by sheet column
};

}  // namespace dnt
