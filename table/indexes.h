// The ways a cell of a table is named. A record has a place in file order
// (RecordIndex, 1..R; 0 is the row of field names) and an identity that no
// insert or delete changes (RecordKey). A field has its place among the
// fields (FieldIndex, from 0). The grid shows them in sheet columns: column 1
// holds _RowID, column i + 2 field i, column 0 the row headers. This header
// is the one place that knows how columns and fields map to each other.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace dnt {

// A record's place in file order, 1..R; 0 names the row of field names.
using RecordIndex = int32_t;

// A record's identity: given when the record comes into the table (by the
// load, an insert or a duplicate) and never reused, so cells, colours and
// undo steps keyed by it stay with the record wherever it moves.
struct RecordKey {
  uint32_t value = 0;  // 0 is the header row
  auto operator<=>(const RecordKey&) const = default;
};

inline constexpr int32_t kRowHeaderColumn = 0;
inline constexpr int32_t kRowIdColumn = 1;
inline constexpr int32_t kFirstFieldColumn = 2;

struct FieldIndex {
  int32_t value = 0;
  constexpr FieldIndex() = default;
  constexpr explicit FieldIndex(int32_t v) : value(v) {}
  // The sheet column that shows the field.
  constexpr int32_t column() const { return value + kFirstFieldColumn; }
  auto operator<=>(const FieldIndex&) const = default;
};

// The field a sheet column shows, in a table of fieldCount fields; nullopt
// for _RowID, the row headers and columns past the last field.
constexpr std::optional<FieldIndex> fieldAtColumn(int32_t column, int32_t fieldCount) {
  if (column < kFirstFieldColumn || column - kFirstFieldColumn >= fieldCount) return std::nullopt;
  return FieldIndex(column - kFirstFieldColumn);
}

// The sheet columns of a table of fieldCount fields: the row headers,
// _RowID and one per field.
constexpr int32_t columnsFor(int32_t fieldCount) { return fieldCount + kFirstFieldColumn; }

}  // namespace dnt
