/*
 * Turns a save's local time into GBK text and builds the save's path from a directory, the table
 * name and a UTF-8 suffix carrying that time.
 */
#include "tablefile/saved_name.h"

#include "platform/gbk.h"
#include "platform/paths.h"
#include "sheet/value_rules.h"

namespace dnt {

namespace {

// GBK pieces of the time text.
constexpr char kYear[] = "\xC4\xEA";    // 年
constexpr char kMonth[] = "\xD4\xC2";   // 月
constexpr char kDay[] = "\xC8\xD5";     // 日
constexpr char kHour[] = "\xCA\xB1";    // 时
constexpr char kMinute[] = "\xB7\xD6";  // 分
constexpr char kSecond[] = "\xC3\xEB";  // 秒

}  // namespace

std::string saveTimeText(const LocalTime& t) {
  std::string s;
  appendIntegerText(s, t.year);
  s += kYear;
  appendIntegerText(s, t.month);
  s += kMonth;
  appendIntegerText(s, t.day);
  s += kDay;
  // A part is written when it or any smaller part is nonzero, so 13:05:00 gives the hour and
  // minute but no second.
  if (t.second != 0 || t.minute != 0 || t.hour != 0) {
    appendIntegerText(s, t.hour);
    s += kHour;
  }
  if (t.second != 0 || t.minute != 0) {
    appendIntegerText(s, t.minute);
    s += kMinute;
  }
  if (t.second != 0) {
    appendIntegerText(s, t.second);
    s += kSecond;
  }
  return s;
}

std::string savedFilePath(std::string_view fsDir, std::string_view fsTableName, const LocalTime& t) {
  // The suffix is converted before stemThatFits sees it, so the table name is cut to leave room
  // for the suffix as it is stored.
  const std::string suffix = "_temp_" + gbkToUtf8(saveTimeText(t)) + ".dnt";
  std::string path(fsDir);
  path += kPathSeparator;
  path += stemThatFits(fsTableName, suffix);
  path += suffix;
  return path;
}

}  // namespace dnt
