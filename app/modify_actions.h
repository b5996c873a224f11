// The modify buttons and in-place edits as the window runs them: the command
// or edit itself, as one undo step (which is what marks the table changed),
// and one refresh of the grid.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/window.h"
#include "app/workspace.h"
#include "modify/commands.h"
#include "modify/modify_controls.h"

namespace dnt {

// A click of K_修改 or 测试用按钮. While the grid shows a filtered view the
// user is asked first: only the filtered records (the filters applied again
// first, the run visiting the records that pass, in file order), every
// record of the table, or nothing (Declined). A run that rewrote cells
// becomes one undo step; any run refreshes the grid once.
CommandResult modifyClicked(Workspace& ws, Window& window, ModifyControls& controls, ModifyButton button);

// An in-place edit of a body cell: writes the GBK text, highlighted as a
// run's cells are, as a one-cell undo step. False, and nothing changes, outside the body or when the cell
// already shows that text.
bool editCell(Workspace& ws, int32_t row, int32_t col, std::string_view gbkText);

}  // namespace dnt
