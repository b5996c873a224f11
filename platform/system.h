// The small layer over the operating system: the program's directory and the
// local clock, both replaceable in tests.
#pragma once

#include <cstdint>
#include <string>

namespace dnt {

// The directory of the running executable, without a trailing "/".
std::string programDirectory();

// This process's id.
unsigned long currentProcessId();

// Whether a process with this id runs now and may be one of this program's
// kind (this program, dnt or dnt-editor); true also when that cannot be
// told, so that what such a process may still use is left alone.
bool processMayBeOurs(unsigned long id);

// A steady clock in milliseconds, cheap enough to read for every progress
// step (no system call where the system allows) and fine enough (a few
// milliseconds) to space paints 16 ms apart.
int64_t steadyMilliseconds();

struct LocalTime {
  int year, month, day, hour, minute, second;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() const = 0;
};
// The system's local time, to the second.
const Clock& systemClock();

}  // namespace dnt
