// TextMatcher: whether a GBK cell text holds (or is) a given text, one GBK
// character at a time. A match starts and ends on character boundaries, so
// it never begins or ends inside a double-byte character, even where a trail
// byte equals an ASCII byte. Optionally single-byte ASCII letters compare
// without regard to case; every other byte, trail bytes included, compares
// exactly. The needle is never read as a number: "12" is found in "3120".
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "view/integer_text_match.h"

namespace dnt {

class TextMatcher {
 public:
  enum class Case { Exact, IgnoreAsciiCase };

  // wholeText: the cell's text must be the needle (with the case rule);
  // otherwise the needle may stand anywhere in it. An empty needle is found
  // in every text, and as a whole text only in an empty one.
  TextMatcher(std::string_view needle, bool wholeText, Case c);

  bool matches(std::string_view text) const { return find(text) != std::string_view::npos; }
  // Where the first match starts (0 for a whole-text match); npos when none.
  size_t find(std::string_view text) const;

  const std::string& needle() const { return needle_; }
  // Whether the texts the loader makes for numbers could match: an integer's
  // ("-12") holds only digits and "-"; a single's also ".", "+", "e" and the
  // words "inf" and "nan", and at most six significant digits. False lets a
  // scan skip unwritten number cells.
  bool mayMatchIntegerText() const { return mayMatchInteger_; }
  bool mayMatchSingleText() const { return mayMatchSingle_; }
  // The same for one single, from its size: false when its text surely
  // cannot match, without making the text.
  bool mayMatchSingle(float s) const {
    const float a = std::fabs(s);
    return mayMatchSingle_ && !(a >= singleLow_ && a < singleFloor_);
  }
  // Whether the text of an integer matches, from its value.
  bool matchesInteger(int32_t v) const { return integer_.matches(v); }

 private:
  bool equalAt(std::string_view text, size_t at) const;

  std::string needle_;
  bool whole_;
  std::vector<uint8_t> fold_;  // per needle byte: 1 where it is a single-byte letter to fold
  bool foldFirst_ = false;
  unsigned char first_ = 0;    // lower-cased when folded
  bool danglingLead_ = false;  // ends in a lead byte with no trail
  bool mayMatchInteger_ = true, mayMatchSingle_ = true;
  IntegerTextMatch integer_;
  // Digits alone: singles of magnitude in [singleLow_, singleFloor_) cannot
  // show them.
  double singleLow_ = 0, singleFloor_ = 0;
};

}  // namespace dnt
