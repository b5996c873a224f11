#include "platform/system.h"

#include <errno.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include <vector>

namespace dnt {

std::string programDirectory() {
  std::vector<char> buf(512);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return ".";  // no /proc: fall back to the working directory
    if (static_cast<size_t>(n) < buf.size()) {
      std::string path(buf.data(), static_cast<size_t>(n));
      size_t slash = path.rfind('/');
      if (slash == std::string::npos) return ".";
      // A program in "/" gives "", so that directory + "/name" stays right.
      return path.substr(0, slash);
    }
    buf.resize(buf.size() * 2);  // the link may have been cut: try larger
  }
}

namespace {

// The file name of a process's executable; "" when it cannot be read.
std::string executableName(const std::string& process) {
  std::vector<char> buf(4096);
  const ssize_t n = readlink(("/proc/" + process + "/exe").c_str(), buf.data(), buf.size());
  if (n <= 0) return "";
  std::string path(buf.data(), static_cast<size_t>(n));
  const std::string deleted = " (deleted)";  // the executable was replaced since it started
  if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
    path.resize(path.size() - deleted.size());
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

unsigned long currentProcessId() { return static_cast<unsigned long>(getpid()); }

bool processMayBeOurs(unsigned long id) {
  if (id == 0 || id > static_cast<unsigned long>(INT32_MAX)) return false;
  if (kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH) return false;
  const std::string name = executableName(std::to_string(id));
  if (name.empty()) return true;  // another user's, or no /proc: cannot tell
  return name == "dnt" || name == "dnt-editor" || name == executableName("self");
}

int64_t steadyMilliseconds() {
  // The coarse clock is read without a system call.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

namespace {

class SystemClock final : public Clock {
 public:
  LocalTime now() const override {
    time_t t = time(nullptr);
    struct tm tm {};
    if (localtime_r(&t, &tm) == nullptr) return LocalTime{1970, 1, 1, 0, 0, 0};
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec};
  }
};

}  // namespace

const Clock& systemClock() {
  static const SystemClock clock;
  return clock;
}

}  // namespace dnt
