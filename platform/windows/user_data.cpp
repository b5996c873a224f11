/*
 * Finds or creates the user's data folder under APPDATA, creating each missing folder on its path
 * from the top down.
 */
#include "platform/user_data.h"

#include "platform/paths.h"
#include "platform/windows/wide.h"

namespace dnt {

bool makeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  // From the first separator past a drive ("C:\") or a share on.
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && !isPathSeparator(folder[at])) continue;
    const std::string part = folder.substr(0, at);
    // A bare drive such as "C:" cannot be created and is skipped.
    if (part.back() == ':') continue;
    if (!CreateDirectoryW(win::filePath(part).c_str(), nullptr)) {
      const DWORD e = GetLastError();
      // Existing parts pass, and so do denied or invalid ones, as with a share root; the final
      // check decides.
      if (e != ERROR_ALREADY_EXISTS && e != ERROR_ACCESS_DENIED && e != ERROR_INVALID_NAME) return false;
    }
  }
  const DWORD attributes = GetFileAttributesW(win::filePath(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string userDataFolder() {
  wchar_t buffer[32768];
  const DWORD n = GetEnvironmentVariableW(L"APPDATA", buffer, sizeof buffer / sizeof buffer[0]);
  // A count at or above the buffer size means the value did not fit.
  if (n == 0 || n >= sizeof buffer / sizeof buffer[0]) return "";
  std::string base = win::narrow(std::wstring_view(buffer, n));
  while (!base.empty() && isPathSeparator(base.back())) base.pop_back();
  const std::string folder = base + "\\dnt-editor";
  // An empty string when the folder cannot be made.
  return makeFolders(folder) ? folder : "";
}

}  // namespace dnt
