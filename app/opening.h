// Opening a table file: a double-click on an entry of 列表框1, or files
// dropped on the main window. 列表框1 is disabled while the loader runs and
// enabled again afterwards, whatever happened.
//
// A file that cannot be opened costs nothing: a message box says why and the
// current table, its name, the sheet, title, panes and undo history stay as
// they were. A file that ends early loads, and the user is told where it ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/window.h"
#include "app/workspace.h"
#include "table/load.h"

namespace dnt {

enum class OpenOutcome {
  Opened,         // loaded (possibly truncated, which the user was told)
  Failed,         // refused or unreadable; the message box said why
  Cancelled,      // the user kept unsaved changes
  NothingToOpen,  // a double-click on no entry, or an empty drop
};

// Opens fsPath (a file-system path): asks first when there are unsaved
// changes; on success the table name becomes the file name without its
// extension, the undo history is cleared, the grid reads the sheet again and
// the status bar's note about the previous table goes.
OpenOutcome openTableFile(Workspace& ws, Window& window, const std::string& fsPath,
                          const LoadLimits& limits = {});

// The double-click handler of 列表框1. fsName is the entry that was
// double-clicked, "" when the click landed on none; a name the last listing
// did not find opens nothing. Opens the table folder joined with the name.
OpenOutcome openFromList(Workspace& ws, Window& window, const std::string& fsName,
                         const LoadLimits& limits = {});

// The drop handler: the dropped files' paths. Only the first is opened; when
// there are more the user is told which were ignored.
OpenOutcome openDropped(Workspace& ws, Window& window, const std::vector<std::string>& fsPaths,
                        const LoadLimits& limits = {});

// Highlights the entry of 列表框1 that names the open table (none when the
// table came from another folder, or none is open). Opening calls it after
// every attempt, so a declined or failed open leaves the highlight on the
// table that is still open.
void highlightOpenTable(const Workspace& ws, Window& window);

}  // namespace dnt
