#include "app/modify_actions.h"

#include <string>

#include "app/editing.h"

namespace dnt {

CommandResult modifyClicked(Workspace& ws, Window& window, ModifyControls& controls, ModifyButton button) {
  if (ws.view.filterOn()) {
    const std::string all = std::to_string(ws.view.map()->recordCount());
    const std::string question = "表格正在筛选，只显示了 " + std::to_string(ws.view.map()->rowCount()) + " / 共 " +
                                 all + " 行。\r\n\r\n批量修改照常作用于表格的全部 " + all +
                                 " 行，包括筛选隐藏的行。继续吗？";
    if (!window.askYesNo(question, "筛选中")) {
      CommandResult declined;
      declined.outcome = CommandResult::Outcome::Declined;
      return declined;
    }
  }
  // The run's edit is applied and recorded by the command; the grid hears
  // of a run once, whether it changed cells or not.
  CommandResult result = runModifyCommand(button, ws.doc, &ws.history, window, controls);
  if (result.outcome == CommandResult::Outcome::Ran) window.sheetChanged();
  return result;
}

bool editCell(Workspace& ws, int32_t row, int32_t col, std::string_view gbkText) {
  if (row < 1 || col < 1) return false;
  std::string current;
  if (!ws.doc.getCell(row, col, current) || current == gbkText) return false;
  Edit edit(EditLabel{EditKind::CellEdit, 1});
  // A cell changed by hand stands out as a run's or a paste's do; undo gives
  // it its old colour back.
  edit.highlight = kHighlight;
  edit.cells.add(col, ws.doc.keyOf(row), gbkText);
  return dnt::applyEdit(ws.doc, &ws.history, std::move(edit)) == EditProblem::None;
}

}  // namespace dnt
