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
