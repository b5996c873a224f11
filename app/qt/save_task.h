// The K_保存到文件 handler of the window: the file is encoded, written and
// synced on a worker (SaveJob) while the window's event loop runs, its
// progress in the status bar ("正在保存"). The save counts as a job that
// writes the table, so meanwhile the editor does not open and the table
// commands are refused with a note (WritingRule): nothing changes the table
// the worker reads. Its messages and the choice of another folder after a
// failure are saveFinished's, as on a save at once; the bytes are
// saveTable's.
#pragma once

#include <string>

#include "app/workspace.h"
#include "platform/system.h"

namespace dnt {
class Window;
}

namespace dnt::qt {

class SliceRunner;

// Starts the save into folder; a failure another folder may mend asks for
// one and starts again there.
void startSave(SliceRunner& runner, Workspace& ws, Window& window, std::string folder,
               const Clock& clock = systemClock());

}  // namespace dnt::qt
