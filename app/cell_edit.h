// In-place editing of the grid's body cells: which cells a user may edit and
// what a finished edit does to the table. The grid hands over the typed text
// as UTF-8; the table keeps GBK.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/workspace.h"

namespace dnt {

// Body cells only (row and column 1 and beyond, inside the grid), and not the
// cells of a field whose column type code is outside 1..5: the saver writes
// nothing of such a field, so an edit there would be lost silently.
bool cellEditable(const Workspace& ws, int32_t row, int32_t col);

enum class EditOutcome {
  Written,      // the cell holds the new text; the workspace has unsaved changes
  Unchanged,    // the text is what the cell already shows: nothing is written
  NotGbk,       // a character has no GBK form: the cell keeps its text
  NotFitting,   // the field cannot hold it (checkTyped): the cell keeps its text
  NotEditable,  // outside the body, or a field that is never saved
};

// Writes the typed text when the cell may take it. A numeric field (and
// _RowID) takes one whole number within its range, a text field at most
// 32767 GBK bytes; a text equal to what the cell shows is always accepted,
// as nothing changes.
EditOutcome commitCellEdit(Workspace& ws, int32_t row, int32_t col, std::string_view utf8Text);

// Why commitCellEdit would refuse the text (UTF-8, a sentence to show beside
// the editor); empty when it would not.
std::string cellEditRefusal(const Workspace& ws, int32_t row, int32_t col, std::string_view utf8Text);

}  // namespace dnt
