// The value rules. Nothing here consults the process
// locale: texts are made with std::to_chars and exact integer arithmetic, and
// read with a hand-written scanner followed by std::from_chars.
#include "sheet/value_rules.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace dnt {
namespace {

using u128 = unsigned __int128;

// ---------------------------------------------------------------------------
// Writing numbers

void appendNonFinite(std::string& out, double x) {
  if (std::isnan(x)) {
    out += "nan";
  } else {
    out += std::signbit(x) ? "-inf" : "inf";
  }
}

// Appends a number given by its significant digits (digits[0] nonzero, count
// n >= 1, at most precision digits) and the decimal exponent of its first
// digit, in the "%.<precision>g" layout with at least three exponent digits.
// Trailing zeros of the digits are dropped here.
void appendGLayout(std::string& out, bool negative, const char* digits, int n, int exp10,
                   int precision) {
  while (n > 1 && digits[n - 1] == '0') --n;
  char buf[64];
  char* p = buf;
  if (negative) *p++ = '-';
  if (exp10 >= -4 && exp10 < precision) {
    if (exp10 >= 0) {
      // Integer part: exp10 + 1 digits, padded with zeros past the digits.
      int whole = exp10 + 1;
      for (int i = 0; i < whole; ++i) *p++ = i < n ? digits[i] : '0';
      if (n > whole) {
        *p++ = '.';
        for (int i = whole; i < n; ++i) *p++ = digits[i];
      }
    } else {
      *p++ = '0';
      *p++ = '.';
      for (int i = 0; i < -exp10 - 1; ++i) *p++ = '0';
      for (int i = 0; i < n; ++i) *p++ = digits[i];
    }
  } else {
    *p++ = digits[0];
    if (n > 1) {
      *p++ = '.';
      for (int i = 1; i < n; ++i) *p++ = digits[i];
    }
    *p++ = 'e';
    int e = exp10;
    if (e < 0) {
      *p++ = '-';
      e = -e;
    } else {
      *p++ = '+';
    }
    // At least three digits; a double's exponent never needs more.
    *p++ = static_cast<char>('0' + e / 100);
    *p++ = static_cast<char>('0' + e / 10 % 10);
    *p++ = static_cast<char>('0' + e % 10);
  }
  out.append(buf, static_cast<size_t>(p - buf));
}

// Parses the output of std::to_chars(..., scientific): "d[.ddd]e(+|-)dd".
// Returns the number of significant digits copied into digits.
int splitScientific(const char* first, const char* last, char* digits, int& exp10) {
  int n = 0;
  const char* p = first;
  for (; p != last && *p != 'e'; ++p) {
    if (*p != '.') digits[n++] = *p;
  }
  // p at 'e'
  ++p;
  bool neg = *p == '-';
  ++p;
  int e = 0;
  for (; p != last; ++p) e = e * 10 + (*p - '0');
  exp10 = neg ? -e : e;
  return n;
}

// 5^k for 0 <= k <= 55 as 128-bit integers.
struct Pow5Table {
  u128 v[56];
  constexpr Pow5Table() : v() {
    v[0] = 1;
    for (int i = 1; i < 56; ++i) v[i] = v[i - 1] * 5;
  }
};
constexpr Pow5Table kPow5;

int bitWidth128(u128 x) {
  uint64_t hi = static_cast<uint64_t>(x >> 64);
  if (hi != 0) return 64 + std::bit_width(hi);
  return std::bit_width(static_cast<uint64_t>(x));
}

// floor(m * 2^e * 10^k), that is of |s| * 10^k, and whether the fraction is
// at least one half, exactly.
// False when the numbers involved do not fit in 128 bits.
bool scaledFloor(uint32_t m, int e, int k, uint64_t& q, bool& roundUp) {
  int p2 = e + k;
  if (k >= 0) {
    if (k > 55) return false;
    int mw = std::bit_width(m);
    if (mw + bitWidth128(kPow5.v[k]) > 126) return false;
    u128 n = static_cast<u128>(m) * kPow5.v[k];
    if (p2 >= 0) {
      if (bitWidth128(n) + p2 > 126) return false;
      n <<= p2;
      if (n >> 64) return false;  // the caller expects a small quotient
      q = static_cast<uint64_t>(n);
      roundUp = false;
      return true;
    }
    int sh = -p2;
    if (sh > 126) return false;
    u128 whole = n >> sh;
    if (whole >> 64) return false;
    u128 rem = n & ((static_cast<u128>(1) << sh) - 1);
    q = static_cast<uint64_t>(whole);
    roundUp = rem >= (static_cast<u128>(1) << (sh - 1));
    return true;
  }
  if (-k > 55) return false;
  u128 num = m;
  u128 den = kPow5.v[-k];
  if (p2 >= 0) {
    if (std::bit_width(m) + p2 > 126) return false;
    num <<= p2;
  } else {
    if (bitWidth128(den) + (-p2) > 126) return false;
    den <<= -p2;
  }
  u128 whole, rem;
  if ((num >> 64) == 0 && (den >> 64) == 0) {
    uint64_t n64 = static_cast<uint64_t>(num), d64 = static_cast<uint64_t>(den);
    whole = n64 / d64;
    rem = n64 % d64;
  } else {
    whole = num / den;
    rem = num % den;
  }
  if (whole >> 64) return false;
  q = static_cast<uint64_t>(whole);
  roundUp = rem >= den - rem;
  return true;
}

// The six significant digits of |s| rounded half up, and the decimal
// exponent of the first one, computed from the full decimal expansion.
void singleDigitsExact(float s, uint32_t& q, int& exp10) {
  char buf[160];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(s)),
                         std::chars_format::scientific, 120);
  char digits[130];
  int n = splitScientific(buf, r.ptr, digits, exp10);
  uint32_t v = 0;
  for (int i = 0; i < 6; ++i) v = v * 10 + static_cast<uint32_t>(digits[i] - '0');
  if (n > 6 && digits[6] >= '5') ++v;
  if (v == 1000000) {
    v = 100000;
    ++exp10;
  }
  q = v;
}

