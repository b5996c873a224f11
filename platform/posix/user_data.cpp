/*
 * Finds the per-user data folder under XDG_DATA_HOME or HOME and makes it.
 */
#include "platform/user_data.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstdlib>

namespace dnt {

bool makeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  // Each prefix ending before a '/' is made, then the whole path: "/a/b" makes "/a" then "/a/b",
  // passing over parts that exist.
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string userDataFolder() {
  std::string base;
  // An empty or relative XDG_DATA_HOME is to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    return "";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string folder = base + "/dnt-editor";
  return makeFolders(folder) ? folder : "";
}

}  // namespace dnt
