#include "app/modify_actions.h"

#include <string>

#include "platform/gbk.h"

namespace dnt {

CommandResult modifyClicked(Workspace& ws, Window& window, ModifyControls& controls,
                            ModifyButton button) {
  if (ws.view.filterOn()) {
    const std::string all = std::to_string(ws.view.map()->recordCount());
    const std::string question = "表格正在筛选，只显示了 " + std::to_string(ws.view.map()->rowCount()) + " / 共 " +
                                 all + " 行。\r\n\r\n批量修改照常作用于表格的全部 " + all +
                                 " 行，包括筛选隐藏的行。继续吗？";
    if (!window.askYesNo(utf8ToGbkLossy(question), utf8ToGbkLossy("筛选中"))) {
      CommandResult declined;
      declined.outcome = CommandResult::Outcome::Declined;
      return declined;
    }
  }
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
