/*
 * Converts between doubles and the number and error texts spreadsheets write, using only to_chars,
 * from_chars and byte tests. numberCellText formats through decimalOf, which splits a scientific
 * text into significant digits and the power of ten of the first one. isNumberCellText recognises
 * texts that this formatting would leave as they are, so callers can skip it. spreadsheetNumber
 * rewrites a written number as a plain text for from_chars, and roundTo15Digits rounds through a
 * 15-digit scientific text.
 */
#include "exchange/spreadsheet_values.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace dnt {

namespace {

// Decimal digits (no leading zero unless the value is 0) and the exponent of
// the first one: x = 0.d1d2d3... * 10^(exp+1).
struct Decimal {
  std::string digits;
  int exp = 0;
  bool negative = false;
};

// From to_chars' scientific form, "-1.2345e+19".
Decimal decimalOf(std::string_view sci) {
  // "-1.2345e+19" gives negative, digits "12345" and exp 19; trailing zeros are dropped, but one
  // digit always stays.
  Decimal d;
  size_t i = 0;
  if (i < sci.size() && sci[i] == '-') {
    d.negative = true;
    ++i;
  }
  for (; i < sci.size() && sci[i] != 'e'; ++i)
    if (sci[i] != '.') d.digits.push_back(sci[i]);
  if (i < sci.size()) d.exp = std::atoi(std::string(sci.substr(i + 1)).c_str());
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

}  // namespace

std::string shortestSingleText(float s) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, s);
  return std::string(buf, r.ptr);
}

std::string numberCellText(double x) {
  // Zero, -0 included, is written "0".
  if (x == 0) return "0";
  char buf[64];
  // The shortest round-trip digits come first; past 15 significant digits, precision 14 gives 15.
  // 12345678901234567890 becomes digits "123456789012346" with exp 19, and so
  // "1.23456789012346E+19".
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  Decimal d = decimalOf(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
  if (d.digits.size() > 15) {
    r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    d = decimalOf(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
  }
  std::string out = d.negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  // Plain form for 1e-5 <= |x| < 1e15.
  if (d.exp >= -5 && d.exp < 15) {
    if (d.exp < 0) {
      out += "0.";
      // 1.5e-3 has digits "15" and exp -3, so "0." then two zeros then "15", giving "0.0015".
      out.append(static_cast<size_t>(-d.exp - 1), '0');
      out += d.digits;
    } else if (d.exp + 1 >= n) {
      out += d.digits;
      // 100000 has digits "1" and exp 5, padded with five zeros.
      out.append(static_cast<size_t>(d.exp + 1 - n), '0');
    } else {
      out += d.digits.substr(0, static_cast<size_t>(d.exp + 1));
      out += '.';
      out += d.digits.substr(static_cast<size_t>(d.exp + 1));
    }
    return out;
  }
  out += d.digits[0];
  if (n > 1) {
    out += '.';
    out += d.digits.substr(1);
  }
  out += d.exp < 0 ? "E-" : "E+";
  out += std::to_string(std::abs(d.exp));
  return out;
}

bool isNumberCellText(std::string_view t) {
  // Such a text reads as a double whose shortest form has the same digits
  // (two decimals of at most 15 significant digits are never the same
  // double), so numberCellText gives it back unchanged.
  size_t i = t.starts_with('-') ? 1 : 0;
  const size_t whole = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  const size_t wholeDigits = i - whole;
  if (wholeDigits == 0 || wholeDigits > 15 || (wholeDigits > 1 && t[whole] == '0')) return false;
  const bool zeroWhole = t[whole] == '0';
  // The whole text is an integer; "-0" is refused, since zero formats as "0".
  if (i == t.size()) return !(zeroWhole && whole == 1);  // "-0" is written "0"
  // A trailing zero after the point is not the shortest form ("1.50"); "1." fails below, as no
  // digit follows the point.
  if (t[i] != '.' || t.back() == '0') return false;
  const size_t point = i++;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  if (i != t.size() || i == point + 1) return false;
  if (!zeroWhole) return (wholeDigits + (t.size() - point - 1)) <= 15;
  // 0.000ddd: at most four zeros after the point, then at most 15 digits.
  const size_t firstDigit = t.find_first_not_of('0', point + 1);
  // At most four zeros: "0.00001" (1e-5) passes and "0.000001" does not. Since t.back() is not
  // '0', a nonzero digit exists for find_first_not_of to find.
  return firstDigit - point - 1 <= 4 && t.size() - firstDigit <= 15;
}

std::optional<double> spreadsheetNumber(std::string_view t) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  std::string plain;
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') plain.push_back('-');
    ++i;
  }
  // Whole part: digits, with commas only between groups of three.
  size_t digits = 0, group = 0;
  bool grouped = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      plain.push_back(t[i]);
      ++digits;
      ++group;
    } else if (t[i] == ',' && digits > 0 && (grouped ? group == 3 : group <= 3)) {
      grouped = true;
      group = 0;
    } else {
      break;
    }
  }
  // The last group must be complete: "1,23" is refused.
  if (grouped && group != 3) return std::nullopt;
  if (i < t.size() && t[i] == '.') {
    plain.push_back('.');
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      plain.push_back(t[i]);
      ++digits;
    }
  }
  // digits counts both parts, so ".5" passes, while "." or "-" alone does not.
  if (digits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    plain.push_back('e');
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) plain.push_back(t[i++]);
    const size_t start = i;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) plain.push_back(t[i]);
    if (i == start) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  double v = 0;
  const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  // A value beyond the range of double, such as "1e400", is no number.
  if (r.ec == std::errc::result_out_of_range) return std::nullopt;
  if (r.ec != std::errc() || r.ptr != plain.data() + plain.size()) return std::nullopt;
  return v;
}

double roundTo15Digits(double x) {
  // Zero and non-finite values have nothing to round and come back unchanged.
  if (!std::isfinite(x) || x == 0) return x;
  char buf[64];
  // Precision 14 after the point gives 15 significant digits, rounded by to_chars and then read
  // back.
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  double v = 0;
  std::from_chars(buf, r.ptr, v);
  return v;
}

bool isSpreadsheetError(std::string_view t) {
  // "Err:" must be followed by exactly three digits; any other text must equal an entry of the
  // list exactly, case included.
  if (t.starts_with("Err:")) {
    t.remove_prefix(4);
    return t.size() == 3 && t.find_first_not_of("0123456789") == std::string_view::npos;
  }
  static constexpr std::string_view kErrors[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!",
                                                 "#N/A", "#GETTING_DATA", "#SPILL!", "#CALC!", "#FIELD!",
                                                 "#BLOCKED!", "#CONNECT!", "#UNKNOWN!", "#BUSY!"};
  for (std::string_view e : kErrors)
    if (t == e) return true;
  return false;
}

}  // namespace dnt
