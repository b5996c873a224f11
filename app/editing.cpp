#include "app/editing.h"

#include "app/edit_texts.h"

namespace dnt {

EditProblem applyEdit(Workspace& ws, Window& window, Edit edit) {
  WindowListener listener(window);
  return dnt::applyEdit(ws.doc, &ws.history, std::move(edit), &listener);
}

bool undoLast(Workspace& ws, Window& window) {
  WindowListener listener(window);
  const std::optional<EditLabel> label = ws.history.undo(ws.doc, &listener);
  if (!label) return false;
  window.showStatusMessage(undoneText(*label));
  return true;
}

bool redoLast(Workspace& ws, Window& window) {
  WindowListener listener(window);
  const std::optional<EditLabel> label = ws.history.redo(ws.doc, &listener);
  if (!label) return false;
  window.showStatusMessage(redoneText(*label));
  return true;
}

}  // namespace dnt
