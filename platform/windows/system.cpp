#include "platform/system.h"

#include <vector>

#include "platform/windows/wide.h"

namespace dnt {

std::string programDirectory() {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return ".";
    if (n < buf.size()) {
      const std::string path = win::narrow(std::wstring_view(buf.data(), n));
      const size_t sep = path.find_last_of("\\/");
      // "C:\dnt.exe" gives "C:", so that directory + "\name" stays right.
      return sep == std::string::npos ? "." : path.substr(0, sep);
    }
    buf.resize(buf.size() * 2);  // cut short: try larger
  }
}

namespace {

// The file name of a process's executable, without ".exe", in lower case;
// "" when it cannot be read.
std::string executableName(HANDLE process) {
  std::vector<wchar_t> buf(32768);
  DWORD n = static_cast<DWORD>(buf.size());
  if (!QueryFullProcessImageNameW(process, 0, buf.data(), &n)) return "";
  std::string path = win::narrow(std::wstring_view(buf.data(), n));
  path = path.substr(path.find_last_of("\\/") + 1);
  for (char& c : path)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".exe") == 0) path.resize(path.size() - 4);
  return path;
}

}  // namespace

unsigned long currentProcessId() { return GetCurrentProcessId(); }

bool processMayBeOurs(unsigned long id) {
  win::Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id)));
  if (!process.valid()) return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process, else cannot tell
  DWORD code = 0;
  if (GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE) return false;
  const std::string name = executableName(process.get());
  if (name.empty()) return true;
  return name == "dnt" || name == "dnt-editor" || name == executableName(GetCurrentProcess());
}

int64_t steadyMilliseconds() {
  // The tick count moves in steps of 10 to 16 ms: too coarse here.
  static const int64_t perSecond = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart / perSecond * 1000 + now.QuadPart % perSecond * 1000 / perSecond;
}

namespace {

class SystemClock final : public Clock {
 public:
  LocalTime now() const override {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
  }
};

}  // namespace

const Clock& systemClock() {
  static const SystemClock clock;
  return clock;
}

}  // namespace dnt
