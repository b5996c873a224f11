// Go to: what Ctrl+G finds for a typed text, by _RowID or by record number
// (file order, whatever the view shows), and where the view shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "table/id_index.h"
#include "view/row_map.h"

namespace dnt {

struct GoToResult {
  enum class Kind {
    Found,
    NotANumber,  // the text is no whole number in the 32-bit range
    NoSuchId,    // no record has that _RowID
    NoSuchRecord,  // outside 1..records
  };
  Kind kind = Kind::NotANumber;
  int32_t record = 0;   // Found: the first record (file order) with the id
  int64_t count = 0;    // Found by id: how many records have it (1 unless duplicated)
  int32_t viewRow = 0;  // Found: the view row showing it; 0 when the view hides it
};

GoToResult goToId(IdIndex& index, const TableDocument& doc, const RowMap& map, std::string_view typedGbk);
GoToResult goToRecord(const RowMap& map, std::string_view typedGbk);

}  // namespace dnt
