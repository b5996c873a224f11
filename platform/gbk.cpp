#include "platform/gbk.h"

#include <errno.h>
#include <iconv.h>

namespace dnt {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// One converter per thread and direction: iconv_t keeps state and is not
// thread-safe, and opening one costs far more than a short conversion.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  void reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }
  // Converts as much as it can; advances in/out like iconv. Returns errno of
  // the stop (0 when all input was consumed).
  int run(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
    char* src = const_cast<char*>(in);
    size_t r = iconv(cd_, &src, &inLeft, &out, &outLeft);
    in = src;
    return r == static_cast<size_t>(-1) ? errno : 0;
  }

 private:
  iconv_t cd_;
};

Converter& decoder() {
  thread_local Converter c("UTF-8", "GBK");
  return c;
}
Converter& encoder() {
  thread_local Converter c("GBK", "UTF-8");
  return c;
}

bool allAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Length of the well-formed UTF-8 sequence at the start of s, or 0.
size_t utf8SequenceLength(std::string_view s) {
  if (s.empty()) return 0;
  const unsigned char b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return 0;
  }
  return n;
}

// Decodes the one GBK character at the start of s into out. Returns the bytes
// it took, or 0 when s starts with no valid character.
size_t decodeOneGbk(Converter& dec, std::string_view s, std::string& out) {
  char buf[8];
  for (size_t len = 1; len <= 2 && len <= s.size(); ++len) {
    dec.reset();
    const char* in = s.data();
    size_t inLeft = len;
    char* o = buf;
    size_t oLeft = sizeof buf;
    int err = dec.run(in, inLeft, o, oLeft);
    if (err == 0 && inLeft == 0) {
      out.append(buf, static_cast<size_t>(o - buf));
      return len;
    }
    if (err != EINVAL) return 0;  // not merely incomplete: invalid
  }
  return 0;
}

void appendHexByte(std::string& out, unsigned char b) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
  if (allAscii(gbk)) return std::string(gbk);
  Converter& dec = decoder();
  std::string out;
  if (!dec.valid()) {
    for (unsigned char c : gbk) {
      if (c < 0x80)
        out += static_cast<char>(c);
      else
        out += kReplacement;
    }
    return out;
  }
  // Every input byte yields at most three output bytes (a two-byte character
  // becomes at most three, a lone byte at most the three of U+FFFD or U+20AC).
  out.resize(gbk.size() * 3);
  dec.reset();
  const char* in = gbk.data();
  size_t inLeft = gbk.size();
  char* o = out.data();
  size_t oLeft = out.size();
  while (inLeft > 0) {
    int err = dec.run(in, inLeft, o, oLeft);
    if (err == 0) break;
    if (err == E2BIG) {  // not expected by the bound above; grow all the same
      size_t used = static_cast<size_t>(o - out.data());
      out.resize(out.size() * 2 + 16);
      o = out.data() + used;
      oLeft = out.size() - used;
      continue;
    }
    // Invalid or truncated at this byte: replace it, go on with the next.
    for (char c : kReplacement) *o++ = c;
    oLeft -= kReplacement.size();
    ++in;
    --inLeft;
    dec.reset();
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

bool utf8ToGbk(std::string_view utf8, std::string& out) {
  out.clear();
  if (allAscii(utf8)) {
    out.assign(utf8);
    return true;
  }
  Converter& enc = encoder();
  if (!enc.valid()) return false;
  out.resize(utf8.size() + 4);  // GBK never takes more bytes than UTF-8
  enc.reset();
  const char* in = utf8.data();
  size_t inLeft = utf8.size();
  char* o = out.data();
  size_t oLeft = out.size();
  if (enc.run(in, inLeft, o, oLeft) != 0 || inLeft != 0) {
    out.clear();
    return false;
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return true;
}

std::string utf8ToGbkLossy(std::string_view utf8) {
  std::string out;
  if (utf8ToGbk(utf8, out)) return out;
  out.clear();
  Converter& enc = encoder();
  std::string one;
  while (!utf8.empty()) {
    size_t n = utf8SequenceLength(utf8);
    if (n == 0) {
      out += '?';
      utf8.remove_prefix(1);
      continue;
    }
    if (n == 1) {
      out += utf8[0];
    } else if (enc.valid()) {
      char buf[8];
      enc.reset();
      const char* in = utf8.data();
      size_t inLeft = n;
      char* o = buf;
      size_t oLeft = sizeof buf;
      if (enc.run(in, inLeft, o, oLeft) == 0 && inLeft == 0)
        out.append(buf, static_cast<size_t>(o - buf));
      else
        out += '?';
    } else {
      out += '?';
    }
    utf8.remove_prefix(n);
  }
  return out;
}

std::string escapeGbkForTerminal(std::string_view gbk) {
  Converter& dec = decoder();
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 4);
  size_t i = 0;
  while (i < gbk.size()) {
    const unsigned char b = static_cast<unsigned char>(gbk[i]);
    if (b < 0x80) {
      switch (b) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default:
          if (b < 0x20 || b == 0x7F)
            appendHexByte(out, b);
          else
            out += static_cast<char>(b);
      }
      ++i;
      continue;
    }
    // Every non-ASCII GBK character decodes to U+0080 or above, so none of
    // them needs the escapes of the ASCII branch.
    size_t took = dec.valid() ? decodeOneGbk(dec, gbk.substr(i), out) : 0;
    if (took == 0) {
      appendHexByte(out, b);
      took = 1;
    }
    i += took;
  }
  return out;
}

}  // namespace dnt