// The same by exact integer arithmetic; false when out of its range.
bool singleDigitsFast(float s, uint32_t& q, int& exp10) {
  uint32_t bits = std::bit_cast<uint32_t>(s);
  uint32_t be = (bits >> 23) & 0xFF;
  uint32_t m = bits & 0x7FFFFF;
  int e;
  if (be == 0) {
    e = -149;
  } else {
    m |= 0x800000;
    e = static_cast<int>(be) - 150;
  }
  // floor(log2 |s|), then floor(log10 2^that): the decimal exponent of |s| is
  // that or one more.
  int lg2 = e + std::bit_width(m) - 1;
  int x10 = (lg2 * 78913) >> 18;  // floor(lg2 * log10(2)) for |lg2| < 1650
  int k = 5 - x10;
  uint64_t v;
  bool up;
  if (!scaledFloor(m, e, k, v, up)) return false;
  if (v >= 1000000) {
    --k;
    if (!scaledFloor(m, e, k, v, up)) return false;
  }
  if (up) ++v;
  int x = 5 - k;
  if (v == 1000000) {
    v = 100000;
    ++x;
  }
  q = static_cast<uint32_t>(v);
  exp10 = x;
  return true;
}

void appendSixDigits(std::string& out, bool negative, uint32_t q, int exp10) {
  char digits[6];
  for (int i = 5; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  appendGLayout(out, negative, digits, 6, exp10, 6);
}

// ---------------------------------------------------------------------------
// Reading numbers

// The character at text[i] after full-width folding, and its length in
// bytes. A two-byte character that does not fold reads as 0x80, which is
// never part of a number.
inline unsigned char foldedAt(std::string_view t, size_t i, size_t& len) {
  unsigned char c = static_cast<unsigned char>(t[i]);
  if (c >= 0x81 && c <= 0xFE && i + 1 < t.size()) {
    len = 2;
    unsigned char d = static_cast<unsigned char>(t[i + 1]);
    if (c == 0xA3 && d >= 0xA1 && d <= 0xFE) return static_cast<unsigned char>(d - 0x80);
    if (c == 0xA1) {
      if (d == 0xA1) return ' ';
      if (d == 0xAB) return '~';
      if (d == 0xEE || d == 0xEF) return '*';
    }
    return 0x80;
  }
  len = 1;
  return c;
}

// A cursor over the folded characters of a text.
struct FoldedCursor {
  std::string_view t;
  size_t i = 0;
  unsigned char c = 0;   // current folded character, 0 at the end
  size_t len = 0;
  bool atEnd = true;

  explicit FoldedCursor(std::string_view text) : t(text) { load(); }
  void load() {
    if (i >= t.size()) {
      atEnd = true;
      c = 0;
      len = 0;
    } else {
      atEnd = false;
      c = foldedAt(t, i, len);
    }
  }
  void advance() {
    i += len;
    load();
  }
};

inline bool isSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// 10^0 .. 10^22: exactly representable doubles.
constexpr double kExactPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The double nearest m * 10^p when one IEEE operation gives it: m and 10^|p|
// are exact doubles, so the product or quotient is rounded once (Clinger's
// fast path). False otherwise.
inline bool exactDecimal(uint64_t m, int64_t p, double& out) {
  if (m > (uint64_t{1} << 53) || p < -22 || p > 22) return false;
  double dm = static_cast<double>(m);
  out = p >= 0 ? dm * kExactPow10[p] : dm / kExactPow10[-p];
  return true;
}

// Digits beyond this many significant ones only matter as "not all zero":
// a double's rounding never depends on the digits past the 768th.
constexpr int kMaxSigDigits = 800;

}  // namespace

