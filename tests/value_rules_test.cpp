// Tests of the value rules, with the documented examples and the cell texts
// of loaded values.
#include "sheet/value_rules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <vector>

// Counting allocation: replaces the global operator new so that a test can
// check that a rule allocates nothing. Forwards to malloc; only counts while
// a test has switched counting on. (GCC takes the malloc/free pair behind
// new/delete for a mismatch once it inlines them.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Counting is switched on only around the code being measured, so allocations made by the test
// framework elsewhere are not counted; both flags are atomic because operator new may run on any
// thread.
std::atomic<bool> gCountAllocations{false};
std::atomic<long> gAllocations{0};
}  // namespace

// A zero-byte request still takes one byte, because operator new must return a distinct non-null
// pointer. Failure throws std::bad_alloc as the plain form requires.
void* operator new(std::size_t n) {
  if (gCountAllocations.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
// The nothrow form too (std::stable_sort takes its buffer with it): left
// to the sanitizer's allocator, its blocks would come back to free() above.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  // The nothrow form returns null on failure instead of throwing and counts in the same way.
  if (gCountAllocations.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
  return std::malloc(n == 0 ? 1 : n);
}
// Both delete forms free with free(), since every block comes from malloc in the two forms above;
// the sized form ignores the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace dnt {
namespace {

// Builds a byte string from ints, so bytes above 0x7F can be written as plain numbers; each int is
// cut to a char.
std::string S(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// The double-to-float conversion rounds to nearest, giving the single that a decimal constant such
// as 0.1 becomes when stored as a real.
float nearestSingle(double d) { return static_cast<float>(d); }

// Compares bit patterns, so 0.0 and -0.0 differ, which == would treat as equal.
bool sameDouble(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// The reference pipeline of the loader for a single: single text, number
// reading, decimal rounding, real text.
std::string loadedPipeline(float s) {
  // Passes a single through each rule in turn: its 6-digit text, reading that text back as a
  // double, rounding to 8 decimals, and the 13-digit real text.
  return realText(decimalRound8(readNumber(singleText(s))));
}
std::string loadedText(float s) {
  std::string out;
  appendLoadedSingleText(out, s);
  return out;
}

// "%.<p>g" by glibc (exact, ties to even), with the exponent widened to at
// least three digits. Only used as an oracle; the C locale is in force.
std::string printfG(double x, int precision) {
  // glibc writes at least two exponent digits, so "1e-05" becomes "1e-005" by inserting a 0 after
  // the exponent sign. s.size() - (e + 2) counts the exponent digits, and three-digit exponents
  // such as 1e+100 are left alone.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", precision, x);
  std::string s = buf;
  size_t e = s.find('e');
  if (e != std::string::npos && s.size() - (e + 2) < 3) s.insert(e + 2, "0");
  return s;
}

// ---------------------------------------------------------------------------
// Integer text

TEST(ValueRulesIntegerText, DocumentedExamples) {
  EXPECT_EQ(integerText(0), "0");
  EXPECT_EQ(integerText(7), "7");
  EXPECT_EQ(integerText(-5), "-5");
  EXPECT_EQ(integerText(2147483647), "2147483647");
  EXPECT_EQ(integerText(std::numeric_limits<int32_t>::min()), "-2147483648");
}

TEST(ValueRulesIntegerText, AppendInt64) {
  std::string s = "x=";
  appendIntegerText(s, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(s, "x=-9223372036854775808");
  s.clear();
  appendIntegerText(s, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(s, "9223372036854775807");
  s.clear();
  appendIntegerText(s, 100);
  appendIntegerText(s, -1);
  EXPECT_EQ(s, "100-1");
}

// ---------------------------------------------------------------------------
// Real text

TEST(ValueRulesRealText, DocumentedExamples) {
  // realText writes 13 significant digits in %g layout with a three-digit exponent. 0.00001 has
  // decimal exponent -5, below -4, so it takes the exponent form; 1.5e20 has exponent 20, at least
  // 13, and does the same. Trailing zeros are dropped, so 3 gives "3".
  EXPECT_EQ(realText(3), "3");
  EXPECT_EQ(realText(0.5), "0.5");
  EXPECT_EQ(realText(-0.25), "-0.25");
  EXPECT_EQ(realText(0.0001), "0.0001");
  EXPECT_EQ(realText(0.00001), "1e-005");
  EXPECT_EQ(realText(1.5e20), "1.5e+020");
  EXPECT_EQ(realText(123456789012345.0), "1.234567890123e+014");
  EXPECT_EQ(realText(2.5 + 1), "3.5");
  // Edge cases list.
  EXPECT_EQ(realText(1.0 / 3), "0.3333333333333");
  EXPECT_EQ(realText(10000000000000.0), "1e+013");
  EXPECT_EQ(realText(123456.789), "123456.789");
}

TEST(ValueRulesRealText, ZeroSignAndNonFinite) {
  EXPECT_EQ(realText(0.0), "0");
  // Negative zero keeps its sign, while a negative NaN is written without one.
  EXPECT_EQ(realText(-0.0), "-0");
  EXPECT_EQ(realText(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(realText(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(realText(std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(realText(-std::numeric_limits<double>::quiet_NaN()), "nan");
}

TEST(ValueRulesRealText, LayoutBoundaries) {
  EXPECT_EQ(realText(999999999999.0), "999999999999");
  EXPECT_EQ(realText(1000000000000.0), "1000000000000");  // e = 12: plain
  EXPECT_EQ(realText(1234567890123.0), "1234567890123");
  EXPECT_EQ(realText(12345678901234.0), "1.234567890123e+013");
  EXPECT_EQ(realText(0.00012345), "0.00012345");  // e = -4: plain
  EXPECT_EQ(realText(0.000012345), "1.2345e-005");
  EXPECT_EQ(realText(-0.000012345), "-1.2345e-005");
  EXPECT_EQ(realText(1e100), "1e+100");
  EXPECT_EQ(realText(1e-100), "1e-100");
  EXPECT_EQ(realText(DBL_MAX), "1.797693134862e+308");
  EXPECT_EQ(realText(-DBL_MAX), "-1.797693134862e+308");
  EXPECT_EQ(realText(DBL_MIN), "2.225073858507e-308");
  // Subnormals: the shortest round-trip digits ("5e-324") are no 13-digit
  // rounding there, since the spacing of subnormals is coarse.
  EXPECT_EQ(realText(std::numeric_limits<double>::denorm_min()), "4.940656458412e-324");
  EXPECT_EQ(realText(-2 * std::numeric_limits<double>::denorm_min()), "-9.881312916825e-324");
  EXPECT_EQ(realText(std::ldexp(1.0, -1060)), "8.094771541463e-320");
  EXPECT_EQ(realText(std::nextafter(DBL_MIN, 0.0)), "2.225073858507e-308");
  EXPECT_EQ(realText(0.1), "0.1");
  EXPECT_EQ(realText(0.1 + 0.2), "0.3");
  EXPECT_EQ(realText(100), "100");
  EXPECT_EQ(realText(-2147483648.0), "-2147483648");
  EXPECT_EQ(realText(1.0 / 7), "0.1428571428571");
  EXPECT_EQ(realText(2.0 / 3), "0.6666666666667");
  // Rounded to 13 digits, 0.999999999999995 becomes 1.000000000000, whose exponent is 0, and
  // dropping the zeros leaves "1".
  EXPECT_EQ(realText(0.999999999999995), "1");  // rounds up into the next decade
  EXPECT_EQ(realText(99999.99999999999), "100000");
}

// 1000000000000.5 keeps its even 13th digit 0, while 1000000000001.5 rounds its odd 1 up to 2.
// 9999999999999.5 rounds up into 10^13 and so switches to the exponent form.
TEST(ValueRulesRealText, ExactTiesGoToEven) {
  // Each of these is a double exactly, with a 5 in the 14th digit.
  EXPECT_EQ(realText(1000000000000.5), "1000000000000");
  EXPECT_EQ(realText(1000000000001.5), "1000000000002");
  EXPECT_EQ(realText(9999999999998.5), "9999999999998");
  EXPECT_EQ(realText(9999999999999.5), "1e+013");
  EXPECT_EQ(realText(-1000000000003.5), "-1000000000004");
  EXPECT_EQ(realText(0.00048828125), "0.00048828125");  // 2^-11, 11 digits: no rounding
  // 2^-20 = 9.5367431640625e-07: 14 digits ending in 5, even 12th digit.
  EXPECT_EQ(realText(std::ldexp(1.0, -20)), "9.536743164062e-007");
  // 2^-21 = 4.76837158203125e-07: 15 digits, "25" past the 13th, below half.
  EXPECT_EQ(realText(std::ldexp(1.0, -21)), "4.768371582031e-007");
}

// Uses glibc's exactly rounded printf as the oracle, over random bit patterns, random
// decimal-looking values, 13-digit midpoints with their neighbours, and subnormals.
TEST(ValueRulesRealText, AgreesWithExactPrintfOnRandomDoubles) {
  std::mt19937_64 rng(12345);
  std::uniform_int_distribution<int> digits(1, 17);
  std::uniform_int_distribution<int> exps(-30, 30);
  for (int i = 0; i < 200000; ++i) {
    double x;
    if (i % 2 == 0) {
      do {
        // Draws until the pattern is a finite nonzero double, across every exponent and sign.
        x = std::bit_cast<double>(rng());
      } while (!std::isfinite(x) || x == 0);
    } else {
      // Decimal-looking values, which stress the 13-digit rounding.
      char buf[64];
      int n = digits(rng);
      uint64_t m = rng() % 100000000000000000ull;
      std::snprintf(buf, sizeof buf, "%llue%d", static_cast<unsigned long long>(m),
                    exps(rng) - n);
      x = std::strtod(buf, nullptr);
      if (x == 0) continue;
      if (rng() & 1) x = -x;
    }
    ASSERT_EQ(realText(x), printfG(x, 13)) << std::hexfloat << x;
  }
  // Doubles nearest 14-digit decimals (shortest digits of 14, often ending
  // in 5: a 13-digit midpoint) and their neighbours, whose shortest digits
  // have 15 to 17 digits just beside a midpoint.
  for (int i = 0; i < 60000; ++i) {
    char buf[64];
    // m is a 14-digit integer from 10^13 to 10^14 - 1. On even rounds its last digit is forced to
    // 5, so its 14th digit sits exactly at a 13-digit midpoint, and the random exponent then
    // scales it.
    uint64_t m = 10000000000000ull + rng() % 90000000000000ull;
    if (i % 2 == 0) m = m / 10 * 10 + 5;
    std::snprintf(buf, sizeof buf, "%llue%d", static_cast<unsigned long long>(m),
                  exps(rng) - 13);
    double x = std::strtod(buf, nullptr);
    // Each double is checked together with its neighbours toward zero and away from zero.
    for (double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300)}) {
      ASSERT_EQ(realText(y), printfG(y, 13)) << std::hexfloat << y;
    }
  }
  // Subnormals, with few and with many mantissa bits.
  for (int i = 0; i < 20000; ++i) {
    // Takes the 52 mantissa bits and on even rounds shifts them right by up to 51, leaving few set
    // bits. The exponent field stays zero, so the value is subnormal, and the sign bit is random;
    // an all-zero mantissa would be zero and is skipped.
    uint64_t mant = rng() & ((uint64_t{1} << 52) - 1);
    if (i % 2 == 0) mant >>= rng() % 52;
    if (mant == 0) continue;
    double x = std::bit_cast<double>(mant | (rng() & (uint64_t{1} << 63)));
    ASSERT_EQ(realText(x), printfG(x, 13)) << std::hexfloat << x;
  }
}

// The append forms add to the end of the string and never clear it.
TEST(ValueRulesRealText, AppendKeepsPrefix) {
  std::string s = "a";
  appendRealText(s, 1.5);
  appendRealText(s, -0.0);
  EXPECT_EQ(s, "a1.5-0");
}

// ---------------------------------------------------------------------------
// Single text

TEST(ValueRulesSingleText, DocumentedExamples) {
  // singleText writes 6 significant digits in %g layout with a three-digit exponent. 99999.953125
  // rounds to 100000.0, whose exponent 5 is below 6, so it stays plain as "100000".
  EXPECT_EQ(singleText(nearestSingle(0.1)), "0.1");
  EXPECT_EQ(singleText(nearestSingle(3.14159265)), "3.14159");
  EXPECT_EQ(singleText(1234567.0f), "1.23457e+006");
  EXPECT_EQ(singleText(nearestSingle(0.000012345678)), "1.23457e-005");
  EXPECT_EQ(singleText(99999.953125f), "100000");
  // From the table of loaded values.
  EXPECT_EQ(singleText(100.0f), "100");
  EXPECT_EQ(singleText(123456792.0f), "1.23457e+008");
  EXPECT_EQ(singleText(nearestSingle(0.0000001)), "1e-007");
  EXPECT_EQ(singleText(nearestSingle(-0.000000001)), "-1e-009");
  EXPECT_EQ(singleText(FLT_MAX), "3.40282e+038");
  EXPECT_EQ(singleText(0.0f), "0");
  EXPECT_EQ(singleText(-0.0f), "0");
}

TEST(ValueRulesSingleText, TiesGoUp) {
  // Exact ties round away from zero. 100002.5 lies exactly halfway between 100002 and 100003 and
  // gives 100003, where printf's ties-to-even gives 100002.
  EXPECT_EQ(singleText(100000.5f), "100001");
  EXPECT_EQ(singleText(-100000.5f), "-100001");
  EXPECT_EQ(singleText(100002.5f), "100003");  // printf would give 100002
  EXPECT_EQ(singleText(999999.5f), "1e+006");
  EXPECT_EQ(singleText(1000005.0f), "1.00001e+006");
  EXPECT_EQ(singleText(0.5f), "0.5");
  EXPECT_EQ(singleText(1.0000025f), "1");  // 1.0000025033...: the rest is 0.25...
  EXPECT_EQ(singleText(0.15625f), "0.15625");
  // 2^-10 is exactly 0.0009765625. Its first six digits are 976562 followed by an exact 5, a tie,
  // so it rounds up to 976563.
  EXPECT_EQ(singleText(std::ldexp(1.0f, -10)), "0.000976563");  // 0.0009765625
}

TEST(ValueRulesSingleText, RangeAndLayout) {
  EXPECT_EQ(singleText(FLT_MIN), "1.17549e-038");
  EXPECT_EQ(singleText(-FLT_MIN), "-1.17549e-038");
  EXPECT_EQ(singleText(std::numeric_limits<float>::denorm_min()), "1.4013e-045");
  EXPECT_EQ(singleText(std::ldexp(1.0f, -140)), "7.17465e-043");
  EXPECT_EQ(singleText(0.0001f), "0.0001");
  EXPECT_EQ(singleText(0.00001f), "1e-005");
  EXPECT_EQ(singleText(999999.0f), "999999");
  // 1e6 has decimal exponent 6, equal to the precision, so it takes the exponent form, while
  // 999999 stays plain.
  EXPECT_EQ(singleText(1000000.0f), "1e+006");
  EXPECT_EQ(singleText(-1.25f), "-1.25");
  EXPECT_EQ(singleText(16777216.0f), "1.67772e+007");
  EXPECT_EQ(singleText(1e38f), "1e+038");
  EXPECT_EQ(singleText(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(singleText(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(singleText(std::numeric_limits<float>::quiet_NaN()), "nan");
}

// Whether the single lies exactly halfway between two 6-digit values.
bool isSixDigitTie(float s) {
  // 120 digits after the point in scientific form give more significant digits than the exact
  // decimal expansion of any single, whose largest needs about 112. Only the digits before the 'e'
  // are kept, with the point removed.
  char buf[200];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(s)),
                         std::chars_format::scientific, 120);
  std::string t(buf, r.ptr);
  std::string digits;
  for (char c : t.substr(0, t.find('e')))
    if (c != '.') digits += c;
  // A tie has 5 as its seventh digit and nothing but zeros after it. For example, 100002.5 gives
  // the digits 1000025 followed by zeros.
  if (digits[6] != '5') return false;
  return digits.find_first_not_of('0', 7) == std::string::npos;
}

TEST(ValueRulesSingleText, FastPathAgreesWithExactExpansion) {
  // Random bit patterns over the whole range, then dense runs at awkward
  // places (subnormals, decade edges, ties).
  std::mt19937 rng(2024);
  std::string fast, slow;
  // Compares the fast appendSingleText with detail::appendSingleTextExact on the same single,
  // keeping both texts for the failure message.
  auto check = [&](float s) {
    fast.clear();
    slow.clear();
    appendSingleText(fast, s);
    detail::appendSingleTextExact(slow, s);
    return fast == slow;
  };
  long checked = 0;
  for (int i = 0; i < 2000000; ++i) {
    float s = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (!std::isfinite(s)) continue;
    ASSERT_TRUE(check(s)) << std::hexfloat << s << " fast " << fast << " slow " << slow;
    ++checked;
  }
  for (float base : {99999.95f, 999999.5f, 100000.5f, 0.0001f, 9.999995e-5f, 1e-38f, 1e-39f,
                     1e-44f, 3.4e38f, 1e6f, 1e7f, 123456.5f}) {
    uint32_t b = std::bit_cast<uint32_t>(base);
    for (uint32_t d = 0; d < 2000; ++d) {
      // Covers 1000 bit patterns below each base and 999 above it. For 1e-44f, whose pattern is
      // below 1000, the subtraction wraps around to NaN patterns, which the isfinite test skips.
      float s = std::bit_cast<float>(b - 1000 + d);
      if (!std::isfinite(s)) continue;
      ASSERT_TRUE(check(s)) << std::hexfloat << s << " fast " << fast << " slow " << slow;
      ++checked;
    }
  }
  // Records how many singles were compared in the test report; more than 1.5 million must have
  // been checked.
  RecordProperty("checked", static_cast<int>(checked));
  EXPECT_GT(checked, 1500000);
}

// Where singleText and printf differ, the single must be an exact 6-digit tie, since singleText
// sends ties up and printf sends them to even.
TEST(ValueRulesSingleText, AgreesWithPrintfExceptAtExactTies) {
  std::mt19937 rng(7);
  int ties = 0;
  for (int i = 0; i < 300000; ++i) {
    float s = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (!std::isfinite(s) || s == 0) continue;
    std::string ours = singleText(s);
    std::string theirs = printfG(s, 6);
    if (ours != theirs) {
      ASSERT_TRUE(isSixDigitTie(s)) << std::hexfloat << s << " " << ours << " " << theirs;
      ++ties;
    }
  }
  // Every integer single from 100000.5 to 999999.5 in steps of 1 is a tie.
  for (float s = 100000.5f; s < 100100.0f; s += 1.0f) {
    ASSERT_TRUE(isSixDigitTie(s));
    std::string ours = singleText(s);
    // The next double above a tie is no longer a tie, so printf rounds it up, which is what
    // singleText does for the tie itself.
    std::string up = printfG(std::nextafter(static_cast<double>(s), 1e300), 6);
    EXPECT_EQ(ours, up) << s;
  }
  (void)ties;
}

// ---------------------------------------------------------------------------
// Decimal rounding

TEST(ValueRulesDecimalRound8, Examples) {
  // decimalRound8 rounds to 8 decimal places. For example, 1.234567896 times 1e8 is 123456789.6,
  // which rounds to 123456790 and gives 1.2345679. Zeros and non-finite values come back
  // unchanged, signs included.
  EXPECT_TRUE(sameDouble(decimalRound8(0.0), 0.0));
  EXPECT_TRUE(sameDouble(decimalRound8(-0.0), -0.0));
  EXPECT_EQ(decimalRound8(1.5), 1.5);
  EXPECT_EQ(decimalRound8(-2.25), -2.25);
  EXPECT_EQ(decimalRound8(1234567.0), 1234567.0);
  EXPECT_EQ(decimalRound8(1.234567891), 1.23456789);
  EXPECT_EQ(decimalRound8(1.234567896), 1.2345679);
  EXPECT_EQ(decimalRound8(0.000012345678), 0.00001235);
  EXPECT_EQ(decimalRound8(-0.000012345678), -0.00001235);
  EXPECT_EQ(decimalRound8(0.000000006), 0.00000001);
  EXPECT_EQ(decimalRound8(0.000000005), 0.00000001);  // the 1e-12 nudge
  EXPECT_TRUE(sameDouble(decimalRound8(0.000000004), 0.0));
  // A negative value that rounds to nothing keeps its sign.
  EXPECT_TRUE(sameDouble(decimalRound8(-0.000000001), -0.0));
  // The sign kept on a vanished negative value shows in the text as "-0".
  EXPECT_EQ(realText(decimalRound8(-0.000000001)), "-0");
  EXPECT_EQ(decimalRound8(std::numeric_limits<double>::infinity()),
            std::numeric_limits<double>::infinity());
  EXPECT_EQ(decimalRound8(-std::numeric_limits<double>::infinity()),
            -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(decimalRound8(std::numeric_limits<double>::quiet_NaN())));
}

TEST(ValueRulesDecimalRound8, FormulaByHand) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 100000; ++i) {
    // x has 53 random mantissa bits and is scaled by a power of ten from 10^-10 to 10^9, with a
    // random sign.
    double x = std::ldexp(static_cast<double>(rng() >> 11), -53) *
               std::pow(10.0, static_cast<int>(rng() % 20) - 10);
    if (rng() & 1) x = -x;
    double y = std::fabs(x) * 100000000.0;
    // volatile makes the nudged sum a stored double before it is truncated, so the reference
    // rounds the sum to double exactly once.
    volatile double z = y + 0.000000000001;
    double w = std::trunc(z);
    // Rounds half up on the scaled magnitude, then divides back and restores the sign of x.
    if (z - w >= 0.5) w += 1;
    double expect = std::copysign(w / 100000000.0, x);
    if (x == 0) expect = x;
    ASSERT_TRUE(sameDouble(decimalRound8(x), expect)) << x;
  }
}

// ---------------------------------------------------------------------------
// Integer part

TEST(ValueRulesIntegerPart, DocumentedExamples) {
  // integerPart gives the floor, except that a value very close to an integer counts as that
  // integer. 2.9999999999999 is 1e-13 below 3 and gives 3, but 2.99999999999 is 1e-11 below and
  // gives 2. -3.5 floors to -4, and non-finite values give 0.
  EXPECT_EQ(integerPart(28.999999999999996), 29);
  EXPECT_EQ(integerPart(29.0 / 100 * 100), 29);
  EXPECT_EQ(integerPart(2.9999999999999), 3);
  EXPECT_EQ(integerPart(2.99999999999), 2);
  EXPECT_EQ(integerPart(3.5), 3);
  EXPECT_EQ(integerPart(-3.5), -4);
  EXPECT_EQ(integerPart(-0.4), -1);
  EXPECT_EQ(integerPart(-0.9999999999995), -1);
  EXPECT_EQ(integerPart(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(integerPart(-std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(integerPart(std::numeric_limits<double>::quiet_NaN()), 0);
}

// Results wrap modulo 2^32 into int32: 2147483648 gives INT32_MIN, 4294967301.5 floors to
// 4294967301 and gives 5, and -4294967297 gives -1. Values outside [-2^63, 2^63), including 2^63
// itself and 1e300, give 0.
TEST(ValueRulesIntegerPart, WrapsAndRange) {
  EXPECT_EQ(integerPart(0.0), 0);
  EXPECT_EQ(integerPart(-0.0), 0);
  EXPECT_EQ(integerPart(7.0), 7);
  EXPECT_EQ(integerPart(-7.0), -7);
  EXPECT_EQ(integerPart(-2.9999999999999), -3);
  EXPECT_EQ(integerPart(2147483647.0), 2147483647);
  EXPECT_EQ(integerPart(2147483648.0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(integerPart(4294967296.0), 0);
  EXPECT_EQ(integerPart(4294967301.5), 5);
  EXPECT_EQ(integerPart(-4294967297.0), -1);
  EXPECT_EQ(integerPart(-9223372036854775808.0), 0);  // -2^63: inside, low bits 0
  // -2^63 has all 32 low bits zero, so adding 4194304 leaves exactly that in the low word.
  EXPECT_EQ(integerPart(-9223372036854775808.0 + 4096.0 * 1024), 4194304);
  EXPECT_EQ(integerPart(9223372036854775808.0), 0);  // 2^63: outside
  EXPECT_EQ(integerPart(-9223372036854777856.0), 0);  // next double below -2^63
  EXPECT_EQ(integerPart(1e300), 0);
  EXPECT_EQ(integerPart(-1e300), 0);
  // 2^63 - 1024 is the largest double below 2^63, and its low 32 bits are 0xFFFFFC00.
  EXPECT_EQ(integerPart(9223372036854774784.0), static_cast<int32_t>(0xFFFFFC00u));
}

// ---------------------------------------------------------------------------
// Full-width folding

TEST(ValueRulesFold, FullWidthAscii) {
  // "１２．５" -> "12.5"
  EXPECT_EQ(fullWidthFold(S({0xA3, 0xB1, 0xA3, 0xB2, 0xA3, 0xAE, 0xA3, 0xB5})), "12.5");
  // With lead byte A3, a trail byte from A1 to FE folds to the ASCII byte 0x80 lower: A1 gives
  // 0x21 '!' and FE gives 0x7E '~'.
  EXPECT_EQ(fullWidthFold(S({0xA3, 0xA1})), "!");
  EXPECT_EQ(fullWidthFold(S({0xA3, 0xFE})), "~");
  EXPECT_EQ(fullWidthFold(S({0xA3, 0xAB, 0xA3, 0xAD, 0xA3, 0xE5, 0xA3, 0xC5})), "+-eE");
  // Trail bytes outside A1..FE are kept.
  EXPECT_EQ(fullWidthFold(S({0xA3, 0xA0})), S({0xA3, 0xA0}));
  EXPECT_EQ(fullWidthFold(S({0xA3, 0xFF})), S({0xA3, 0xFF}));
  EXPECT_EQ(fullWidthFold(S({0xA3, 0x41})), S({0xA3, 0x41}));
}

// Under lead byte A1 only the listed marks fold, such as A1 A1 to a space; other pairs, such as A1
// A2, are kept as they are.
TEST(ValueRulesFold, SpacesAndLookAlikes) {
  EXPECT_EQ(fullWidthFold(S({0xA1, 0xA1})), " ");
  EXPECT_EQ(fullWidthFold(S({0xA1, 0xAB})), "~");
  EXPECT_EQ(fullWidthFold(S({0xA1, 0xEE, 0xA1, 0xEF})), "**");
  EXPECT_EQ(fullWidthFold(S({0xA1, 0xA2})), S({0xA1, 0xA2}));  // 、 stays
}

TEST(ValueRulesFold, WalksCharactersNotBytes) {
  // B0 A3 is one character (啊); the following BA ... is not "A3 BA".
  std::string t = S({0xB0, 0xA3, 0xBA, 0xC5});
  // The scan steps over whole characters, so the A3 inside B0 A3 is a trail byte and is never
  // taken as a lead.
  EXPECT_EQ(fullWidthFold(t), t);
  // "列号：" folds only its own full-width colon.
  std::string item = "_Level  " + S({0xC1, 0xD0, 0xBA, 0xC5, 0xA3, 0xBA}) + "7";
  EXPECT_EQ(fullWidthFold(item), "_Level  " + S({0xC1, 0xD0, 0xBA, 0xC5}) + ":7");
  // A lead byte at the end stands alone; single bytes 0x80 and 0xFF stay.
  EXPECT_EQ(fullWidthFold(S({'a', 0xA3})), S({'a', 0xA3}));
  EXPECT_EQ(fullWidthFold(S({0x80, 'x', 0xFF})), S({0x80, 'x', 0xFF}));
  // A lead byte takes any next byte as its trail, ASCII included.
  EXPECT_EQ(fullWidthFold(S({0xB0, 0xA3, 0xB1})), S({0xB0, 0xA3, 0xB1}));
  // B0 'A' forms one character, so the following A3 B1 starts at a boundary and folds to '1'.
  EXPECT_EQ(fullWidthFold(S({0xB0, 'A', 0xA3, 0xB1})), S({0xB0, 'A', '1'}));
  EXPECT_EQ(fullWidthFold(""), "");
  EXPECT_EQ(fullWidthFold("plain ASCII 123"), "plain ASCII 123");
}

// ---------------------------------------------------------------------------
// Number reading

TEST(ValueRulesReadNumber, DocumentedExamples) {
  // readNumber reads the longest number at the start of the text after full-width folding and
  // leading whitespace, and ignores the rest. A comma ends the number, d works as an exponent
  // letter, an exponent without digits is dropped, and a text with no number gives 0.
  EXPECT_EQ(readNumber(" 12.5kg"), 12.5);
  EXPECT_EQ(readNumber("1,000"), 1);
  EXPECT_EQ(readNumber(S({0xA3, 0xB1, 0xA3, 0xB2, 0xA3, 0xAE, 0xA3, 0xB5})), 12.5);
  EXPECT_EQ(readNumber("2d3"), 2000);
  EXPECT_EQ(readNumber("1e"), 1);
  EXPECT_EQ(readNumber("-.5"), -0.5);
  EXPECT_EQ(readNumber(""), 0);
  EXPECT_EQ(readNumber("abc"), 0);
  EXPECT_EQ(readNumber("-"), 0);
  EXPECT_EQ(readNumber("."), 0);
  // Edge cases list.
  EXPECT_EQ(readNumber("1,5"), 1);
  EXPECT_EQ(readNumber(" -0.5e1x"), -5);
}

TEST(ValueRulesReadNumber, NoHexInfNan) {
  // inf, nan and hex are not numbers here. "0x1A" reads its "0" and stops at x, which is why
  // "1x1A" gives 1.
  EXPECT_EQ(readNumber("inf"), 0);
  EXPECT_EQ(readNumber("-inf"), 0);
  EXPECT_EQ(readNumber("nan"), 0);
  EXPECT_EQ(readNumber("infinity"), 0);
  EXPECT_EQ(readNumber("0x1A"), 0);
  EXPECT_EQ(readNumber("0x1p3"), 0);
  EXPECT_EQ(readNumber("1x1A"), 1);
}

TEST(ValueRulesReadNumber, Syntax) {
  EXPECT_EQ(readNumber("+.5"), 0.5);
  EXPECT_EQ(readNumber("5."), 5);
  EXPECT_EQ(readNumber(".e5"), 0);
  EXPECT_EQ(readNumber("-.e5"), 0);
  EXPECT_EQ(readNumber("1.2.3"), 1.2);
  // Only one sign is taken, and it must be followed directly by digits or a point, so "+-3" and "-
  // 3" give 0.
  EXPECT_EQ(readNumber("+-3"), 0);
  EXPECT_EQ(readNumber("- 3"), 0);
  EXPECT_EQ(readNumber("\t\n\v\f\r 7"), 7);
  EXPECT_EQ(readNumber("1.5D+2"), 150);
  EXPECT_EQ(readNumber("1.5E-2"), 0.015);
  EXPECT_EQ(readNumber("1e+"), 1);
  EXPECT_EQ(readNumber("1e-x"), 1);
  EXPECT_EQ(readNumber("1ee2"), 1);
  // The exponent takes only digits, so the ".5" after "3e2" is ignored.
  EXPECT_EQ(readNumber("3e2.5"), 300);
  EXPECT_EQ(readNumber("007"), 7);
  EXPECT_EQ(readNumber("0.000"), 0);
  EXPECT_EQ(readNumber(".5."), 0.5);
  EXPECT_EQ(readNumber("12 34"), 12);
  EXPECT_TRUE(sameDouble(readNumber("-0"), -0.0));
  EXPECT_TRUE(sameDouble(readNumber("0"), 0.0));
  EXPECT_EQ(readNumber("0.1"), 0.1);
  EXPECT_EQ(readNumber("123456.789"), 123456.789);
  // Full-width and folded forms.
  EXPECT_EQ(readNumber(S({0xA1, 0xA1, 0xA3, 0xAD, 0xA3, 0xB5})), -5);   // "　－５"
  EXPECT_EQ(readNumber(S({0xA3, 0xB1, 0xA3, 0xE5, 0xA3, 0xB3})), 1000);  // "１ｅ３"
  EXPECT_EQ(readNumber(S({'1', 0xA3, 0xC5, 0xA3, 0xAB, '2'})), 100);    // "1Ｅ＋2"
  // B0 A3 is one character, so the B1 that follows stands alone and folds to nothing, and the
  // reading stops after 2.
  EXPECT_EQ(readNumber("2" + S({0xB0, 0xA3, 0xB1})), 2);  // not a folded "1"
  EXPECT_EQ(readNumber(S({0xB0, 0xA1}) + "5"), 0);        // a Chinese character first
  // A text that holds a zero byte inside the view: it ends the number.
  EXPECT_EQ(readNumber(std::string_view("4\0" "5", 3)), 4);
}

TEST(ValueRulesReadNumber, OverflowAndUnderflow) {
  const double inf = std::numeric_limits<double>::infinity();
  // Overflow gives a signed infinity and underflow a signed zero, with the usual correct rounding
  // at the edges. "...158e308" is still below the midpoint to 2^1024 and gives DBL_MAX, while
  // "...159e308" passes it. 2e-324 is below half the smallest subnormal (about 2.47e-324) and
  // gives 0, while 3e-324 is above it.
  EXPECT_EQ(readNumber("1e400"), inf);
  EXPECT_EQ(readNumber("-1e400"), -inf);
  EXPECT_EQ(readNumber("1e308"), 1e308);
  EXPECT_EQ(readNumber("1.7976931348623157e308"), DBL_MAX);
  EXPECT_EQ(readNumber("1.7976931348623158e308"), DBL_MAX);
  EXPECT_EQ(readNumber("1.7976931348623159e308"), inf);
  EXPECT_EQ(readNumber("1e-400"), 0);
  EXPECT_TRUE(sameDouble(readNumber("-1e-400"), -0.0));
  EXPECT_EQ(readNumber("4.9406564584124654e-324"), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(readNumber("2e-324"), 0);
  EXPECT_EQ(readNumber("3e-324"), std::numeric_limits<double>::denorm_min());
  // Exponent digit strings far beyond any integer type saturate.
  EXPECT_EQ(readNumber("1e99999999999999999999999999999999"), inf);
  EXPECT_EQ(readNumber("-1d99999999999999999999999999999999"), -inf);
  EXPECT_EQ(readNumber("1e-99999999999999999999999999999999"), 0);
  EXPECT_EQ(readNumber("0e99999999999999999999999999999999"), 0);
  EXPECT_EQ(readNumber(std::string(5000, '9') + "e-99999999999"), 0);
  // Long mantissas: the exponent counts every digit.
  EXPECT_EQ(readNumber("1" + std::string(400, '0')), inf);
  EXPECT_EQ(readNumber("1" + std::string(400, '0') + "e-395"), 1e5);
  EXPECT_EQ(readNumber("0." + std::string(500, '0') + "1e520"), 1e19);
  EXPECT_EQ(readNumber(std::string(1000, '0') + "42"), 42);
  EXPECT_EQ(readNumber(std::string(10000, '1') + "e-9999"), 1.1111111111111112);
}

// 2^-1075 (half the smallest subnormal) written out exactly: 5^1075 / 10^1075.
std::string halfMinSubnormalDigits() {
  // Each pass multiplies the little-endian digit vector by 5 in place with a carry, and any carry
  // left over becomes new top digits.
  std::vector<int> d{1};  // little-endian decimal digits
  for (int i = 0; i < 1075; ++i) {
    int carry = 0;
    for (int& x : d) {
      int v = x * 5 + carry;
      x = v % 10;
      carry = v / 10;
    }
    while (carry) {
      d.push_back(carry % 10);
      carry /= 10;
    }
  }
  std::string s;
  for (auto it = d.rbegin(); it != d.rend(); ++it) s += static_cast<char>('0' + *it);
  return s;  // value = s * 10^-1075
}

TEST(ValueRulesReadNumber, CorrectRoundingOfLongInputs) {
  // 2^53 + 1 is a tie between 2^53 and 2^53 + 2: ties to even.
  EXPECT_EQ(readNumber("9007199254740993"), 9007199254740992.0);
  EXPECT_EQ(readNumber("9007199254740993.0000000000000000000000000001"), 9007199254740994.0);
  // A nonzero digit beyond the 800 kept digits still breaks the tie.
  std::string tie = "9007199254740993." + std::string(900, '0');
  EXPECT_EQ(readNumber(tie), 9007199254740992.0);
  EXPECT_EQ(readNumber(tie + "1"), 9007199254740994.0);
  // The "0001" after the 900 zeros is nonzero, so the value is above the tie, and the e0 leaves
  // the scale unchanged.
  EXPECT_EQ(readNumber(tie + "0001e0"), 9007199254740994.0);
  // Half the smallest subnormal, exactly (752 significant digits): ties to
  // even, so 0; any more gives the smallest subnormal.
  std::string half = halfMinSubnormalDigits();
  std::string exp = "e-" + std::to_string(1075);
  // The exact half of the smallest subnormal ties to even, which is 0.
  EXPECT_EQ(readNumber(half + exp), 0);
  // An extra digit 1 makes the value a little more than half, and e-1076 takes one more decimal
  // place for it.
  EXPECT_EQ(readNumber(half + "1" + std::string(1, 'e') + "-1076"),
            std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(readNumber(half + std::string(300, '0') + "1e-1376"),
            std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(readNumber(half + std::string(300, '0') + "e-1375"), 0);
}

TEST(ValueRulesReadNumber, RoundTripsRealText) {
  // Reading the 13-digit text agrees with strtod (the C locale is in force).
  std::mt19937_64 rng(5);
  for (int i = 0; i < 100000; ++i) {
    double x;
    do {
      x = std::bit_cast<double>(rng());
    } while (!std::isfinite(x));
    std::string t = realText(x);
    // Reading the 13-digit text must give the same bits as strtod on the same text, and reading
    // the shortest round-trip text from to_chars must give x back exactly.
    ASSERT_TRUE(sameDouble(readNumber(t), std::strtod(t.c_str(), nullptr))) << t;
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    ASSERT_TRUE(sameDouble(readNumber(std::string_view(buf, r.ptr - buf)), x)) << buf;
  }
}

TEST(ValueRulesReadNumber, AgreesWithStrtodOnRandomDecimals) {
  // Random mantissas of 1 to 30 digits with a point anywhere and exponents
  // across the whole range; strtod (C locale) is correctly rounded.
  std::mt19937_64 rng(77);
  for (int i = 0; i < 200000; ++i) {
    std::string t;
    if (rng() & 1) t += '-';
    int nd = 1 + static_cast<int>(rng() % 30);
    // point is where the decimal point may go, from before the first digit to after the last. It
    // is written before digit k, and only half the time; an exponent from -350 to 349 follows
    // three times in four.
    int point = static_cast<int>(rng() % (nd + 1));
    for (int k = 0; k < nd; ++k) {
      if (k == point && (rng() & 1)) t += '.';
      t += static_cast<char>('0' + rng() % 10);
    }
    if (rng() % 4 != 0) {
      t += 'e';
      t += std::to_string(static_cast<int>(rng() % 700) - 350);
    }
    double want = std::strtod(t.c_str(), nullptr);
    ASSERT_TRUE(sameDouble(readNumber(t), want)) << t;
  }
}

TEST(ValueRulesReadNumber, ShortAsciiTextsDoNotAllocate) {
  const std::string texts[] = {"12.5", " -0.5e1x", "1.23457e-005", "3.40282e+038", "abc",
                               "2d3", "1e400", "123456789012345678901234567890"};
  double sum = 0;
  // Counting covers the readNumber calls and the three append forms only. It is paused around
  // reserve, so the string's own buffer is not counted, and every append must fit within those 64
  // bytes.
  gAllocations = 0;
  gCountAllocations = true;
  for (const auto& t : texts) sum += readNumber(t);
  std::string out;
  gCountAllocations = false;
  out.reserve(64);
  gCountAllocations = true;
  for (float s : {0.1f, 1234567.0f, 1e-7f, FLT_MAX, -3.5f, 1e-44f}) {
    out.clear();
    appendLoadedSingleText(out, s);
    out.clear();
    appendRealText(out, s * 3.0);
    out.clear();
    appendSingleText(out, s);
  }
  gCountAllocations = false;
  EXPECT_EQ(gAllocations.load(), 0);
  // The texts include "1e400", so the sum must be infinite.
  EXPECT_TRUE(std::isinf(sum));
}

// ---------------------------------------------------------------------------
// Integer reading

TEST(ValueRulesReadInteger, DocumentedExamples) {
  // readInteger takes only the integer digits, with no fraction and no exponent, so "1e3" gives 1
  // and "-12.9" gives -12. The value wraps modulo 2^32, so 4294967297 gives 1.
  EXPECT_EQ(readInteger("12.9"), 12);
  EXPECT_EQ(readInteger("-12.9"), -12);
  EXPECT_EQ(readInteger("1e3"), 1);
  EXPECT_EQ(readInteger(" +7 "), 7);
  EXPECT_EQ(readInteger("abc"), 0);
  EXPECT_EQ(readInteger(""), 0);
  EXPECT_EQ(readInteger("4294967297"), 1);
  EXPECT_EQ(readInteger("-"), 0);
}

TEST(ValueRulesReadInteger, WrapsAndFolds) {
  EXPECT_EQ(readInteger("2147483647"), 2147483647);
  EXPECT_EQ(readInteger("2147483648"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(readInteger("-2147483648"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(readInteger("4294967295"), -1);
  // -4294967295 wraps as the negation of -1 and so gives 1.
  EXPECT_EQ(readInteger("-4294967295"), 1);
  EXPECT_EQ(readInteger("4294967296"), 0);
  uint32_t w = 0;
  // The reference is built by uint32 multiply-and-add, which wraps modulo 2^32 just as readInteger
  // must, for 20 digits and for 100000 nines.
  for (char c : std::string("99999999999999999999")) w = w * 10 + static_cast<uint32_t>(c - '0');
  EXPECT_EQ(readInteger("99999999999999999999"), static_cast<int32_t>(w));
  uint32_t w9 = 0;
  for (int i = 0; i < 100000; ++i) w9 = w9 * 10 + 9;
  EXPECT_EQ(readInteger(std::string(100000, '9')), static_cast<int32_t>(w9));
  EXPECT_EQ(readInteger(S({0xA3, 0xAD, 0xA3, 0xB1, 0xA3, 0xB2})), -12);  // "－１２"
  EXPECT_EQ(readInteger(S({0xA1, 0xA1}) + "5"), 5);
  EXPECT_EQ(readInteger("\t-3x"), -3);
  EXPECT_EQ(readInteger("+-3"), 0);
  // A point with no digit before it gives 0, because readInteger takes no fraction.
  EXPECT_EQ(readInteger(".5"), 0);
  EXPECT_EQ(readInteger("007"), 7);
  EXPECT_EQ(readInteger("0x1A"), 0);
  EXPECT_EQ(readInteger("11" + S({0xB0, 0xA3, 0xB1})), 11);
}

// ---------------------------------------------------------------------------
// Single reading and narrowing

TEST(ValueRulesReadSingle, Examples) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(readSingle("0.1"), 0.1f);
  EXPECT_EQ(readSingle("1.25"), 1.25f);
  EXPECT_EQ(readSingle("-3.14159"), -3.14159f);
  EXPECT_EQ(readSingle(""), 0.0f);
  // readSingle reads the text as a double first and then rounds it to the nearest single.
  EXPECT_EQ(readSingle("3.40282e+038"), nearestSingle(3.40282e38));
  EXPECT_EQ(readSingle("3.4028235e38"), FLT_MAX);
  // Halfway between FLT_MAX and 2^128 is 3.4028235677973366163...e38.
  // Below it as a double: FLT_MAX.
  EXPECT_EQ(readSingle("3.402823567797336e38"), FLT_MAX);
  EXPECT_EQ(readSingle("-3.402823567797336e38"), -FLT_MAX);
  // This text reads as the halfway double itself (number reading comes
  // first), and the tie goes to the even 2^128: infinity.
  EXPECT_EQ(readNumber("3.4028235677973366e38"), 340282356779733661637539395458142568448.0);
  EXPECT_EQ(readSingle("3.4028235677973366e38"), inf);
  EXPECT_EQ(readSingle("3.4028235677973367e38"), inf);
  EXPECT_EQ(readSingle("3.40282357e38"), inf);
  EXPECT_EQ(readSingle("1e39"), inf);
  EXPECT_EQ(readSingle("-1e39"), -inf);
  EXPECT_EQ(readSingle("1e400"), inf);
  // Half the smallest single is about 7.0e-46: 1e-46 rounds to 0, while 7.1e-46 gives denorm_min.
  EXPECT_EQ(readSingle("1e-50"), 0.0f);
  EXPECT_EQ(readSingle("1e-46"), 0.0f);
  EXPECT_EQ(readSingle("7.1e-46"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(readSingle(S({0xA3, 0xB1, 0xA3, 0xAE, 0xA3, 0xB5})), 1.5f);
}

TEST(ValueRulesReadSingle, RoundTripsSingleText) {
  // The 6-digit text reads back to a single whose text is the same.
  std::mt19937 rng(11);
  for (int i = 0; i < 100000; ++i) {
    float s = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (!std::isfinite(s)) continue;
    std::string t = singleText(s);
    // The text of the single read back must equal the first text, though the single need not be
    // the same one.
    ASSERT_EQ(singleText(readSingle(t)), t) << std::hexfloat << s;
  }
}

TEST(ValueRulesNarrow, LowBits) {
  // Only the low 16 or 8 bits are kept, as a signed value: 70000 - 65536 gives 4464, 300 - 256
  // gives 44, and -129 + 256 gives 127.
  EXPECT_EQ(narrow16(65535), -1);
  EXPECT_EQ(narrow16(32768), -32768);
  EXPECT_EQ(narrow16(70000), 4464);
  EXPECT_EQ(narrow16(-1), -1);
  EXPECT_EQ(narrow8(255), -1);
  EXPECT_EQ(narrow8(128), -128);
  EXPECT_EQ(narrow8(300), 44);
  EXPECT_EQ(narrow8(-129), 127);
}

// ---------------------------------------------------------------------------
// Cell texts of loaded values

TEST(ValueRulesLoaded, DocumentedTable) {
  EXPECT_EQ(loadedText(nearestSingle(0.1)), "0.1");
  EXPECT_EQ(loadedText(nearestSingle(3.14159265)), "3.14159");
  EXPECT_EQ(loadedText(100.0f), "100");
  // 1234567 becomes "1.23457e+006", which reads back as 1234570 and is written plainly in 13
  // digits.
  EXPECT_EQ(loadedText(1234567.0f), "1234570");
  EXPECT_EQ(loadedText(123456792.0f), "123457000");
  // "1.23457e-005" reads back as 0.0000123457, which rounds to 8 decimals as 0.00001235 and is
  // written as "1.235e-005". -1e-9 rounds to -0 and is written as "-0".
  EXPECT_EQ(loadedText(nearestSingle(0.000012345678)), "1.235e-005");
  EXPECT_EQ(loadedText(nearestSingle(0.0000001)), "1e-007");
  EXPECT_EQ(loadedText(nearestSingle(-0.000000001)), "-0");
  EXPECT_EQ(loadedText(FLT_MAX), "3.40282e+038");
  EXPECT_EQ(loadedText(0.0f), "0");
  EXPECT_EQ(loadedText(-0.0f), "0");
}

TEST(ValueRulesLoaded, LoaderEdgeCases) {
  EXPECT_EQ(loadedText(1.25f), "1.25");
  EXPECT_EQ(loadedText(-5.0f), "-5");
  EXPECT_EQ(loadedText(0.000000004f), "0");
  EXPECT_EQ(loadedText(-0.000000004f), "-0");
  // The smallest subnormal becomes "1.4013e-045", which rounds to 0 at 8 decimals.
  EXPECT_EQ(loadedText(std::numeric_limits<float>::denorm_min()), "0");
  EXPECT_EQ(loadedText(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(loadedText(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(loadedText(std::numeric_limits<float>::quiet_NaN()), "nan");
  std::string out = "x";
  appendLoadedSingleText(out, 2.5f);
  EXPECT_EQ(out, "x2.5");
}

TEST(ValueRulesLoaded, EqualsTheRulePipeline) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> small(-1000.0f, 1000.0f);
  for (int i = 0; i < 300000; ++i) {
    float s = (i % 2 == 0) ? std::bit_cast<float>(static_cast<uint32_t>(rng())) : small(rng);
    if (!std::isfinite(s)) continue;
    // appendLoadedSingleText must give exactly the text of loadedPipeline: for random bit patterns
    // on even rounds and for uniform values in (-1000, 1000) on odd ones.
    ASSERT_EQ(loadedText(s), loadedPipeline(s)) << std::hexfloat << s;
  }
  // A sweep over every exponent: one single in every 4099 bit patterns.
  for (uint64_t b = 0; b < (uint64_t{1} << 32); b += 4099) {
    float s = std::bit_cast<float>(static_cast<uint32_t>(b));
    if (!std::isfinite(s)) continue;
    ASSERT_EQ(loadedText(s), loadedPipeline(s)) << std::hexfloat << s;
  }
  // Whole numbers and hundredths, as game tables hold them.
  for (int i = -20000; i <= 20000; ++i) {
    // Each integer from -20000 to 20000 is checked as itself, in hundredths, and times 1000 plus a
    // half.
    for (float s : {static_cast<float>(i), static_cast<float>(i) / 100.0f,
                    static_cast<float>(i) * 1000.0f + 0.5f}) {
      ASSERT_EQ(loadedText(s), loadedPipeline(s)) << std::hexfloat << s;
    }
  }
}

TEST(ValueRulesLoaded, IntegersShowTheirIntegerText) {
  // Passes an int32 through the real pipeline: its decimal text, reading it back, rounding to 8
  // decimals and the 13-digit real text. The result must equal the integer's own text, checked at
  // the edges and on random values.
  auto pipeline = [](int32_t v) { return realText(decimalRound8(readNumber(integerText(v)))); };
  const int32_t edges[] = {std::numeric_limits<int32_t>::min(),
                           std::numeric_limits<int32_t>::min() + 1,
                           std::numeric_limits<int32_t>::max(),
                           std::numeric_limits<int32_t>::max() - 1,
                           0, 1, -1, 9, 10, -10, 999999999, 1000000000, -1000000000,
                           1000000001, 123456789, -5, 1001, 16777217, -16777217};
  for (int32_t v : edges) EXPECT_EQ(pipeline(v), integerText(v)) << v;
  std::mt19937 rng(17);
  for (int i = 0; i < 200000; ++i) {
    int32_t v = static_cast<int32_t>(rng());
    ASSERT_EQ(pipeline(v), integerText(v)) << v;
  }
}

// ---------------------------------------------------------------------------
// GBK character search

TEST(ValueRulesGbkFind, CharacterBoundaries) {
  const std::string colon = S({0xA3, 0xBA});
  // B0 A3 is one character, so the A3 BA at byte 1 is no match.
  std::string t = S({0xB0, 0xA3, 0xBA, 0xA3, 0xBA});
  // Characters: [B0 A3] [BA A3] [BA]: no boundary holds A3 BA.
  EXPECT_EQ(gbkFind(t, colon), std::string_view::npos);
  EXPECT_EQ(gbkFindLast(t, colon), std::string_view::npos);
  // The characters are [B0 A3] [A3 BA] ['x'] [A3 BA], so colons start at 2 and 5. Starting from 3
  // finds 5, and starting from 6, inside the last character, finds nothing.
  std::string u = S({0xB0, 0xA3, 0xA3, 0xBA, 'x', 0xA3, 0xBA});
  EXPECT_EQ(gbkFind(u, colon), 2u);
  EXPECT_EQ(gbkFind(u, colon, 3), 5u);
  EXPECT_EQ(gbkFind(u, colon, 6), std::string_view::npos);
  EXPECT_EQ(gbkFindLast(u, colon), 5u);
  // A plain byte search would find one at 1.
  EXPECT_EQ(std::string_view(t).find(colon), 1u);
}

TEST(ValueRulesGbkFind, FieldListItem) {
  std::string item = "_Level  " + S({0xC1, 0xD0, 0xBA, 0xC5, 0xA3, 0xBA}) + "7";
  size_t at = gbkFind(item, S({0xA3, 0xBA}));
  // "_Level  " is 8 bytes and is followed by two characters at 8 and 10, so the colon starts at
  // 12; the readInteger call below reads the 7 after it.
  ASSERT_EQ(at, 12u);
  EXPECT_EQ(readInteger(std::string_view(item).substr(at + 2)), 7);
  EXPECT_EQ(gbkFind(item, "  "), 6u);
  EXPECT_EQ(gbkFindLast(item, "  "), 6u);
  // D0 BA runs across the characters at 8 and 10 and so does not match.
  EXPECT_EQ(gbkFind(item, S({0xD0, 0xBA})), std::string_view::npos);  // straddles
  EXPECT_EQ(gbkFind(item, "L"), 1u);
}

TEST(ValueRulesGbkFind, AsciiAndEdges) {
  EXPECT_EQ(gbkFind("abcabc", "bc"), 1u);
  EXPECT_EQ(gbkFind("abcabc", "bc", 2), 4u);
  EXPECT_EQ(gbkFindLast("abcabc", "bc"), 4u);
  // gbkFindLast returns the last start at a boundary, so with "aaaa" overlapping matches give 2.
  EXPECT_EQ(gbkFindLast("aaaa", "aa"), 2u);
  EXPECT_EQ(gbkFind("abc", "abcd"), std::string_view::npos);
  EXPECT_EQ(gbkFindLast("abc", "abcd"), std::string_view::npos);
  EXPECT_EQ(gbkFind("", "a"), std::string_view::npos);
  // An empty needle matches at from whenever from is at most the text size; from 4 on three bytes
  // finds nothing, and gbkFindLast of an empty needle returns the size.
  EXPECT_EQ(gbkFind("abc", "", 0), 0u);
  EXPECT_EQ(gbkFind("abc", "", 3), 3u);
  EXPECT_EQ(gbkFind("abc", "", 4), std::string_view::npos);
  EXPECT_EQ(gbkFind("abc", "a", 10), std::string_view::npos);
  EXPECT_EQ(gbkFindLast("abc", ""), 3u);
  EXPECT_EQ(gbkFindLast("", ""), 0u);
  // from in the middle of a character moves on to the next boundary.
  std::string t = S({0xB0, 0xA1, 0xB0, 0xA1});
  // A from inside the first character moves on to the next boundary, 2.
  EXPECT_EQ(gbkFind(t, S({0xB0, 0xA1}), 1), 2u);
  EXPECT_EQ(gbkFind(t, S({0xA1, 0xB0})), std::string_view::npos);
  // A lead byte at the very end is a character of its own.
  std::string e = S({'a', 0xB0});
  EXPECT_EQ(gbkFind(e, S({0xB0})), 1u);
  // gbkCharLength gives 1 for a lead byte with nothing after it and 2 for a lead byte with its
  // trail.
  EXPECT_EQ(gbkCharLength(e, 1), 1u);
  EXPECT_EQ(gbkCharLength(t, 0), 2u);
}

// ---------------------------------------------------------------------------
// Locale independence

class LocaleGuard {
 public:
  // Keeps a copy of the locale name, because the string setlocale returns may be overwritten by
  // later calls; the destructor restores it even when the test skips or fails.
  LocaleGuard() : saved_(std::setlocale(LC_ALL, nullptr)) {}
  ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST(ValueRulesLocale, NothingDependsOnTheProcessLocale) {
  LocaleGuard guard;
  const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro",
                              "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "ru_RU.utf8",
                              "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8",
                              "German_Germany.1252", "French_France.1252"};
  const char* chosen = nullptr;
  // Takes the first candidate that can be set and whose decimal point is a comma; the names cover
  // glibc and Windows spellings, and the test is skipped if none works.
  for (const char* name : candidates) {
    if (std::setlocale(LC_ALL, name) != nullptr &&
        std::string(std::localeconv()->decimal_point) == ",") {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  // printf would now write a comma: the rules must not.
  char buf[16];
  // Confirms that printf really writes a comma now, so the checks below run under a locale that
  // would change a locale-dependent formatter.
  std::snprintf(buf, sizeof buf, "%.1f", 0.5);
  ASSERT_STREQ(buf, "0,5") << chosen;
  EXPECT_EQ(realText(0.5), "0.5");
  EXPECT_EQ(realText(123456.789), "123456.789");
  EXPECT_EQ(realText(0.00001), "1e-005");
  EXPECT_EQ(singleText(nearestSingle(3.14159265)), "3.14159");
  EXPECT_EQ(readNumber("12.5"), 12.5);
  // A comma still ends the number: readNumber never takes it as a decimal point, whatever the
  // locale.
  EXPECT_EQ(readNumber("1,5"), 1);
  EXPECT_EQ(readNumber(" -0.5e1x"), -5);
  EXPECT_EQ(readSingle("0.1"), 0.1f);
  EXPECT_EQ(loadedText(nearestSingle(0.000012345678)), "1.235e-005");
  EXPECT_EQ(loadedText(1234567.0f), "1234570");
  EXPECT_EQ(integerText(-2147483647 - 1), "-2147483648");
  std::string s;
  appendIntegerText(s, 1234567890123LL);
  EXPECT_EQ(s, "1234567890123");
}

}  // namespace
}  // namespace dnt
