/*
 * Checks the cell-value rules of the sheet against fixed cases. isWholeNumber says whether a whole
 * text reads as a number. checkStorable reports what the saver does with a text for a field kind
 * and fills the 32-bit word it would write. checkTyped judges what a user types into a cell and is
 * stricter about texts with no number in them. describeValueProblem and quotedForMessage build the
 * message shown for a problem. The cases sit on the boundaries that matter: the int32 range, the
 * single range, non-finite values and the 32767-byte text limit.
 */
#include "sheet/value_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace dnt {
namespace {

using P = ValueProblem;
using K = FieldKind;

// A yes needs the whole text, apart from surrounding whitespace, to be one number: a sign, digits
// on either side of a point, an exponent with e or d, full-width digits, or more digits than any
// integer type holds. A trailing unit, a comma, an exponent without digits, hex, inf and nan are
// all refused.
TEST(ValueCheck, WholeNumbers) {
  for (const char* yes : {"0", "-5", "+7", " 12.5 ", ".5", "5.", "1e3", "2d3", "-1.5E-05", "\t3\r\n",
                          "\xA3\xB1\xA3\xB2\xA3\xAE\xA3\xB5",  // full-width "12.5"
                          "1234567890123456789012345"})
    EXPECT_TRUE(isWholeNumber(yes)) << yes;
  for (const char* no : {"", " ", "abc", "12kg", "1,5", "1e", "1e+", ".", "-", "+-1", "1 2", "0x1A",
                         "inf", "nan", "12\xC0\xFB"})  // "12" then a CJK character
    EXPECT_FALSE(isWholeNumber(no)) << no;
}

TEST(ValueCheck, WhatTheSaverCanStore) {
  struct Case {
    K kind;
    const char* text;
    P problem;
    uint32_t word;
  };
  // When the problem is None, the expected word is what the saver writes. Integers are cut toward
  // zero, so "7.9" gives 7 and "-7.9" gives -7. A text with no number stores 0. Reals store the
  // single's bit pattern, so 0.5 gives 0x3F000000. Integers past 2147483647 give OutOfInt32, and
  // 1e400, which reads as infinity, gives NotFiniteInInteger.
  const Case cases[] = {
      {K::Integer, "7.9", P::None, 7},
      {K::Integer, "-7.9", P::None, static_cast<uint32_t>(-7)},
      {K::Integer, "abc", P::None, 0},  // no number reads as 0
      {K::Integer, "2147483647.9", P::None, 2147483647u},
      {K::Integer, "-2147483648", P::None, 0x80000000u},
      {K::Integer, "2147483648", P::OutOfInt32, 0},
      {K::Integer, "1e39", P::OutOfInt32, 0},  // beyond the single range too
      {K::Integer, "1e400", P::NotFiniteInInteger, 0},
      {K::Integer, " -INF ", P::NotFiniteInInteger, 0},
      {K::RowId, "3e9", P::OutOfInt32, 0},
      {K::Real, "0.5", P::None, 0x3F000000u},
      {K::Real, "inf", P::None, 0x7F800000u},
      {K::Real, "-inf", P::None, 0xFF800000u},
      {K::Real, "NaN", P::None, 0x7FC00000u},
      {K::Real, "3.5e38", P::BeyondSingle, 0},
      {K::Real, "1e400", P::BeyondSingle, 0},
      {K::Text, "", P::None, 0},
      {K::None, "anything", P::None, 0},
  };
  for (const Case& c : cases) {
    // The word starts as 0xDEADBEEF so that a case expecting 0 fails if checkStorable leaves the
    // word untouched; the word is compared only when no problem is expected.
    uint32_t word = 0xDEADBEEF;
    EXPECT_EQ(checkStorable(c.kind, c.text, &word), c.problem) << c.text;
    if (c.problem == P::None) {
      EXPECT_EQ(word, c.word) << c.text;
    }
  }
  // 32767 bytes is the longest text that passes and one more byte is refused; these calls pass no
  // word pointer.
  EXPECT_EQ(checkStorable(K::Text, std::string(32767, 'a')), P::None);
  EXPECT_EQ(checkStorable(K::Text, std::string(32768, 'a')), P::TextTooLong);
}

// Unlike checkStorable, a text with no number in it, the empty text or inf is refused here as
// NotANumber. A fractional integer still passes.
TEST(ValueCheck, WhatAUserMayType) {
  struct Case {
    K kind;
    const char* text;
    P problem;
  };
  const Case cases[] = {
      {K::Integer, " 42 ", P::None},
      {K::Integer, "7.9", P::None},  // stored as 7, as a run's result would be
      {K::Integer, "", P::NotANumber},
      {K::Integer, "abc", P::NotANumber},
      {K::Integer, "12kg", P::NotANumber},
      {K::Integer, "inf", P::NotANumber},
      {K::Integer, "2147483648", P::OutOfInt32},
      {K::RowId, "1001", P::None},
      {K::RowId, "x", P::NotANumber},
      {K::Real, "1.235e-005", P::None},
      {K::Real, "1.235E-05", P::None},
      {K::Real, "nan", P::None},
      {K::Real, "-inf", P::None},
      {K::Real, "1e39", P::BeyondSingle},
      {K::Real, "3.1.4", P::NotANumber},
      {K::Text, "anything \xC4\xE3\xBA\xC3", P::None},
      {K::Text, "", P::None},
  };
  for (const Case& c : cases) EXPECT_EQ(checkTyped(c.kind, c.text), c.problem) << c.text;
  EXPECT_EQ(checkTyped(K::Text, std::string(32768, 'a')), P::TextTooLong);
}

// The message quotes the value in curly quotes and names the int32 upper bound; for TextTooLong it
// names the length, and None gives an empty message.
TEST(ValueCheck, MessagesNameTheValueAndTheRange) {
  const std::string m = describeValueProblem(P::OutOfInt32, "3e9");
  EXPECT_NE(m.find("\xE2\x80\x9C" "3e9" "\xE2\x80\x9D"), std::string::npos) << m;  // “3e9”
  EXPECT_NE(m.find("2147483647"), std::string::npos) << m;
  EXPECT_NE(describeValueProblem(P::TextTooLong, std::string(40000, 'a')).find("40000"),
            std::string::npos);
  EXPECT_TRUE(describeValueProblem(P::None, "1").empty());
  // A long text is cut at a character boundary, never inside a GBK character.
  std::string gbk = "a";
  for (int i = 0; i < 30; ++i) gbk += "\xC4\xE3";
  const std::string q = quotedForMessage(gbk);
  EXPECT_NE(q.find("\xE2\x80\xA6"), std::string::npos) << q;  // …
  EXPECT_EQ(q.find("\xEF\xBF\xBD"), std::string::npos) << q;  // no replacement character
}

}  // namespace
}  // namespace dnt
