#include "app/cell_edit.h"

#include <string>

#include "app/modify_actions.h"
#include "platform/gbk.h"

namespace dnt {

bool cellEditable(const Workspace& ws, int32_t row, int32_t col) {
  if (row < 1 || col < 1 || row >= ws.sheet.rowCount() || col >= ws.sheet.columnCount())
    return false;
  const size_t field = static_cast<size_t>(col) - 2;  // field i sits in column i + 2 (from 0)
  if (col >= 2 && field < ws.state.columnTypes.size()) {
    const uint8_t type = ws.state.columnTypes[field];
    return type >= 1 && type <= 5;
  }
  return true;  // the row identifier column, or a sheet with no table loaded
}

EditOutcome commitCellEdit(Workspace& ws, int32_t row, int32_t col, std::string_view utf8Text) {
  if (!cellEditable(ws, row, col)) return EditOutcome::NotEditable;
  std::string current;
  ws.sheet.getCell(row, col, current);
  // Compared as shown, so a cell whose bytes are not valid GBK (shown with
  // replacement characters) survives an edit that changes nothing.
  if (utf8Text == gbkToUtf8(current)) return EditOutcome::Unchanged;
  std::string gbk;
  if (!utf8ToGbk(utf8Text, gbk)) return EditOutcome::NotGbk;
  if (gbk == current) return EditOutcome::Unchanged;
  editCell(ws, row, col, gbk);  // records the edit for undo; marks the table changed
  return EditOutcome::Written;
}

}  // namespace dnt
