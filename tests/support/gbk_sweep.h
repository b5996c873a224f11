// Every GBK input a table text can start with: the 256 single bytes and the
// 65,536 two-byte sequences; and every code point of the Basic Multilingual
// Plane as UTF-8. A digest of what a conversion makes of all of them lets two
// systems, or the table and iconv, be compared with one number.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace dnt_test {

inline void forEveryGbkInput(const std::function<void(const std::string&)>& f) {
  for (int a = 0; a < 256; ++a) {
    f(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) f(std::string{static_cast<char>(a), static_cast<char>(b)});
  }
}

inline std::string utf8Of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// The code points U+0000..U+FFFF, surrogates left out, as UTF-8.
inline void forEveryBmpCharacter(const std::function<void(const std::string&)>& f) {
  for (uint32_t cp = 0; cp < 0x10000; ++cp)
    if (cp < 0xD800 || cp > 0xDFFF) f(utf8Of(cp));
}

// FNV-1a over each output, its length included.
class Digest {
 public:
  void add(const std::string& s) {
    mix(s.size());
    for (unsigned char c : s) mix(c);
  }
  uint64_t value() const { return h_; }

 private:
  void mix(uint64_t v) {
    h_ ^= v;
    h_ *= 1099511628211ull;
  }
  uint64_t h_ = 14695981039346656037ull;
};

}  // namespace dnt_test

namespace dnt_test {

// What glibc iconv's GBK makes of the sweeps above: the UTF-8 of every GBK
// input (U+FFFD for each byte that starts no character), the tool's escaped
// form of each, and the GBK of every character ("-" when it has none).
inline constexpr uint64_t kDecodedDigest = 40395590110298023ull;
inline constexpr uint64_t kEscapedDigest = 3870042077613806838ull;
inline constexpr uint64_t kEncodedDigest = 8724792196025805994ull;

}  // namespace dnt_test
