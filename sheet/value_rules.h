// The value rules: the only way numbers and texts pass between cells and
// values. Every rule is deterministic, independent of the process locale, and
// never fails: a text with no number reads as 0, an integer overflow wraps, an
// overflowing real becomes infinite.
//
// Texts are GBK byte strings. Readers fold full-width characters first and walk
// the text one GBK character at a time (lead byte 0x81-0xFE + trail byte).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dnt {

// "0", "7", "-5", "-2147483648".
std::string integerText(int32_t v);
void appendIntegerText(std::string& out, int64_t v);

// "%.13g" with an exponent of at least three digits, correctly rounded (ties
// to even on the exact binary value). Non-finite: "inf", "-inf", "nan".
std::string realText(double x);
void appendRealText(std::string& out, double x);

// "%.6g" of a single, rounding ties away from zero on the exact value
// ("100000.5" gives "100001"). Non-finite: "inf", "-inf", "nan".
std::string singleText(float s);
void appendSingleText(std::string& out, float s);

// Rounds to 8 decimal places (half away from zero, with a 1e-12 nudge).
double decimalRound8(double x);

// Whole part toward minus infinity after snapping fractions within 1e-12 of the
// next whole number; keeps the low 32 bits; non-finite or beyond int64 gives 0.
int32_t integerPart(double x);

// Full-width ASCII forms (A3 A1..A3 FE), the ideographic space and a few
// look-alikes become their ASCII bytes; everything else is kept.
std::string fullWidthFold(std::string_view gbk);

// Strict decimal syntax: [ws][+-]digits[.digits][(e|E|d|D)[+-]digits].
double readNumber(std::string_view gbk);
// Decimal digits in wrapping 32-bit arithmetic; stops at the first non-digit.
int32_t readInteger(std::string_view gbk);
// readNumber rounded to the nearest single; beyond the single range: infinite.
float readSingle(std::string_view gbk);

inline int16_t narrow16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
inline int8_t narrow8(int32_t v) { return static_cast<int8_t>(static_cast<uint8_t>(v)); }

// The cell text of a single read from a table file: single text, number
// reading, decimal rounding, real text; non-finite singles show "inf", "-inf"
// or "nan" directly.
void appendLoadedSingleText(std::string& out, float s);

// GBK character walking: the byte length of the character that starts at
// text[i] (2 for a lead byte followed by any byte, else 1).
inline size_t gbkCharLength(std::string_view text, size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  return (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
}
// First occurrence of needle that starts on a character boundary at or after
// from; npos when none.
size_t gbkFind(std::string_view text, std::string_view needle, size_t from = 0);
// Last such occurrence; npos when none.
size_t gbkFindLast(std::string_view text, std::string_view needle);

namespace detail {
// The single text computed the slow way, from the full decimal expansion of
// the single; appendSingleText must agree with it for every single. For tests.
void appendSingleTextExact(std::string& out, float s);
}  // namespace detail

}  // namespace dnt
