// Workspace: everything the program holds about the table being worked on.
// Created empty at start-up, cleared by the exit clean-up.
#pragma once

#include <string>

#include "modify/history.h"
#include "sheet/sheet.h"
#include "tablefile/table_state.h"
#include "view/table_view.h"

namespace dnt {

struct Workspace {
  TableState state;
  Sheet sheet;
  // Undo and redo of every change made after a load; cleared by a
  // successful load. Every change goes through it.
  History history;
  // What the grid shows of the table: filters, order, the row map, the id
  // index. The window resets it at each load (Window::sheetReplaced).
  TableView view;
  // The file the sheet was last loaded from, as the file system names it;
  // empty before the first successful open.
  std::string openedPath;

  // Whether the sheet differs from what the last load or save left: undo
  // back to that state makes it false again, redo true.
  bool unsavedChanges() const { return history.position() != savedPosition_; }
  // A load or a save: the sheet now matches a file.
  void markSaved() { savedPosition_ = history.position(); }

 private:
  uint64_t savedPosition_ = 0;
};

}  // namespace dnt
