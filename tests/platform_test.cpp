/*
 * Checks the platform layer: GBK to UTF-8 decoding (plain and escaped for a terminal), UTF-8 to
 * GBK encoding (strict and lossy), splitting a path into name, extension and stem, cutting a stem
 * to fit the 255-byte name limit, the program's own folder, and the local clock. Most tests walk a
 * table of cases and print the input with PrintToString when one fails. The clock test changes TZ
 * through a guard that restores the earlier value and calls tzset both times, so later tests see
 * the zone they started with.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "tests/platform_test_support.h"

namespace dnt {
namespace {

// gbkToUtf8 emits these three bytes once for each byte it rejects, which is how the round-trip
// test below spots pairs that do not decode.
const std::string kFffd = "\xEF\xBF\xBD";  // U+FFFD

// Also reused for escapeGbkForTerminal, where the second string is the expected terminal text.
struct DecodeCase {
  std::string gbk, utf8;
};

TEST(GbkToUtf8, DecodesValidTextAndReplacesEachBadByte) {
  // A rejected byte is replaced on its own and decoding resumes at the next byte, so a trail that
  // cannot pair is read again as a fresh byte; that is why the space after 0x81 survives.
  const std::vector<DecodeCase> cases = {
      {"", ""},
      {"plain ASCII\t\r\n", "plain ASCII\t\r\n"},
      {std::string("\0\xD6\xD0", 3), std::string("\0\xE4\xB8\xAD", 4)},  // NUL, 中
      {"\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},                   // 中文
      {"\x80", "\xE2\x82\xAC"},                                           // euro sign
      {"\xFF", kFffd},
      {"a\x81 b", "a" + kFffd + " b"},  // bad trail: the space survives
      {"x\xD6", "x" + kFffd},           // lead byte cut off at the end
      // The user-defined AA A1 is rejected; decoding resumes at A1, which
      // pairs with D6 as A1 D6 (≈), leaving D0 alone.
      {"\xAA\xA1\xD6\xD0", kFffd + "\xE2\x89\x88" + kFffd},
  };
  for (const auto& c : cases) EXPECT_EQ(gbkToUtf8(c.gbk), c.utf8) << testing::PrintToString(c.gbk);
}

TEST(GbkToUtf8, EveryDecodableCharacterEncodesBackToItsBytes) {
  int decoded = 0;
  // Tries every lead 0x81..0xFE against every trail 0x40..0xFE, which is 126 × 191 = 24,066 pairs.
  // Pairs that decode to any U+FFFD are skipped, and every other pair must encode back to the same
  // two bytes.
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = gbkToUtf8(gbk);
      if (utf8.find(kFffd) != std::string::npos) continue;
      ++decoded;
      std::string back;
      // ASSERT ends the test at the first broken pair rather than reporting thousands of failures.
      ASSERT_TRUE(utf8ToGbk(utf8, back)) << lead << " " << trail;
      ASSERT_EQ(back, gbk) << lead << " " << trail;
    }
  }
  // Skipped pairs are never checked, so this lower bound catches a table that silently decodes too
  // few of them.
  EXPECT_GT(decoded, 19000);  // GBK has some 21,000 two-byte characters
}

TEST(GbkToUtf8, ThreadsDecodeIndependently) {
  // The input mixes ASCII, two characters and a bad byte, so every call passes through both the
  // valid path and the replacement path.
  const std::string gbk = "a\xD6\xD0\xFF\xCE\xC4";
  const std::string want = gbkToUtf8(gbk);
  ASSERT_EQ(want, "a\xE4\xB8\xAD" + kFffd + "\xE6\x96\x87");
  std::vector<std::thread> threads;
  // Each thread counts into its own slot, so the counters need no lock; the slots are read only
  // after every join.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20000; ++i)
        if (gbkToUtf8(gbk) != want) ++wrong[t];
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

struct EncodeCase {
  std::string utf8;
  bool ok;
  std::string gbk;
};

TEST(Utf8ToGbk, EncodesOrRefuses) {
  const std::vector<EncodeCase> cases = {
      {"", true, ""},
      {"ASCII", true, "ASCII"},
      {"\xE4\xB8\xAD\xE6\x96\x87", true, "\xD6\xD0\xCE\xC4"},  // 中文
      {"\xE2\x82\xAC", true, "\x80"},                          // euro sign
      {"a\xF0\x9F\x98\x80", false, ""},                        // emoji: no GBK form
      {"\xC3", false, ""},                                     // cut sequence
      {"\xC0\xAF", false, ""},                                 // overlong "/"
      {"\xED\xA0\x80", false, ""},                             // surrogate
      {"\xFF", false, ""},
  };
  for (const auto& c : cases) {
    // Preset to junk so the expected output shows that utf8ToGbk replaces out rather than
    // appending to it; on refusal out is not checked.
    std::string out = "junk";
    EXPECT_EQ(utf8ToGbk(c.utf8, out), c.ok) << testing::PrintToString(c.utf8);
    if (c.ok) {
      EXPECT_EQ(out, c.gbk) << testing::PrintToString(c.utf8);
    }
  }
}

// A whole unconvertible character, such as a four-byte emoji, becomes one '?'. An invalid byte
// does too: in "\xC3x\xFF" the cut lead C3 is followed by ASCII, so the result is "?x?".
TEST(Utf8ToGbkLossy, ReplacesEachUnconvertibleCharacterByOneQuestionMark) {
  EXPECT_EQ(utf8ToGbkLossy("\xE4\xB8\xAD" "a"), "\xD6\xD0" "a");
  EXPECT_EQ(utf8ToGbkLossy("a\xF0\x9F\x98\x80" "b\xE4\xB8\xAD"), "a?b\xD6\xD0");
  EXPECT_EQ(utf8ToGbkLossy("\xC3x\xFF"), "?x?");
}

// Tab, newline, return and backslash become \t, \n, \r and \\. Other control bytes and bytes that
// do not decode become \xHH in upper case, and valid characters become UTF-8. The 0x81 0x5C case
// shows that a trail byte inside a pair is never escaped as a backslash.
TEST(EscapeGbkForTerminal, FollowsTheOutputContract) {
  const std::vector<DecodeCase> cases = {
      {"plain text", "plain text"},
      {"a\tb\nc\rd\\e", "a\\tb\\nc\\rd\\\\e"},
      {std::string("\0\x01\x1F\x7F", 4), "\\x00\\x01\\x1F\\x7F"},
      {"\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},  // 中文
      {"\xA1\xA1", "\xE3\x80\x80"},                      // ideographic space stays
      {"\x80", "\xE2\x82\xAC"},
      {"\xFF\xfe", "\\xFF\\xFE"},
      {"\x81\n", "\\x81\\n"},  // bad lead, resumed at the next byte
      {"\x81\x5C", "\xE4\xB9\x97"},  // 乗: its 0x5C trail byte is no backslash
      {"x\xD6", "x\\xD6"},
      {"\xAA\xA1\xD6\xD0", "\\xAA\xE2\x89\x88\\xD0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(escapeGbkForTerminal(c.gbk), c.utf8) << testing::PrintToString(c.gbk);
}

struct PathCase {
  std::string path, name, extension, stem;
};

// In the last case the whole text is treated as one path. The name starts after the last '/' and
// the extension at the last '.', so "\r\n" stays in both, while the stem stops at that dot.
TEST(Paths, FileNameExtensionAndStem) {
  const std::vector<PathCase> cases = {
      {"/x/y/skilltable.dnt", "skilltable.dnt", ".dnt", "skilltable"},
      {"a.b.dnt", "a.b.dnt", ".dnt", "a.b"},
      {"noext", "noext", "", "noext"},
      {"notes.txt", "notes.txt", ".txt", "notes"},
      {".dnt", ".dnt", ".dnt", ""},
      {"dir.v2/file", "file", "", "file"},
      {"/x/folder/", "", "", ""},
      {"", "", "", ""},
      {"/x/ITEM.DNT", "ITEM.DNT", ".DNT", "ITEM"},
      // Several dropped files arrive as one text, each path ended by "\r\n".
      {"/a/x.dnt\r\n/b/y.dnt\r\n", "y.dnt\r\n", ".dnt\r\n", "y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fileNamePart(c.path), c.name) << c.path;
    EXPECT_EQ(extensionPart(c.path), c.extension) << c.path;
    EXPECT_EQ(fileNameWithoutExtension(c.path), c.stem) << c.path;
  }
}

// A name's length limit: 255 bytes of UTF-8; the stem is cut, never the
// suffix, and never inside a character.
TEST(Paths, StemThatFitsTheNameLimit) {
  // This character is 3 bytes, so 85 copies are exactly 255. For "a" plus 90 copies with suffix
  // "x", the room is 254 bytes, and 1 + 3k ≤ 254 gives k = 84 (253 bytes), because 254 would split
  // a character.
  const std::string dragon = "\xE9\xBE\x99";  // 龙
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string stem, suffix, want;
  } cases[] = {
      {"skilltable", "_temp_x.dnt", "skilltable"},
      {std::string(245, 'a'), "1234567890", std::string(245, 'a')},  // exactly 255
      {std::string(246, 'a'), "1234567890", std::string(245, 'a')},
      {times(dragon, 85), "", times(dragon, 85)},                    // 255
      {times(dragon, 86), "", times(dragon, 85)},
      {"a" + times(dragon, 90), "x", "a" + times(dragon, 84)},       // 254 would end mid-character
      {"ab" + times(dragon, 90), "x", "ab" + times(dragon, 84)},     // 254 ends a character
      {"abc", std::string(255, 's'), ""},
      {"abc", std::string(300, 's'), ""},
      {std::string(300, '\xFF'), "s", std::string(254, '\xFF')},   // not UTF-8: cut by bytes
  };
  for (const Case& c : cases) {
    const std::string_view got = stemThatFits(c.stem, c.suffix);
    EXPECT_EQ(got, c.want) << c.stem.size() << " + " << c.suffix.size();
    // Comparing data pointers checks that the result is a view into the given stem rather than a
    // new string.
    EXPECT_EQ(got.data(), c.stem.data()) << "a prefix of the stem itself";
  }
}

TEST(ProgramDirectory, HoldsTheRunningExecutable) {
  const std::string dir = programDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.front(), '/');
  EXPECT_NE(dir.back(), '/');
  struct stat self;
  // /proc/self/exe names the running binary. A directory entry with the same device and inode
  // proves that the directory holds it, whatever the entry is called.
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

class TimeZoneOverride {
 public:
  explicit TimeZoneOverride(const char* tz) {
    // old_ stays empty when TZ was unset, so the destructor unsets it instead of setting it to an
    // empty value.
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
  // A POSIX TZ offset is positive west of UTC, so "-8" means local time is UTC+8 and "+5:30" means
  // UTC−5:30; offsetSeconds stores the opposite sign.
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
    // timegm reads the local fields as if they were UTC. Subtracting the zone's offset gives the
    // real instant, which must fall between the two time() readings. At 12:00 UTC in the UTC+8
    // zone, the local time is 20:00, asUtc is 8 hours ahead, and minus 28,800 it is back to 12:00.
    const long asUtc = static_cast<long>(timegm(&tm));
    EXPECT_GE(asUtc - c.offsetSeconds, static_cast<long>(before)) << c.tz;
    EXPECT_LE(asUtc - c.offsetSeconds, static_cast<long>(after)) << c.tz;
  }
}

}  // namespace
}  // namespace dnt
