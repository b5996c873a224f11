// Edits of the open table as the window makes them: each goes through the
// one application (checked, written, highlighted, one undo step), the grid
// hears of it once, and undo and redo say in the status bar what they took
// back or did again ("已撤销：粘贴 1,200 个单元格").
#pragma once

#include "app/window.h"
#include "app/workspace.h"
#include "table/edit.h"
#include "table/edit_application.h"
#include "table/history_step.h"

namespace dnt {

// Tells the window that the table changed: once per edit, undo or redo.
class WindowListener final : public EditListener {
 public:
  WindowListener(Window& window, const TableDocument& doc) : window_(window), doc_(doc) {}
  // Records in or out also rewrite pane 2, so the next run covers them.
  void tableChanged(const Edit& edit) override;

 private:
  Window& window_;
  const TableDocument& doc_;
};

// Applies an edit to the open table at once, as the newest undo step.
EditProblem applyEdit(Workspace& ws, Window& window, Edit edit);

// Ctrl+Z, and Ctrl+Shift+Z / Ctrl+Y. False when there is nothing to take
// back or to do again; otherwise the grid is refreshed once and the status
// bar names the step. Undo back to the state of the last load or save leaves
// nothing unsaved.
bool undoLast(Workspace& ws, Window& window);
bool redoLast(Workspace& ws, Window& window);
// The status bar's words once an undo or redo is in.
void showStepTaken(Window& window, const HistoryStep& step);

}  // namespace dnt
