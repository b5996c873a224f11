// The program directory and the local clock on a POSIX system.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <optional>
#include <string>

#include "platform/system.h"
#include "tests/platform_test_support.h"

namespace dnt {
namespace {

TEST(ProgramDirectory, HoldsTheRunningExecutable) {
  const std::string dir = programDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.front(), '/');
  EXPECT_NE(dir.back(), '/');
  struct stat self;
  // stat follows the /proc/self/exe link to the executable itself, so matching device and inode
  // finds it in dir under whatever name it has there.
  ASSERT_EQ(stat("/proc/self/exe", &self), 0);
  bool found = false;
  for (const std::string& name : dnt_test::entriesOf(dir)) {
    struct stat st;
    if (stat((dir + "/" + name).c_str(), &st) == 0 && st.st_dev == self.st_dev &&
        st.st_ino == self.st_ino)
      found = true;
  }
  EXPECT_TRUE(found) << dir;
}

// Sets TZ for its lifetime and then restores the earlier value or unsets it, calling tzset each
// time so the C library's local-time conversions see the change.
class TimeZoneOverride {
 public:
  explicit TimeZoneOverride(const char* tz) {
    if (const char* old = getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~TimeZoneOverride() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(SystemClock, GivesLocalTimeOfTheCurrentZone) {
  struct Case {
    const char* tz;
    long offsetSeconds;  // local minus UTC
  };
  // POSIX TZ offsets count west as positive: "XST-8" is eight hours ahead of UTC and "YST+5:30"
  // five and a half behind, hence the flipped signs.
  for (const Case& c : {Case{"UTC0", 0}, Case{"XST-8", 8 * 3600}, Case{"YST+5:30", -(5 * 3600 + 1800)}}) {
    TimeZoneOverride zone(c.tz);
    const time_t before = time(nullptr);
    const LocalTime t = systemClock().now();
    const time_t after = time(nullptr);
    struct tm tm {};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // timegm reads the local fields as if they were UTC; taking away the zone's offset gives back
    // the real moment. For example, 20:00 in XST-8 minus 8 hours is 12:00 UTC, which must lie
    // between the two time() readings.
    const long asUtc = static_cast<long>(timegm(&tm));
    EXPECT_GE(asUtc - c.offsetSeconds, static_cast<long>(before)) << c.tz;
    EXPECT_LE(asUtc - c.offsetSeconds, static_cast<long>(after)) << c.tz;
  }
}

}  // namespace
}  // namespace dnt
