#include "app/modify_actions.h"

#include <optional>
#include <string>
#include <vector>

#include "app/editing.h"
#include "app/modify_texts.h"

namespace dnt {

CommandResult modifyClicked(Workspace& ws, Window& window, ModifyControls& controls, ModifyButton button) {
  std::optional<std::vector<RecordIndex>> only;
  if (ws.view.filterOn()) {
    const int32_t records = ws.doc.rowCount() - 1;
    const size_t answer = window.askChoice(filteredRunQuestion(ws.view.map()->rowCount(), records),
                                           kFilteredRunTitle, filteredRunAnswers(records));
    if (answer == 0) {
      // Edits since the filters were applied may have let records in or
      // out: the run covers the records that pass now, and the grid shows
      // them.
      only = ws.view.applyNow(ws.doc);
      window.viewReapplied();
    } else if (answer != 1) {
      CommandResult declined;
      declined.outcome = CommandResult::Outcome::Declined;
      return declined;
    }
  }
  // The run's edit is applied and recorded by the command; the grid hears
  // of a run once, whether it changed cells or not.
  CommandResult result = runModifyCommand(button, ws.doc, &ws.history, window, controls, std::move(only));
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
