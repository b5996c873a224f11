// The value rules on arbitrary bytes: the readers (number, integer, single,
// full-width folding, character-wise search) on the input as a text, and the
// writers (integer, real and single texts, rounding, integer part) on the
// input's bits, with the properties that tie readers and writers together.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"

using namespace dnt;

namespace {

bool same(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

void checkReaders(std::string_view text) {
  double d = readNumber(text);
  int32_t i = readInteger(text);
  float s = readSingle(text);
  FUZZ_CHECK(!std::isnan(d), "a text read as NaN");

  // Folding is what every reader does first, and doing it twice changes
  // nothing.
  std::string folded = fullWidthFold(text);
  FUZZ_CHECK(folded.size() <= text.size(), "folding grew the text");
  FUZZ_CHECK(fullWidthFold(folded) == folded, "folding twice differs");
  FUZZ_CHECK(same(readNumber(folded), d), "number of the folded text differs");
  FUZZ_CHECK(readInteger(folded) == i, "integer of the folded text differs");
  FUZZ_CHECK(same(readSingle(folded), s), "single of the folded text differs");

  // The single read is a nearest single to the number read.
  if (std::isfinite(s)) {
    double err = std::fabs(static_cast<double>(s) - d);
    float up = std::nextafter(s, INFINITY), down = std::nextafter(s, -INFINITY);
    if (std::isfinite(up)) FUZZ_CHECK(std::fabs(static_cast<double>(up) - d) >= err, "a closer single above");
    if (std::isfinite(down)) FUZZ_CHECK(std::fabs(static_cast<double>(down) - d) >= err, "a closer single below");
  } else {
    FUZZ_CHECK(std::fabs(d) > FLT_MAX, "infinite single from %.17g", d);
    FUZZ_CHECK(std::signbit(s) == std::signbit(d), "sign of an infinite single");
  }
  if (std::fabs(d) < 2147483647.0 && d == std::trunc(d) && folded.find_first_of(".eEdD") == std::string_view::npos)
    FUZZ_CHECK(static_cast<double>(i) == d, "integer %d and number %.17g of a plain integer text", i, d);
}

void checkSearch(std::string_view text, std::string_view needle) {
  size_t first = gbkFind(text, needle);
  size_t last = gbkFindLast(text, needle);
  FUZZ_CHECK((first == std::string_view::npos) == (last == std::string_view::npos), "find and find-last disagree");
  if (first == std::string_view::npos) return;
  FUZZ_CHECK(first <= last, "first after last");
  for (size_t at : {first, last}) {
    FUZZ_CHECK(text.substr(at, needle.size()) == needle, "found where the needle is not");
    size_t i = 0;
    while (i < at) i += gbkCharLength(text, i);
    FUZZ_CHECK(i == at, "found inside a character");
  }
  if (first < text.size()) {
    size_t next = gbkFind(text, needle, first + gbkCharLength(text, first));
    FUZZ_CHECK(next == std::string_view::npos || (next > first && next <= last), "next occurrence");
  }
}

void checkWriters(const uint8_t* data, size_t size) {
  uint8_t b[8] = {};
  std::memcpy(b, data, std::min<size_t>(size, 8));
  int32_t i;
  float s;
  double d;
  std::memcpy(&i, b, 4);
  std::memcpy(&s, b, 4);
  std::memcpy(&d, b, 8);

  std::string it = integerText(i);
  FUZZ_CHECK(readInteger(it) == i && readNumber(it) == i, "integer text %s", it.c_str());

  // Real text: 13 significant digits, so reading it back is within half a
  // unit of the 13th digit, and the text of that is the text again.
  std::string rt = realText(d);
  if (std::isfinite(d)) {
    double back = readNumber(rt);
    FUZZ_CHECK(realText(back) == rt, "real text of %a: %s reads back as %s", d, rt.c_str(), realText(back).c_str());
    if (std::fabs(d) >= DBL_MIN)
      FUZZ_CHECK(std::fabs(back - d) <= 5.002e-13 * std::fabs(d), "real text %s of %a is off", rt.c_str(), d);
    FUZZ_CHECK(std::signbit(back) == std::signbit(d), "sign lost in %s", rt.c_str());
  }

  // Single text: six digits, the same two properties; the fast digits agree
  // with the exact decimal expansion.
  std::string st = singleText(s);
  std::string exact;
  detail::appendSingleTextExact(exact, s);
  FUZZ_CHECK(st == exact, "single text of %a: %s, exact %s", s, st.c_str(), exact.c_str());
  std::string loaded;
  appendLoadedSingleText(loaded, s);
  if (std::isfinite(s)) {
    float back = readSingle(st);
    FUZZ_CHECK(singleText(back) == st, "single text %s reads back as %s", st.c_str(), singleText(back).c_str());
    if (std::fabs(s) >= FLT_MIN)
      FUZZ_CHECK(std::fabs(static_cast<double>(back) - s) <= 5.1e-6 * std::fabs(s), "single text %s is off", st.c_str());
    std::string slow = realText(decimalRound8(readNumber(st)));
    FUZZ_CHECK(loaded == slow, "loaded single %a: %s, the long way %s", s, loaded.c_str(), slow.c_str());
  } else {
    FUZZ_CHECK(loaded == st, "loaded non-finite single %s", loaded.c_str());
  }

  // Rounding and the integer part take any double.
  double r8 = decimalRound8(d);
  if (std::isfinite(d)) {
    FUZZ_CHECK(!std::isnan(r8), "rounding %a gave NaN", d);
    if (std::fabs(d) < 1e6) FUZZ_CHECK(std::fabs(r8 - d) <= 6e-9, "rounding %a gave %a", d, r8);
  }
  int32_t ip = integerPart(d);
  if (std::isfinite(d) && std::fabs(d) < 2e9) {
    double f = std::floor(d);
    FUZZ_CHECK(ip == static_cast<int32_t>(f) || ip == static_cast<int32_t>(f) + 1, "integer part of %a: %d", d, ip);
  } else if (!std::isfinite(d)) {
    FUZZ_CHECK(ip == 0, "integer part of a non-finite double");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  checkReaders(text);
  checkWriters(data, size);
  if (size > 0) {
    size_t n = std::min<size_t>(data[0] % 4, size - 1);
    checkSearch(text.substr(1 + n), text.substr(1, n));
  }
  return 0;
}
