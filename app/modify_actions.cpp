#include "app/modify_actions.h"

#include <string>

namespace dnt {

CommandResult modifyClicked(Workspace& ws, Window& window, ModifyControls& controls,
                            ModifyButton button) {
  CommandResult result = runModifyCommand(button, ws.sheet, ws.state, window, controls, true);
  if (result.outcome != CommandResult::Outcome::Ran) return result;
  if (result.run.changed > 0) ws.history.push(std::move(result.run.undo));
  window.sheetChanged();
  return result;
}

bool undoLast(Workspace& ws, Window& window) {
  if (!ws.history.undo(ws.sheet)) return false;
  window.sheetChanged();
  return true;
}

bool redoLast(Workspace& ws, Window& window) {
  if (!ws.history.redo(ws.sheet)) return false;
  window.sheetChanged();
  return true;
}

bool editCell(Workspace& ws, int32_t row, int32_t col, std::string_view gbkText) {
  if (row < 1 || col < 1) return false;
  std::string current;
  if (!ws.sheet.getCell(row, col, current) || current == gbkText) return false;
  HistoryStep step(col);
  step.record(ws.sheet, row, current);
  ws.sheet.setCell(row, col, gbkText);
  ws.history.push(std::move(step));
  return true;
}

}  // namespace dnt
