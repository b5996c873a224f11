// Workspace: everything the program holds about the table being worked on.
// Created empty at start-up, cleared by the exit clean-up.
#pragma once

#include "modify/history.h"
#include "sheet/sheet.h"
#include "tablefile/table_state.h"

namespace dnt {

struct Workspace {
  TableState state;
  Sheet sheet;
  // Set by anything that changes a cell after a load (an edit, a
  // modification run); cleared by a load and a save.
  bool unsavedChanges = false;
  // Undo and redo of runs and edits; cleared by a successful load.
  History history;
};

}  // namespace dnt
