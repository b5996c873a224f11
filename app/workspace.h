// Workspace: everything the program holds about the table being worked on
// and the folder it comes from. Created empty at start-up (the blank grid),
// cleared by the exit clean-up.
#pragma once

#include <string>
#include <vector>

#include "app/table_journal.h"
#include "table/document.h"
#include "table/history.h"
#include "view/table_view.h"

namespace dnt {

struct Workspace {
  // The open table (the blank grid before the first load). A load replaces
  // it whole.
  TableDocument doc;
  // Undo and redo of every edit made after a load; cleared by a successful
  // load. Every change goes through it.
  History history;
  // The open table's recovery journal; the history's recorder once the
  // window turns journals on (app/recovery.h).
  TableJournal journal;
  // What the grid shows of the table: filters, order, the row map, the id
  // index. The window resets it at each load (Window::sheetReplaced).
  TableView view;
  // The open table's name: its file's name without folder and extension
  // (file-system bytes); the saved file is named after it.
  std::string tableName;
  // The folder the tables are listed from (file-system path); ends with a
  // separator after a listing.
  std::string tableFolder;
  // What the last listing found there (列表框1), in the order found.
  std::vector<std::string> tableFiles;
  // The file the table was last loaded from, as the file system names it;
  // empty before the first successful open.
  std::string openedPath;

  // Whether the table differs from what the last load or save left: undo
  // back to that state makes it false again, redo true.
  bool unsavedChanges() const { return history.position() != savedPosition_; }
  // A load or a save: the table now matches a file.
  void markSaved() { savedPosition_ = history.position(); }
  // A recovery: the table matched a file at this position of the history.
  void markSavedAt(uint64_t position) { savedPosition_ = position; }

 private:
  uint64_t savedPosition_ = 0;
};

}  // namespace dnt
