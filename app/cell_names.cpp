/*
 * Builds the UTF-8 phrase that names one cell in a message, taking the field name from the header
 * row and the record's id from its _RowID cell.
 */
#include "app/cell_names.h"

#include "sheet/value_check.h"

namespace dnt {

std::string describeCell(const TableDocument& doc, RecordIndex row, int32_t col) {
  std::string name;
  doc.getCell(0, col, name);
  // Row 0 is the header row, so the phrase names only the column and the field, and no _RowID is
  // read.
  if (row == 0) return "第 " + std::to_string(col) + " 列的字段名" + quotedForMessage(name);
  if (col == kRowIdColumn) return "第 " + std::to_string(row) + " 行的 _RowID（第 1 列）";
  std::string rowId;
  doc.getCell(row, kRowIdColumn, rowId);
  return "第 " + std::to_string(row) + " 行（_RowID " + quotedForMessage(rowId) + "）的字段" + quotedForMessage(name) +
         "（第 " + std::to_string(col) + " 列）";
}

}  // namespace dnt
