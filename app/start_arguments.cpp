/*
 * Decides what the first start argument is: a path FolderReader cannot open as a folder counts as
 * a table, and all paths go to openDropped; otherwise that folder is listed.
 */
#include "app/start_arguments.h"

#include "app/opening.h"
#include "platform/folder_reader.h"

namespace dnt {

bool startArgumentsNameTable(const std::vector<std::string>& fsPaths) {
  return !fsPaths.empty() && !fsPaths[0].empty() && !FolderReader(fsPaths[0]).isOpen();
}

void openStartArguments(WindowLogic& logic, Workspace& ws, Window& window, const std::vector<std::string>& fsPaths) {
  if (fsPaths.empty() || fsPaths[0].empty()) return;
  if (!startArgumentsNameTable(fsPaths)) {
    logic.listFolder(fsPaths[0]);
    return;
  }
  openDropped(ws, window, fsPaths);
}

}  // namespace dnt
