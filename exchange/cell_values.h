// CellValues: what the saver would store for a numeric cell of a table: the
// loaded bits of a cell nothing has written, or what its text saves as. A
// single shown as "1.235e-005" holds more digits than it shows; export,
// import and comparison go by the value, not the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "table/document.h"
#include "table/table_cells.h"

namespace dnt {

class CellValues {
 public:
  explicit CellValues(const TableDocument& doc) : cells_(doc) {}

  // The 4 bytes a numeric cell (an integer, a single or _RowID) saves as, as
  // a little-endian word; nullopt when its text cannot be saved. text: the
  // cell's text, when the caller has it (read from the table otherwise).
  std::optional<uint32_t> word(RecordIndex row, int32_t col, const std::string* text = nullptr) const;

 private:
  TableCells cells_;
};

}  // namespace dnt
