// The per-user data folder: where the program keeps what belongs to one user
// and outlives a run (recovery journals), apart from Config.ini, which stays
// beside the program. On Linux $XDG_DATA_HOME/dnt-editor, or
// ~/.local/share/dnt-editor without it; on Windows %APPDATA%\dnt-editor.
#pragma once

#include <string>

namespace dnt {

// The folder, made (with the folders on the way to it) when missing; ""
// when the system names none or it cannot be made.
std::string userDataFolder();

// Makes folder and the folders on the way to it; true when it stands.
bool makeFolders(const std::string& folder);

}  // namespace dnt
