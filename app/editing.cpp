#include "app/editing.h"

#include "app/edit_texts.h"
#include "app/load_texts.h"

namespace dnt {

void WindowListener::tableChanged(const Edit& edit) {
  const RecordChange& rc = edit.records;
  if (rc.direction == RecordChange::Direction::None || rc.keys.empty()) return window_.sheetChanged();
  showRecordCount(window_, doc_.recordCount());
  // Applied, the edit holds its undo: records that came in now go out.
  window_.recordsMoved(rc.direction == RecordChange::Direction::Out, rc.at);
}

EditProblem applyEdit(Workspace& ws, Window& window, Edit edit) {
  WindowListener listener(window, ws.doc);
  return dnt::applyEdit(ws.doc, &ws.history, std::move(edit), &listener);
}

bool undoLast(Workspace& ws, Window& window) {
  WindowListener listener(window, ws.doc);
  const std::optional<EditLabel> label = ws.history.undo(ws.doc, &listener);
  if (!label) return false;
  window.showStatusMessage(undoneText(*label));
  return true;
}

bool redoLast(Workspace& ws, Window& window) {
  WindowListener listener(window, ws.doc);
  const std::optional<EditLabel> label = ws.history.redo(ws.doc, &listener);
  if (!label) return false;
  window.showStatusMessage(redoneText(*label));
  return true;
}

}  // namespace dnt
