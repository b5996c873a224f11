// What the window remembers of a user's work from one start to the next: its
// outer size and place, the table folders used last, and the folder of the
// last workbook or CSV. Kept in one small text file in the per-user data
// folder, apart from Config.ini, whose content stays as it is.
//
// The file is read like any input: a damaged one (a wrong first line, a
// number or an escape that does not parse, a file too large) counts as no
// file at all, and a line of a kind not known here is passed over. It is
// written whole or not at all (AtomicFile).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dnt {

// An outer rectangle (frame and title bar included), in screen pixels.
struct ScreenRect {
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

struct WindowPlace {
  ScreenRect outer;        // as it was when last neither maximised nor full screen
  bool maximized = false;
  bool operator==(const WindowPlace&) const = default;
};

constexpr size_t kRecentFolderCount = 8;

struct Session {
  std::optional<WindowPlace> window;
  std::vector<std::string> recentFolders;  // file system paths, most recent first, no two alike
  std::string exchangeFolder;              // where the last workbook or CSV was; "" for none
  bool operator==(const Session&) const = default;
};

// <userDataFolder>/session.txt; "" when there is no data folder.
std::string sessionFilePath();

// The file's content, and back; a damaged content gives an empty Session.
std::string sessionText(const Session& session);
Session parseSession(std::string_view bytes);

// An empty Session when the file is missing, unreadable or damaged.
Session readSession(const std::string& path);
// False when it could not be written (the session is then simply not kept).
bool writeSession(const std::string& path, const Session& session);

// Puts folder first (without a separator at its end, unless it is a root),
// taking out an earlier mention of it, and keeps the newest
// kRecentFolderCount. An empty folder changes nothing.
void addRecentFolder(std::vector<std::string>& folders, std::string folder);

// Where a window last at saved opens, given the screens' available areas
// (the first is the primary one): where it was, when a part of its title bar
// lies on a screen that the user can grab; otherwise on the primary screen
// at the designed place (the left and top of designed, from that screen's
// corner), as large as it was where the screen has room for that.
ScreenRect placeOnScreens(const ScreenRect& saved, const std::vector<ScreenRect>& screens,
                          const ScreenRect& designed);

}  // namespace dnt