// ---------------------------------------------------------------------------

std::string integerText(int32_t v) {
  std::string s;
  appendIntegerText(s, v);
  return s;
}

void appendIntegerText(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<size_t>(r.ptr - buf));
}

std::string realText(double x) {
  std::string s;
  appendRealText(s, x);
  return s;
}

void appendRealText(std::string& out, double x) {
  if (!std::isfinite(x)) {
    appendNonFinite(out, x);
    return;
  }
  if (x == 0) {
    out += std::signbit(x) ? "-0" : "0";
    return;
  }
  bool negative = std::signbit(x);
  double a = std::fabs(x);
  char buf[64];
  char digits[32];
  int exp10;
  // Shortest round-trip digits D of a normal double x. They settle the
  // 13-digit rounding of x in all but one case:
  // - at most 13 digits: they are the rounding (the spacing of doubles is far
  //   finer than the 13-digit grid);
  // - more than 13: a 13-digit midpoint (a number of at most 14 digits)
  //   strictly between x and D would itself round-trip, so the shortest
  //   digits would have at most 14 digits and be that midpoint. So unless D
  //   is 14 digits ending in 5, x and D round alike, and D has no tie.
  // Subnormals are excluded: their spacing is coarse (denorm_min is "5e-324"
  // shortest but 4.940656458412e-324 to 13 digits). The rest take the exact
  // path.
  if (a >= DBL_MIN) {
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    int n = splitScientific(buf, r.ptr, digits, exp10);
    if (n <= 13) {
      appendGLayout(out, negative, digits, n, exp10, 13);
      return;
    }
    if (n > 14 || digits[13] != '5') {
      if (digits[13] >= '5') {
        int i = 12;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i < 0) {
          digits[0] = '1';
          ++exp10;
        } else {
          ++digits[i];
        }
      }
      appendGLayout(out, negative, digits, 13, exp10, 13);
      return;
    }
  }
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 12);
  int n = splitScientific(buf, r.ptr, digits, exp10);
  appendGLayout(out, negative, digits, n, exp10, 13);
}

std::string singleText(float s) {
  std::string out;
  appendSingleText(out, s);
  return out;
}

void appendSingleText(std::string& out, float s) {
  if (!std::isfinite(s)) {
    appendNonFinite(out, s);
    return;
  }
  if (s == 0) {
    out += '0';
    return;
  }
  uint32_t q;
  int exp10;
  if (!singleDigitsFast(s, q, exp10)) singleDigitsExact(s, q, exp10);
  appendSixDigits(out, std::signbit(s), q, exp10);
}

namespace detail {
void appendSingleTextExact(std::string& out, float s) {
  if (!std::isfinite(s)) {
    appendNonFinite(out, s);
    return;
  }
  if (s == 0) {
    out += '0';
    return;
  }
  uint32_t q;
  int exp10;
  singleDigitsExact(s, q, exp10);
  appendSixDigits(out, std::signbit(s), q, exp10);
}
}  // namespace detail

double decimalRound8(double x) {
  if (x == 0) return x;
  double y = std::fabs(x) * 100000000.0;
  double z = y + 0.000000000001;
  double w;
  double f = std::modf(z, &w);
  if (f >= 0.5) w += 1;
  double r = w / 100000000.0;
  return std::copysign(r, x);
}

int32_t integerPart(double x) {
  double w;
  double f = std::modf(x, &w);
  if (std::fabs(f) > 0.999999999999) x = x > 0 ? w + 1 : w - 1;
  double fl = std::floor(x);
  // Inside [-2^63, 2^63): keep the low 32 bits. NaN fails both comparisons.
  if (!(fl >= -9223372036854775808.0 && fl < 9223372036854775808.0)) return 0;
  int64_t v = static_cast<int64_t>(fl);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

std::string fullWidthFold(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size());
  size_t i = 0;
  while (i < gbk.size()) {
    size_t len;
    unsigned char c = foldedAt(gbk, i, len);
    if (c == 0x80 && len == 2) {
      out.append(gbk.data() + i, 2);  // an unfolded two-byte character
    } else {
      out += static_cast<char>(c);
    }
    i += len;
  }
  return out;
}

