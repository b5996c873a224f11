/*
 * Connects the table's edit application and undo history to the window. Each edit, undo or redo
 * runs with a WindowListener that tells the window once what changed, and an undo or redo then
 * leaves a note in the status bar.
 */
#include "app/editing.h"

#include "app/edit_texts.h"
#include "app/load_texts.h"

namespace dnt {

void WindowListener::tableChanged(const Edit& edit) {
  const RecordChange& rc = edit.records;
  // An edit that moves no records only needs the sheet redrawn. One that brings records in or
  // takes them out also updates the shown record count and shifts the view's rows from rc.at.
  if (rc.direction == RecordChange::Direction::None || rc.keys.empty()) return window_.sheetChanged();
  showRecordCount(window_, doc_.recordCount());
  // Applied, the edit holds its undo: records that came in now go out.
  window_.recordsMoved(rc.direction == RecordChange::Direction::Out, rc.at);
}

EditProblem applyEdit(Workspace& ws, Window& window, Edit edit) {
  WindowListener listener(window, ws.doc);
  return dnt::applyEdit(ws.doc, &ws.history, std::move(edit), &listener);
}

namespace {
bool takeStep(Workspace& ws, Window& window, HistoryStep::Direction direction) {
  WindowListener listener(window, ws.doc);
  HistoryStep step(ws.history, ws.doc, direction, &listener);
  if (!step.valid()) return false;
  step.step(Deadline::never());
  showStepTaken(window, step);
  return true;
}
}  // namespace

bool undoLast(Workspace& ws, Window& window) { return takeStep(ws, window, HistoryStep::Direction::Undo); }

bool redoLast(Workspace& ws, Window& window) { return takeStep(ws, window, HistoryStep::Direction::Redo); }

void showStepTaken(Window& window, const HistoryStep& step) {
  window.showStatusMessage(step.direction() == HistoryStep::Direction::Undo ? undoneText(step.label())
                                                                            : redoneText(step.label()));
}

}  // namespace dnt
