/*
 * Decides whether a cell's new text is one a spreadsheet produced from the old text on its own.
 * classifyRewrite runs its checks in a fixed order and returns the first that matches. Identical
 * texts are no rewrite. In text fields it tries a change of CR or CRLF to LF, then the same number
 * through spreadsheetNumber, then the same number after roundTo15Digits. In single fields it tries
 * roundedAsShown, which splits the old text with digitsOf and tries every shorter rounding; none
 * of the helpers keeps state.
 */
#include "exchange/rewrites.h"

#include <charconv>
#include <optional>
#include <string>

#include "exchange/spreadsheet_values.h"
#include "sheet/value_rules.h"

namespace dnt {

namespace {

bool hasCr(std::string_view t) { return t.find('\r') != std::string_view::npos; }

// CR and CRLF both become one LF: "a\r\nb" and "a\rb" both give "a\nb".
std::string withLf(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r') {
      out.push_back('\n');
      // Steps over the LF of a CRLF pair, so the pair yields one LF, not two.
      if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
    } else {
      out.push_back(t[i]);
    }
  }
  return out;
}

// The significant digits of a number text (sign, point, exponent and leading
// and trailing zeros left out) and the power of ten of the first of them;
// nullopt when the text is no plain decimal number.
struct Digits {
  std::string digits;
  int exp = 0;
  bool negative = false;
};
// Example: "-0.012300e2" gives all "0012300", pointAt 1, first 2 and last 4, so digits "123" and
// exp 1-2-1+2 = 0, which is -1.23.
std::optional<Digits> digitsOf(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  Digits d;
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) d.negative = t[i++] == '-';
  std::string all;
  int pointAt = -1;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') all.push_back(t[i]);
    else if (t[i] == '.' && pointAt < 0) pointAt = static_cast<int>(all.size());
    else break;
  }
  if (all.empty()) return std::nullopt;
  if (pointAt < 0) pointAt = static_cast<int>(all.size());
  int e = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    // from_chars takes no leading '+', so it is stepped over; the exponent must run to the end of
    // the text, and a bare "e" fails.
    const auto r = std::from_chars(t.data() + i + (i < t.size() && t[i] == '+'), t.data() + t.size(), e);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  } else if (i != t.size()) {
    return std::nullopt;
  }
  const size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return std::nullopt;  // zero: no digits to round
  const size_t last = all.find_last_not_of('0');
  d.digits = all.substr(first, last - first + 1);
  d.exp = pointAt - static_cast<int>(first) - 1 + e;
  return d;
}

// Whether newValue is old rounded (half away from zero) to fewer of its
// significant digits.
bool roundedAsShown(std::string_view oldText, double newValue) {
  const std::optional<Digits> d = digitsOf(oldText);
  if (!d || d->digits.size() < 6) return false;
  for (size_t k = 1; k < d->digits.size(); ++k) {
    std::string kept = d->digits.substr(0, k);
    int exp = d->exp;
    // The sign goes back only into the text, so rounding the magnitude up is half away from zero
    // for negatives too.
    if (d->digits[k] >= '5') {
      // Carry from the last kept digit.
      size_t j = k;
      while (j > 0 && kept[j - 1] == '9') kept[--j] = '0';
      // Every kept digit was 9: "99" followed by a 9 becomes "100" and the power rises by one, as
      // 9.99 rounds to 10.
      if (j == 0) {
        kept.insert(kept.begin(), '1');
        ++exp;
      } else {
        ++kept[j - 1];
      }
    }
    // Reads as 0.kept times 10^(exp+1): digits "340282" with exp 38 and k 2 give "0.34e39", which
    // is 3.4e38.
    const std::string text = std::string(d->negative ? "-" : "") + "0." + kept + "e" + std::to_string(exp + 1);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    // The doubles must match exactly: the rounding has to read as the very value of the new text.
    if (v == newValue) return true;
  }
  return false;
}

}  // namespace

Rewrite classifyRewrite(FieldKind kind, std::string_view oldText, std::string_view newText) {
  if (oldText == newText) return Rewrite::None;
  if (kind == FieldKind::Text) {
    // The LF forms are compared only when a CR is present; without one they equal the texts
    // themselves, which are already known to differ.
    if ((hasCr(oldText) || hasCr(newText)) && withLf(oldText) == withLf(newText)) return Rewrite::LineBreaks;
    const std::optional<double> a = spreadsheetNumber(oldText), b = spreadsheetNumber(newText);
    if (!a || !b) return Rewrite::None;
    if (*a == *b) return Rewrite::NumberWrittenDifferently;
    if (roundTo15Digits(*a) == roundTo15Digits(*b)) return Rewrite::NumberRoundedTo15Digits;
    return Rewrite::None;
  }
  // Applies only when both texts pass isWholeNumber; the old text goes through fullWidthFold
  // before its digits are taken.
  if (kind == FieldKind::Real && isWholeNumber(newText) && isWholeNumber(oldText)) {
    if (roundedAsShown(fullWidthFold(oldText), readNumber(newText))) return Rewrite::SingleRoundedAsShown;
  }
  return Rewrite::None;
}

}  // namespace dnt