double readNumber(std::string_view gbk) {
  FoldedCursor cur(gbk);
  while (!cur.atEnd && isSpace(cur.c)) cur.advance();
  bool negative = false;
  if (!cur.atEnd && (cur.c == '+' || cur.c == '-')) {
    negative = cur.c == '-';
    cur.advance();
  }
  // Mantissa: significant digits (leading zeros dropped) into buf after a
  // sign slot; digitsSeen counts every digit, pointAt is the count before
  // the point.
  char buf[kMaxSigDigits + 48];
  char* sig = buf + 2;  // room for the sign and the first digit's point shift
  int nSig = 0;
  uint64_t mant = 0;  // the first 19 significant digits as a number
  bool truncatedNonZero = false;
  int64_t digitsSeen = 0;
  int64_t pointAt = -1;
  int64_t firstSigAt = -1;
  while (!cur.atEnd) {
    unsigned char c = cur.c;
    if (isDigit(c)) {
      if (c != '0' || firstSigAt >= 0) {
        if (firstSigAt < 0) firstSigAt = digitsSeen;
        if (nSig < kMaxSigDigits) {
          if (nSig < 19) mant = mant * 10 + (c - '0');
          sig[nSig++] = static_cast<char>(c);
        } else if (c != '0') {
          truncatedNonZero = true;
        }
      }
      ++digitsSeen;
    } else if (c == '.' && pointAt < 0) {
      pointAt = digitsSeen;
    } else {
      break;
    }
    cur.advance();
  }
  if (digitsSeen == 0) return 0.0;
  if (pointAt < 0) pointAt = digitsSeen;
  // Exponent: a letter counts only when digits follow (after a sign).
  int64_t expo = 0;
  if (!cur.atEnd && (cur.c == 'e' || cur.c == 'E' || cur.c == 'd' || cur.c == 'D')) {
    FoldedCursor look = cur;
    look.advance();
    bool expNeg = false;
    if (!look.atEnd && (look.c == '+' || look.c == '-')) {
      expNeg = look.c == '-';
      look.advance();
    }
    if (!look.atEnd && isDigit(look.c)) {
      constexpr int64_t kCap = int64_t{1} << 40;  // saturate, never overflow
      while (!look.atEnd && isDigit(look.c)) {
        if (expo < kCap) expo = expo * 10 + (look.c - '0');
        look.advance();
      }
      if (expNeg) expo = -expo;
    }
  }
  if (firstSigAt < 0) return negative ? -0.0 : 0.0;
  // Decimal exponent of the first significant digit.
  int64_t e10 = expo + (pointAt - firstSigAt - 1);
  double inf = std::numeric_limits<double>::infinity();
  if (e10 > 400) return negative ? -inf : inf;
  if (e10 < -400) return negative ? -0.0 : 0.0;
  if (nSig <= 19) {
    double v;
    if (exactDecimal(mant, e10 - (nSig - 1), v)) return negative ? -v : v;
  }
  // Normalised text: [-]d[.ddd][1]e<e10>, at most kMaxSigDigits + 1 digits.
  while (nSig > 1 && sig[nSig - 1] == '0' && !truncatedNonZero) --nSig;
  char* p = buf;
  if (negative) *p++ = '-';
  *p++ = sig[0];
  if (nSig > 1 || truncatedNonZero) {
    *p++ = '.';
    std::memmove(p, sig + 1, static_cast<size_t>(nSig - 1));
    p += nSig - 1;
    if (truncatedNonZero) *p++ = '1';
  }
  *p++ = 'e';
  auto er = std::to_chars(p, buf + sizeof buf, e10);
  p = er.ptr;
  double value = 0;
  auto r = std::from_chars(buf, p, value, std::chars_format::scientific);
  if (r.ec == std::errc::result_out_of_range) {
    value = e10 > 0 ? inf : 0.0;
    if (negative) value = -value;
  }
  return value;
}

