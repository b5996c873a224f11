// In-place editing of the grid's body cells: which cells a user may edit and
// what a finished edit does to the sheet. The grid hands over the typed text
// as UTF-8; the sheet keeps GBK.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/workspace.h"

namespace dnt {

// Body cells only (row and column 1 and beyond, inside the sheet), and not the
// cells of a field whose column type code is outside 1..5: the saver writes
// nothing of such a field, so an edit there would be lost silently.
bool cellEditable(const Workspace& ws, int32_t row, int32_t col);

enum class EditOutcome {
  Written,      // the cell holds the new text; the workspace has unsaved changes
  Unchanged,    // the text is what the cell already shows: nothing is written
  NotGbk,       // a character has no GBK form: the cell keeps its text
  NotEditable,  // outside the body, or a field that is never saved
};

EditOutcome commitCellEdit(Workspace& ws, int32_t row, int32_t col, std::string_view utf8Text);

}  // namespace dnt
