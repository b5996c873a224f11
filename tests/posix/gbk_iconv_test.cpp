// The GBK table against glibc's iconv, which it was made from: every single
// byte and byte pair decoded (and escaped for the terminal), every character
// of the Basic Multilingual Plane and some malformed UTF-8 encoded. The
// references below convert the way the program did while it used iconv.
#include <errno.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <string_view>

#include "platform/gbk.h"
#include "tests/support/gbk_sweep.h"

namespace dnt {
namespace {

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() { iconv_close(cd_); }
  // Converts as much as it can; returns errno of the stop, 0 when all went.
  int run(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    size_t r = iconv(cd_, &src, &inLeft, &out, &outLeft);
    in = src;
    return r == static_cast<size_t>(-1) ? errno : 0;
  }

 private:
  iconv_t cd_;
};

Iconv& decoder() {
  static Iconv c("UTF-8", "GBK");
  return c;
}
Iconv& encoder() {
  static Iconv c("GBK", "UTF-8");
  return c;
}

const std::string kFffd = "\xEF\xBF\xBD";

// A byte that starts no character becomes U+FFFD; decoding goes on at the next.
std::string iconvDecode(std::string_view gbk) {
  std::string out(gbk.size() * 3 + 8, '\0');
  const char* in = gbk.data();
  size_t inLeft = gbk.size();
  char* o = out.data();
  size_t oLeft = out.size();
  while (inLeft > 0) {
    if (decoder().run(in, inLeft, o, oLeft) == 0) break;
    for (char c : kFffd) *o++ = c;
    oLeft -= 3;
    ++in;
    --inLeft;
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

bool iconvEncode(std::string_view utf8, std::string& out) {
  out.assign(utf8.size() + 8, '\0');
  const char* in = utf8.data();
  size_t inLeft = utf8.size();
  char* o = out.data();
  size_t oLeft = out.size();
  if (encoder().run(in, inLeft, o, oLeft) != 0 || inLeft != 0) return false;
  out.resize(static_cast<size_t>(o - out.data()));
  return true;
}

// The character at the start of gbk as UTF-8, or 0 bytes taken.
size_t iconvDecodeOne(std::string_view gbk, std::string& out) {
  for (size_t len = 1; len <= 2 && len <= gbk.size(); ++len) {
    char buf[8];
    const char* in = gbk.data();
    size_t inLeft = len;
    char* o = buf;
    size_t oLeft = sizeof buf;
    const int err = decoder().run(in, inLeft, o, oLeft);
    if (err == 0 && inLeft == 0) {
      out.append(buf, static_cast<size_t>(o - buf));
      return len;
    }
    if (err != EINVAL) return 0;
  }
  return 0;
}

std::string iconvEscape(std::string_view gbk) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto hex = [](std::string& out, unsigned char b) {
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  };
  std::string out;
  for (size_t i = 0; i < gbk.size();) {
    const unsigned char b = static_cast<unsigned char>(gbk[i]);
    if (b < 0x80) {
      if (b == '\t') out += "\\t";
      else if (b == '\n') out += "\\n";
      else if (b == '\r') out += "\\r";
      else if (b == '\\') out += "\\\\";
      else if (b < 0x20 || b == 0x7F) hex(out, b);
      else out += static_cast<char>(b);
      ++i;
      continue;
    }
    size_t took = iconvDecodeOne(gbk.substr(i), out);
    if (took == 0) {
      hex(out, b);
      took = 1;
    }
    i += took;
  }
  return out;
}

TEST(GbkAgainstIconv, EveryByteAndBytePairDecodesAndEscapesAlike) {
  size_t differences = 0;
  std::string first;
  dnt_test::Digest decoded, escaped;
  dnt_test::forEveryGbkInput([&](const std::string& in) {
    const std::string want = iconvDecode(in), wantEscaped = iconvEscape(in);
    decoded.add(want);
    escaped.add(wantEscaped);
    if (gbkToUtf8(in) != want || escapeGbkForTerminal(in) != wantEscaped) {
      if (differences++ == 0) first = testing::PrintToString(in);
    }
  });
  EXPECT_EQ(differences, 0u) << "first: " << first;
  // The figures the same sweep must give on every system (gbk_table_test).
  EXPECT_EQ(decoded.value(), dnt_test::kDecodedDigest);
  EXPECT_EQ(escaped.value(), dnt_test::kEscapedDigest);
}

TEST(GbkAgainstIconv, EveryCharacterEncodesAlike) {
  size_t differences = 0;
  std::string first;
  dnt_test::Digest encoded;
  auto compare = [&](const std::string& utf8) {
    std::string want, got;
    const bool ok = iconvEncode(utf8, want);
    encoded.add(ok ? want : "-");
    if (utf8ToGbk(utf8, got) != ok || (ok && got != want)) {
      if (differences++ == 0) first = testing::PrintToString(utf8);
    }
  };
  dnt_test::forEveryBmpCharacter(compare);
  EXPECT_EQ(encoded.value(), dnt_test::kEncodedDigest);
  // Malformed or out-of-plane UTF-8, alone and inside text.
  for (const std::string bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF0\x9F\x98\x80",
                                "\xC2", "\xE4\xB8", "\x80", "\xFF", "a\xE4\xB8", "\xE4\xB8\xAD\xC2"}) {
    compare(bad);
    compare("x" + bad + "\xE4\xB8\xAD");
  }
  EXPECT_EQ(differences, 0u) << "first: " << first;
}

}  // namespace
}  // namespace dnt
