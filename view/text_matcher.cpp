#include "view/text_matcher.h"

#include <cmath>
#include <cstring>

#include "sheet/value_rules.h"

namespace dnt {

namespace {

bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

bool inSet(unsigned char c, std::string_view set) { return set.find(static_cast<char>(c)) != std::string_view::npos; }

}  // namespace

TextMatcher::TextMatcher(std::string_view needle, bool wholeText, Case c)
    : needle_(needle), whole_(wholeText), fold_(needle.size(), 0), integer_(needle, wholeText) {
  for (size_t i = 0; i < needle.size();) {
    const size_t n = gbkCharLength(needle, i);
    const unsigned char b = static_cast<unsigned char>(needle[i]);
    if (n == 1 && c == Case::IgnoreAsciiCase && isAsciiLetter(b)) {
      fold_[i] = 1;
      needle_[i] = static_cast<char>(b | 0x20);
    }
    if (n == 1 && b >= 0x81 && b <= 0xFE) danglingLead_ = true;  // only the last can be
    i += n;
  }
  if (!needle_.empty()) {
    first_ = static_cast<unsigned char>(needle_[0]);
    foldFirst_ = fold_[0] != 0;
  }
  // Number texts are lower case ("1e+020", "inf", "nan"), and so are folded
  // letters here: an exact upper-case letter rules numbers out.
  int nonZero = 0;  // nonzero digits in the current run of digits and points
  for (unsigned char b : needle_) {
    if (!inSet(b, "0123456789-")) mayMatchInteger_ = false;
    if (!inSet(b, "0123456789-+.einfa")) mayMatchSingle_ = false;
    nonZero = inSet(b, "0123456789.") ? nonZero + (b >= '1' && b <= '9') : 0;
    // A single shows at most six significant digits: no run of digits and
    // points in its text (the mantissa, the exponent) holds seven nonzero.
    if (nonZero > 6) mayMatchSingle_ = false;
  }
  // A single shows six significant digits at most (and three in an exponent,
  // which only magnitudes below 0.0001 or far above a million have): with k
  // digits before its point (magnitude 10^(k-1) or more) it has at most
  // 6 - k after it. So L >= 4 digits stand either in a whole part of L digits
  // or more, or after the point of a single with at most 6 - L digits before
  // it: magnitudes from 10^(6-L) up to about 10^(L-1) (a hundredth less,
  // for the rounding up to six digits) cannot hold them.
  const size_t L = needle_.size();
  if (L >= 4 && needle_.find_first_not_of("0123456789") == std::string::npos) {
    double floor = 1;
    for (size_t i = 1; i < L; ++i) floor *= 10;
    singleFloor_ = floor * 0.99;
    singleLow_ = std::pow(10.0, 6.0 - static_cast<double>(L));
  }
}

bool TextMatcher::equalAt(std::string_view text, size_t at) const {
  const size_t n = needle_.size();
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data()) + at;
  const unsigned char* q = reinterpret_cast<const unsigned char*>(needle_.data());
  for (size_t k = 0; k < n; ++k) {
    const unsigned char b = fold_[k] ? static_cast<unsigned char>(t[k] | 0x20) : t[k];
    if (b != q[k]) return false;
  }
  // A needle ending in a lone lead byte would end inside the text's
  // double-byte character unless the text ends there too.
  return !danglingLead_ || at + n == text.size();
}

size_t TextMatcher::find(std::string_view text) const {
  const size_t n = needle_.size();
  constexpr size_t npos = std::string_view::npos;
  if (whole_) return text.size() == n && equalAt(text, 0) ? 0 : npos;
  if (n == 0) return 0;
  if (text.size() < n) return npos;
  const size_t last = text.size() - n;  // the last place a match can start
  const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data());
  size_t boundary = 0;  // a character boundary at or before the candidate
  size_t from = 0;
  while (from <= last) {
    // The next place where the needle's first byte stands.
    size_t p;
    if (foldFirst_) {
      p = from;
      while (p <= last && static_cast<unsigned char>(t[p] | 0x20) != first_) ++p;
      if (p > last) return npos;
    } else {
      const void* hit = std::memchr(t + from, first_, last - from + 1);
      if (!hit) return npos;
      p = static_cast<size_t>(static_cast<const unsigned char*>(hit) - t);
    }
    while (boundary < p) boundary += gbkCharLength(text, boundary);
    if (boundary == p) {
      if (equalAt(text, p)) return p;
      from = p + 1;
    } else {
      from = boundary;  // p was a trail byte: go on from the next character
    }
  }
  return npos;
}

}  // namespace dnt
