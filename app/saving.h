// Saving the table (the K_保存到文件 button) and guarding unsaved changes when
// the table is about to be replaced or the program is about to end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/window.h"
#include "app/workspace.h"
#include "platform/system.h"
#include "table/save.h"

namespace dnt {

// A K_保存到文件 save done at once (the window runs the same steps on a
// worker, through the two functions below): writes
// "<programDir>/<table name>_temp_<time>.dnt" and never touches the file that was opened. On success the saved path shows
// as a status message (no modal box) and the table counts as saved. A refusal
// or failure shows why in a message box; when the folder cannot be written
// the user may pick another folder, so no edit is stranded. True when saved.
bool saveClicked(Workspace& ws, Window& window, std::string_view programDir,
                 const Clock& clock = systemClock());

// The handler above one attempt at a time, for a window that writes the file
// elsewhere (on a worker) meanwhile: the path an attempt in folder writes,
// then what follows its result. The messages are the handler's own.
std::string savePathIn(const Workspace& ws, std::string_view folder, const Clock& clock = systemClock());
struct SaveFollowUp {
  bool saved = false;
  // The folder the user chose to try next, after a failure another folder
  // may mend.
  std::optional<std::string> retryIn;
};
SaveFollowUp saveFinished(Workspace& ws, Window& window, std::string_view folder, const SaveResult& result);

// Why a save was refused (UTF-8), naming the first cell that cannot be
// written: for the message box and the command-line tool.
std::string saveRefusalReason(const TableDocument& doc, const SaveResult& r);

// When the table holds changes no save has written, asks whether to discard
// them. True when the caller may go on: nothing unsaved, or the user agreed.
// question is the UTF-8 text of the question.
bool confirmDiscardChanges(const Workspace& ws, Window& window, std::string_view question);

// For the main window's close event and the toolbar's exit item: true when
// the program may end now (nothing unsaved, or the user chose to discard);
// the table's recovery journal then goes.
bool mayExit(Workspace& ws, Window& window);

}  // namespace dnt
