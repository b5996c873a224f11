// What the editor was started with: `dnt-editor FILE.dnt` opens the table as
// a drop does (several files: the first, and the user is told of the rest;
// one that cannot be opened says why and leaves the window empty), and
// `dnt-editor FOLDER` lists that folder. Neither writes the folder to
// Config.ini: only the toolbar's folder command does. Runs after the
// creation handler, so after the one-time notice.
#pragma once

#include <string>
#include <vector>

#include "app/window.h"
#include "app/window_logic.h"
#include "app/workspace.h"

namespace dnt {

// fsPaths: the arguments after the program's name, as the file system names
// them; nothing happens without one.
// Whether the arguments name a table to open (not a folder to list).
bool startArgumentsNameTable(const std::vector<std::string>& fsPaths);

void openStartArguments(WindowLogic& logic, Workspace& ws, Window& window, const std::vector<std::string>& fsPaths);

}  // namespace dnt
