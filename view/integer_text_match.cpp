#include "view/integer_text_match.h"

#include <string>

namespace dnt {

namespace {
bool allDigits(std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; }
}  // namespace

IntegerTextMatch::IntegerTextMatch(std::string_view needle, bool whole) {
  const bool minus = !needle.empty() && needle[0] == '-';
  const std::string_view digits = minus ? needle.substr(1) : needle;
  if (!allDigits(digits)) return;  // Never: a letter, a point, a "-" past the start
  if (whole) {
    // The text an integer shows: no leading zero but in "0", no "-0".
    if (digits.empty() || digits.size() > 10 || (digits[0] == '0' && (digits.size() > 1 || minus))) return;
    const int64_t v = std::stoll(std::string(digits)) * (minus ? -1 : 1);
    if (v < INT32_MIN || v > INT32_MAX) return;
    form_ = Form::Equal;
    equal_ = static_cast<int32_t>(v);
    return;
  }
  if (needle.empty()) {
    form_ = Form::Always;
    return;
  }
  if (digits.empty()) {
    form_ = Form::Negative;
    return;
  }
  // No magnitude shows more than 10 digits (2147483648), nor a negative
  // one a leading zero.
  if (digits.size() > 10 || (minus && digits[0] == '0')) return;
  const uint64_t value = std::stoull(std::string(digits));
  if (value > UINT32_MAX) return;
  digits_ = static_cast<int>(digits.size());
  value_ = static_cast<uint32_t>(value);
  uint64_t power = 1;
  for (int i = 0; i < digits_; ++i) power *= 10;
  power_ = digits_ < 10 ? static_cast<uint32_t>(power) : 0;
  floor_ = static_cast<uint32_t>(power / 10);
  form_ = minus ? Form::NegativeLeading : Form::Digits;
}

}  // namespace dnt