int32_t readInteger(std::string_view gbk) {
  FoldedCursor cur(gbk);
  while (!cur.atEnd && isSpace(cur.c)) cur.advance();
  bool negative = false;
  if (!cur.atEnd && (cur.c == '+' || cur.c == '-')) {
    negative = cur.c == '-';
    cur.advance();
  }
  uint32_t v = 0;
  while (!cur.atEnd && isDigit(cur.c)) {
    v = v * 10u + static_cast<uint32_t>(cur.c - '0');
    cur.advance();
  }
  if (negative) v = 0u - v;
  return static_cast<int32_t>(v);
}

float readSingle(std::string_view gbk) {
  double d = readNumber(gbk);
  if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
  double a = std::fabs(d);
  if (a > static_cast<double>(FLT_MAX)) {
    // Halfway between FLT_MAX and 2^128 and beyond rounds to infinity (the
    // tie goes to the even 2^128); below it, to FLT_MAX.
    constexpr double kOverflow = 340282356779733661637539395458142568448.0;  // 2^128 - 2^103
    float r = a >= kOverflow ? std::numeric_limits<float>::infinity() : FLT_MAX;
    return d < 0 ? -r : r;
  }
  return static_cast<float>(d);
}

void appendLoadedSingleText(std::string& out, float s) {
  if (!std::isfinite(s)) {
    appendNonFinite(out, s);
    return;
  }
  if (s == 0) {
    // "0" reads as 0, rounds to 0 and shows as "0".
    out += '0';
    return;
  }
  bool negative = std::signbit(s);
  // The single text: six digits q and the exponent of the first one.
  uint32_t q;
  int exp10;
  if (!singleDigitsFast(s, q, exp10)) singleDigitsExact(s, q, exp10);
  // Its number reading: the double nearest q * 10^(exp10 - 5), which is what
  // reading the text gives (the text holds exactly these digits).
  double d;
  if (!exactDecimal(q, exp10 - 5, d)) {
    char buf[16];  // dddddde[-]dd
    char* p = buf;
    for (int i = 5; i >= 0; --i) {
      p[i] = static_cast<char>('0' + q % 10);
      q /= 10;
    }
    p += 6;
    *p++ = 'e';
    int e = exp10 - 5;  // -50 .. 33
    if (e < 0) {
      *p++ = '-';
      e = -e;
    }
    *p++ = static_cast<char>('0' + e / 10);
    *p++ = static_cast<char>('0' + e % 10);
    d = 0;
    std::from_chars(buf, p, d, std::chars_format::scientific);  // in range
  }
  // Decimal rounding, as decimalRound8 on the magnitude: the result is w / 10^8.
  double y = d * 100000000.0;
  double z = y + 0.000000000001;
  double w;
  double f = std::modf(z, &w);
  if (f >= 0.5) w += 1;
  if (w == 0) {
    out += negative ? "-0" : "0";
    return;
  }
  // The real text of w / 10^8. When the whole number w has at most 13
  // significant digits, w * 10^-8 is a 13-digit decimal and the double
  // nearest it (the quotient, rounded once) has exactly those 13-digit
  // digits; w / 10^8 is at least 10^-8, far from the subnormals.
  if (w < 1e19) {
    uint64_t wi = static_cast<uint64_t>(w);
    int len = 0;
    char digits[24];
    for (uint64_t t = wi; t != 0; t /= 10) ++len;
    uint64_t t = wi;
    for (int i = len - 1; i >= 0; --i) {
      digits[i] = static_cast<char>('0' + t % 10);
      t /= 10;
    }
    int n = len;
    while (n > 1 && digits[n - 1] == '0') --n;
    if (n <= 13) {
      appendGLayout(out, negative, digits, n, len - 1 - 8, 13);
      return;
    }
  }
  double r = w / 100000000.0;
  appendRealText(out, negative ? -r : r);
}

size_t gbkFind(std::string_view text, std::string_view needle, size_t from) {
  if (from > text.size()) return std::string_view::npos;
  size_t i = 0;
  while (i < from) i += gbkCharLength(text, i);
  while (true) {
    if (text.size() - i >= needle.size() &&
        std::memcmp(text.data() + i, needle.data(), needle.size()) == 0) {
      return i;
    }
    if (i >= text.size()) return std::string_view::npos;
    i += gbkCharLength(text, i);
  }
}

size_t gbkFindLast(std::string_view text, std::string_view needle) {
  size_t found = std::string_view::npos;
  size_t i = 0;
  while (true) {
    if (text.size() - i < needle.size()) break;
    if (std::memcmp(text.data() + i, needle.data(), needle.size()) == 0) found = i;
    if (i >= text.size()) break;
    i += gbkCharLength(text, i);
  }
  return found;
}

}  // namespace dnt
