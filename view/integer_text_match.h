// IntegerTextMatch: whether the text an integer shows ("-1205") holds a
// needle, or is it, answered from the value without making the text: a
// search over millions of numbers compares digits arithmetically instead of
// printing each one. Such a text holds digits and a leading "-" only, so a
// needle with anything else never matches.
#pragma once

#include <cstdint>
#include <string_view>

namespace dnt {

class IntegerTextMatch {
 public:
  // needle: as the find compares it (no letters matter here). whole: the
  // text must be the needle.
  IntegerTextMatch(std::string_view needle, bool whole);

  bool matches(int32_t v) const {
    const uint32_t m = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    switch (form_) {
      case Form::Never: return false;
      case Form::Always: return true;
      case Form::Equal: return v == equal_;
      case Form::Negative: return v < 0;
      case Form::NegativeLeading: return v < 0 && leadingDigits(m);
      case Form::Digits: return holdsDigits(m);
    }
    return false;
  }

 private:
  enum class Form {
    Never,
    Always,           // an empty needle, part of any text
    Equal,            // whole: the needle is the text of equal_
    Negative,         // "-"
    NegativeLeading,  // "-" and digits: the magnitude's text starts with them
    Digits,           // digits: anywhere in the magnitude's text
  };
  static int digitCount(uint32_t m) {
    int d = 1;
    for (uint64_t p = 10; p <= m; p *= 10) ++d;
    return d;
  }
  bool leadingDigits(uint32_t m) const {
    int d = digitCount(m);
    if (d < digits_) return false;
    for (; d > digits_; --d) m /= 10;
    return m == value_;
  }
  bool holdsDigits(uint32_t m) const {
    // The needle's digits as the last digits of m, then of m / 10, ... while
    // enough digits are left for them ("0021" is not in "21").
    if (m < floor_ && !(m == 0 && digits_ == 1)) return false;
    if (digits_ == 10) return m == value_;
    for (int d = digitCount(m); d >= digits_; --d, m /= 10)
      if (m % power_ == value_) return true;
    return false;
  }

  Form form_ = Form::Never;
  int32_t equal_ = 0;
  int digits_ = 0;       // the needle's digits
  uint32_t value_ = 0;   // their value
  uint32_t power_ = 1;   // 10^digits_ (digits_ < 10)
  uint32_t floor_ = 0;   // 10^(digits_-1): the least magnitude with as many digits
};

}  // namespace dnt
