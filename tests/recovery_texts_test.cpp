// What the window says when it offers a recovery: the number of steps and
// when the journal was last written, as a local date and time counted back
// from now across days, months, leap days and years.
#include <gtest/gtest.h>

#include "app/recovery.h"

namespace dnt {
namespace {

TEST(RecoveryTexts, TheTimeIsCountedBackFromNow) {
  struct Case {
    LocalTime now;
    int64_t seconds;
    LocalTime expected;
  } cases[] = {
      {{2026, 12, 13, 20, 25, 30}, 0, {2026, 12, 13, 20, 25, 30}},
      {{2026, 12, 13, 20, 25, 30}, 31, {2026, 12, 13, 20, 24, 59}},
      {{2026, 12, 13, 0, 0, 5}, 6, {2026, 12, 12, 23, 59, 59}},
      {{2026, 3, 1, 1, 0, 0}, 2 * 3600, {2026, 2, 28, 23, 0, 0}},
      {{2024, 3, 1, 1, 0, 0}, 2 * 3600, {2024, 2, 29, 23, 0, 0}},
      {{2027, 1, 1, 0, 0, 0}, 1, {2026, 12, 31, 23, 59, 59}},
      {{2026, 12, 13, 20, 25, 0}, 365 * 86400, {2025, 12, 13, 20, 25, 0}},
  };
  for (const Case& c : cases) {
    const LocalTime t = timeBefore(c.now, c.seconds);
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::vector<int>{c.expected.year, c.expected.month, c.expected.day, c.expected.hour, c.expected.minute,
                                c.expected.second}))
        << c.seconds;
  }
}

TEST(RecoveryTexts, TheQuestionNamesTheStepsAndTheLastChange) {
  const LocalTime now{2026, 12, 13, 20, 25, 30};
  EXPECT_EQ(recoveryQuestion(3, 90, now), "恢复上次未保存的修改？（3 步，最后修改于 2026/12/13 20:24）");
  EXPECT_EQ(recoveryQuestion(1, std::nullopt, now), "恢复上次未保存的修改？（1 步，最后修改于 未知时间）");
}

}  // namespace
}  // namespace dnt
