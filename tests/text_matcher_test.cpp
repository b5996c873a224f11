#include "view/text_matcher.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sheet/value_rules.h"

namespace dnt {
namespace {

using Case = TextMatcher::Case;

struct MatchCase {
  const char* what;
  std::string text, needle;
  bool whole;
  Case c;
  bool expected;
};

// 丄 is 81 41 and 乤 81 61: their trail bytes are "A" and "a". 啊 is B0 A1.
TEST(TextMatcher, CharacterBoundariesAndCase) {
  const std::vector<MatchCase> cases = {
      {"digits inside a number", "3120", "12", false, Case::IgnoreAsciiCase, true},
      {"a trail byte is no letter", "\x81\x41", "A", false, Case::IgnoreAsciiCase, false},
      {"nor a folded one", "\x81\x61", "A", false, Case::IgnoreAsciiCase, false},
      {"a letter after a double-byte character", "\x81\x41\x41", "a", false, Case::IgnoreAsciiCase, true},
      {"a match may not start on a trail byte", "x\x81\x41y", "Ay", false, Case::IgnoreAsciiCase, false},
      {"trail bytes compare exactly", "\x88\x41", "\x88\x61", false, Case::IgnoreAsciiCase, false},
      {"two characters straddled", "\xB0\xA1\xB0\xA1", "\xA1\xB0", false, Case::IgnoreAsciiCase, false},
      {"a whole character found", "\xCE\xEF\xC6\xB7\xC3\xFB", "\xC6\xB7", false, Case::IgnoreAsciiCase, true},
      {"a lone lead byte does not end inside a character", "\x81\x41", "\x81", false, Case::IgnoreAsciiCase, false},
      {"a lone lead byte at the very end", "a\x81", "\x81", false, Case::IgnoreAsciiCase, true},
      {"folded first letter, then a trail byte", "A\x81\x41", "a\x81\x41", false, Case::IgnoreAsciiCase, true},
      {"folded first letter, wrong trail", "A\x81\x61", "a\x81\x41", false, Case::IgnoreAsciiCase, false},
      {"full-width letters keep their case", "\xA3\xC1", "\xA3\xE1", false, Case::IgnoreAsciiCase, false},
      {"ASCII letters ignore case", "Skill_FIRE", "fire", false, Case::IgnoreAsciiCase, true},
      {"exact case", "Skill_FIRE", "fire", false, Case::Exact, false},
      {"whole text, other case", "Sword", "sWORD", true, Case::IgnoreAsciiCase, true},
      {"whole text is not a part", "Sword", "Swor", true, Case::IgnoreAsciiCase, false},
      {"whole text of digits is not a number", "12.0", "12", true, Case::IgnoreAsciiCase, false},
      {"empty needle is in every text", "abc", "", false, Case::Exact, true},
      {"empty needle as a whole text", "abc", "", true, Case::Exact, false},
      {"empty text as a whole text", "", "", true, Case::Exact, true},
      {"needle longer than the text", "ab", "abc", false, Case::Exact, false},
      {"second candidate after a trail-byte one", "\x81\x41\x41\x42", "AB", false, Case::Exact, true},
  };
  for (const MatchCase& m : cases) {
    TextMatcher matcher(m.needle, m.whole, m.c);
    EXPECT_EQ(matcher.matches(m.text), m.expected) << m.what;
  }
}

TEST(TextMatcher, WhichNeedlesNumberTextsCanHold) {
  struct Row {
    std::string needle;
    Case c;
    bool integer, single;
  };
  const std::vector<Row> rows = {
      {"-120", Case::IgnoreAsciiCase, true, true},
      {"1.5e+020", Case::IgnoreAsciiCase, false, true},
      {"INF", Case::IgnoreAsciiCase, false, true},
      {"INF", Case::Exact, false, false},
      {"nan", Case::Exact, false, true},
      {"1,5", Case::IgnoreAsciiCase, false, false},
      // A single shows six significant digits at most.
      {"1234560", Case::IgnoreAsciiCase, true, true},
      {"1234567", Case::IgnoreAsciiCase, true, false},
      {"12345.67", Case::IgnoreAsciiCase, false, false},
      {"123456e+0123", Case::IgnoreAsciiCase, false, true},
      {"\xCE\xEF", Case::IgnoreAsciiCase, false, false},
  };
  for (const Row& r : rows) {
    TextMatcher m(r.needle, false, r.c);
    EXPECT_EQ(m.mayMatchIntegerText(), r.integer) << r.needle;
    EXPECT_EQ(m.mayMatchSingleText(), r.single) << r.needle;
  }
}

// The quick answer from a single's size is never "no" where its shown text
// holds a needle of digits: singles of every magnitude, each needle taken
// from the text itself and around it.
TEST(TextMatcher, ASinglesSizeRulesOutOnlyTextsThatCannotHoldTheDigits) {
  uint32_t x = 12345;
  std::string shown;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    const double magnitude = std::pow(10.0, static_cast<double>(x % 2000) / 100.0 - 8.0);  // 1e-8 .. 1e12
    const float f = static_cast<float>(magnitude * (1.0 + (x >> 12) % 1000 / 1000.0)) * (x & 1 ? -1 : 1);
    shown.clear();
    appendLoadedSingleText(shown, f);
    for (size_t at = 0; at < shown.size(); ++at)
      for (size_t len = 4; at + len <= shown.size(); ++len) {
        const std::string needle = shown.substr(at, len);
        if (needle.find_first_not_of("0123456789") != std::string::npos) break;
        const TextMatcher m(needle, false, Case::IgnoreAsciiCase);
        ASSERT_TRUE(m.mayMatchSingle(f)) << needle << " in " << shown;
      }
  }
}

}  // namespace
}  // namespace dnt
