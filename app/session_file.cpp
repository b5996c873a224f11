#include "app/session_file.h"

#include <algorithm>
#include <charconv>

#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/user_data.h"

namespace dnt {

namespace {

constexpr std::string_view kFirstLine = "dnt-editor session 1";
// Far more than eight folders and a window need: anything larger is not ours.
constexpr size_t kMaxBytes = 64 * 1024;
// Beyond any screen: a saved number outside this is damage, not a place.
constexpr int32_t kMaxCoordinate = 1'000'000;
constexpr int32_t kMaxExtent = 100'000;
// The part of the title bar that must lie on a screen for the user to grab it.
constexpr int32_t kGrabWidth = 100, kGrabHeight = 20;

// A folder's name may hold line breaks (any byte but "/" and NUL on POSIX):
// escaped so that each entry stays on one line.
std::string escaped(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::optional<std::string> unescaped(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\0') return std::nullopt;
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return std::nullopt;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

std::optional<WindowPlace> parseWindow(std::string_view s) {
  int32_t v[5];
  const char* at = s.data();
  const char* end = s.data() + s.size();
  for (int i = 0; i < 5; ++i) {
    if (i > 0) {
      if (at == end || *at != ' ') return std::nullopt;
      ++at;
    }
    const auto [next, ec] = std::from_chars(at, end, v[i]);
    if (ec != std::errc() || next == at) return std::nullopt;
    at = next;
  }
  if (at != end) return std::nullopt;
  const auto coordinate = [](int32_t x) { return x >= -kMaxCoordinate && x <= kMaxCoordinate; };
  const auto extent = [](int32_t x) { return x >= 1 && x <= kMaxExtent; };
  if (!coordinate(v[0]) || !coordinate(v[1]) || !extent(v[2]) || !extent(v[3]) || (v[4] != 0 && v[4] != 1))
    return std::nullopt;
  return WindowPlace{{v[0], v[1], v[2], v[3]}, v[4] == 1};
}

// The length of the overlap of [a, a + an) and [b, b + bn).
int64_t overlap(int64_t a, int64_t an, int64_t b, int64_t bn) {
  return std::max<int64_t>(0, std::min(a + an, b + bn) - std::max(a, b));
}

}  // namespace

std::string sessionFilePath() {
  const std::string folder = userDataFolder();
  return folder.empty() ? "" : folder + kPathSeparator + "session.txt";
}

std::string sessionText(const Session& session) {
  std::string out(kFirstLine);
  out += '\n';
  if (session.window) {
    const ScreenRect& r = session.window->outer;
    out += "window " + std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' + std::to_string(r.width) + ' ' +
           std::to_string(r.height) + ' ' + (session.window->maximized ? '1' : '0') + '\n';
  }
  for (const std::string& f : session.recentFolders) out += "folder " + escaped(f) + '\n';
  if (!session.exchangeFolder.empty()) out += "exchange " + escaped(session.exchangeFolder) + '\n';
  return out;
}

Session parseSession(std::string_view bytes) {
  if (bytes.size() > kMaxBytes) return {};
  Session s;
  bool first = true;
  while (!bytes.empty()) {
    const size_t eol = bytes.find('\n');
    if (eol == std::string_view::npos) return {};  // cut short: written by no one whole
    const std::string_view line = bytes.substr(0, eol);
    bytes.remove_prefix(eol + 1);
    if (first) {
      if (line != kFirstLine) return {};
      first = false;
      continue;
    }
    const size_t space = line.find(' ');
    const std::string_view key = line.substr(0, space);
    const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (key == "window") {
      s.window = parseWindow(value);
      if (!s.window) return {};
    } else if (key == "folder" || key == "exchange") {
      std::optional<std::string> path = unescaped(value);
      if (!path || path->empty()) return {};
      if (key == "exchange") {
        s.exchangeFolder = std::move(*path);
      } else if (s.recentFolders.size() < kRecentFolderCount &&
                 std::find(s.recentFolders.begin(), s.recentFolders.end(), *path) == s.recentFolders.end()) {
        s.recentFolders.push_back(std::move(*path));
      }
    }
    // Any other line is of a later version: passed over.
  }
  if (first) return {};
  return s;
}

Session readSession(const std::string& path) {
  if (path.empty()) return {};
  std::string bytes, reason;
  bool notFound = false;
  if (fileStamp(path).size > kMaxBytes) return {};  // never read a huge file whole
  if (!readSmallFile(path, bytes, notFound, reason)) return {};
  return parseSession(bytes);
}

bool writeSession(const std::string& path, const Session& session) {
  if (path.empty()) return false;
  AtomicFile file(path, 4096);
  file.write(sessionText(session));
  return file.commit();
}

void addRecentFolder(std::vector<std::string>& folders, std::string folder) {
  // The same folder with or without a separator at its end (the listing adds
  // one); a root ("/", "C:\\") keeps its own.
  while (folder.size() > 1 && isPathSeparator(folder.back()) && !isPathSeparator(folder[folder.size() - 2]) &&
         folder[folder.size() - 2] != ':')
    folder.pop_back();
  if (folder.empty()) return;
  folders.erase(std::remove(folders.begin(), folders.end(), folder), folders.end());
  folders.insert(folders.begin(), std::move(folder));
  if (folders.size() > kRecentFolderCount) folders.resize(kRecentFolderCount);
}

ScreenRect placeOnScreens(const ScreenRect& saved, const std::vector<ScreenRect>& screens,
                          const ScreenRect& designed) {
  if (screens.empty()) return saved;  // nothing known to place it against
  for (const ScreenRect& s : screens) {
    const int64_t across = overlap(saved.left, saved.width, s.left, s.width);
    const int64_t down = overlap(saved.top, kGrabHeight, s.top, s.height);
    if (across >= std::min(kGrabWidth, saved.width) && down >= kGrabHeight) return saved;
  }
  const ScreenRect& home = screens.front();
  ScreenRect r;
  r.width = std::min(saved.width, home.width);
  r.height = std::min(saved.height, home.height);
  r.left = home.left + std::min(designed.left, home.width - r.width);
  r.top = home.top + std::min(designed.top, home.height - r.height);
  return r;
}

}  // namespace dnt
