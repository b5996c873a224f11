/*
 * Checks TextMatcher from four sides. A table of texts and needles fixes how matching respects
 * double-byte character boundaries, ASCII-only case folding and whole-text mode. A second table
 * fixes which needles the quick checks say could appear in an integer's or a single's text. Two
 * seeded random sweeps then compare the value-based answers, mayMatchSingle and matchesInteger,
 * against the texts that appendLoadedSingleText and std::to_string produce for the same values.
 */
#include "view/text_matcher.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sheet/value_rules.h"

namespace dnt {
namespace {

using Case = TextMatcher::Case;

// One row of the first table: what names the row in failure output, whole asks that the needle be
// the entire text, and expected is the answer matches must give.
struct MatchCase {
  const char* what;
  std::string text, needle;
  bool whole;
  Case c;
  bool expected;
};

// 丄 is 81 41 and 乤 81 61: their trail bytes are "A" and "a". 啊 is B0 A1.
TEST(TextMatcher, CharacterBoundariesAndCase) {
  // The expectations set the rules: a match must start and end on character boundaries, only
  // single-byte ASCII letters fold, and trail bytes or full-width letters compare exactly.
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
  // A fresh matcher per row, and EXPECT rather than ASSERT, so one failing row does not hide the
  // rest.
  for (const MatchCase& m : cases) {
    TextMatcher matcher(m.needle, m.whole, m.c);
    EXPECT_EQ(matcher.matches(m.text), m.expected) << m.what;
  }
}

TEST(TextMatcher, WhichNeedlesNumberTextsCanHold) {
  // integer and single are the expected answers of mayMatchIntegerText and mayMatchSingleText for
  // a needle searched as a part, never as the whole text.
  struct Row {
    std::string needle;
    Case c;
    bool integer, single;
  };
  // Exact case rejects "INF" but accepts "nan", so only those spellings count under Exact, while a
  // comma or a double-byte needle rules out both kinds.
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
  // A fixed seed for a linear congruential step, so every run draws the same values.
  uint32_t x = 12345;
  std::string shown;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    // x % 2000 / 100 - 8 spans -8 to 11.99, so x % 2000 = 850 gives 10^0.5, about 3.16.
    const double magnitude = std::pow(10.0, static_cast<double>(x % 2000) / 100.0 - 8.0);  // 1e-8 .. 1e12
    // Bits above the twelfth give a factor from 1.000 to 1.999, and the low bit picks the sign.
    const float f = static_cast<float>(magnitude * (1.0 + (x >> 12) % 1000 / 1000.0)) * (x & 1 ? -1 : 1);
    shown.clear();
    appendLoadedSingleText(shown, f);
    // Every substring of four or more bytes, taken from each start.
    for (size_t at = 0; at < shown.size(); ++at)
      for (size_t len = 4; at + len <= shown.size(); ++len) {
        const std::string needle = shown.substr(at, len);
        // Longer substrings from the same start would hold the same non-digit, so the inner loop
        // stops.
        if (needle.find_first_not_of("0123456789") != std::string::npos) break;
        const TextMatcher m(needle, false, Case::IgnoreAsciiCase);
        // ASSERT ends the sweep at the first miss rather than reporting thousands.
        ASSERT_TRUE(m.mayMatchSingle(f)) << needle << " in " << shown;
      }
  }
}

// An integer's text matched from its value answers as its text does:
// values at the edges of their digit counts, negatives, zero and the 32-bit
// ends, against needles cut from their texts and needles no integer shows.
TEST(TextMatcher, AnIntegersTextMatchesFromItsValueAsFromItsText) {
  std::vector<int32_t> values = {0, 21, 1021, 50021, 90210, 902100, 190210, 2147483647, -2147483647 - 1};
  // The int64 steps keep 9 * p + 9 and the negations from overflowing for p = 1e9, for example
  // 9000000009, and the range test drops what int32 cannot hold.
  for (int64_t p = 1; p <= 1000000000; p *= 10)
    for (int64_t v : {p - 1, p, p + 1, 2 * p, 9 * p + 9})
      for (int64_t s : {1, -1})
        if (v * s >= INT32_MIN && v * s <= INT32_MAX) values.push_back(static_cast<int32_t>(v * s));
  // Needles that no integer's text holds, or holds only at an edge: signs, leading zeros, other
  // characters and counts just past the 32-bit range.
  std::vector<std::string> needles = {"",   "-",    "--",   "-0",  "00",   "0021", "1-",          "5-5",
                                      "a1", "1.0",  " 1",   "+1",  "-00",  "-01",  "2147483648",  "-2147483648",
                                      "02147483647", "4294967295", "4294967296", "12345678901", "0000000000"};
  for (int32_t v : values) {  // the edges' texts, cut every way
    const std::string t = std::to_string(v);
    for (size_t at = 0; at < t.size(); ++at)
      for (size_t len = 1; at + len <= t.size(); ++len) needles.push_back(t.substr(at, len));
  }
  // And values of every size, their texts made once.
  uint32_t x = 7;
  for (int i = 0; i < 300; ++i) {
    x = x * 1103515245u + 12345u;
    // An arithmetic shift of 0 to 30 bits spreads magnitudes from full width down to 0 or -1, and
    // the top bit gives negatives.
    values.push_back(static_cast<int32_t>(x) >> (x % 31));
  }
  std::vector<std::string> texts;
  // std::to_string is the reference text each value must answer like.
  for (int32_t v : values) texts.push_back(std::to_string(v));
  // Every mismatch is counted, but only the first five are reported.
  int wrong = 0;
  for (const std::string& needle : needles)
    for (bool whole : {false, true}) {
      const TextMatcher m(needle, whole, Case::IgnoreAsciiCase);
      for (size_t i = 0; i < values.size(); ++i)
        if (m.matchesInteger(values[i]) != m.matches(texts[i]) && ++wrong <= 5)
          ADD_FAILURE() << "\"" << needle << "\"" << (whole ? " as the whole of " : " in ") << texts[i];
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace dnt
