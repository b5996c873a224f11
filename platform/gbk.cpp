#include "platform/gbk.h"

#include <array>

#include "platform/gbk_table.h"

namespace dnt {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Code point -> GBK bytes (0x00XX one byte, 0xLLTT two, 0 none), built once
// from the decoding table.
using EncodeTable = std::array<uint16_t, 0x10000>;
const EncodeTable& encodeTable() {
  static const EncodeTable table = [] {
    EncodeTable t{};
    using namespace gbk_table;
    for (unsigned b = 0x80; b < 0x100; ++b) {
      const uint16_t cp = kSingle[b];
      if (cp != kLeadByte && cp != kRejected && t[cp] == 0) t[cp] = static_cast<uint16_t>(b);
    }
    for (unsigned l = 0; l < kLeadCount; ++l)
      for (unsigned i = 0; i < kTrailCount; ++i) {
        const uint16_t cp = kDouble[l * kTrailCount + i];
        if (cp != 0 && t[cp] == 0)
          t[cp] = static_cast<uint16_t>((kFirstLead + l) << 8 | (kFirstTrail + i));
      }
    for (size_t i = 0; i < kEncodeExceptionCount; ++i)
      t[kEncodeExceptions[i].codePoint] = kEncodeExceptions[i].bytes;
    return t;
  }();
  return table;
}

// The character at the start of s (not empty) and the bytes it takes; 0 bytes
// when s starts with no valid character.
struct Decoded {
  uint16_t codePoint;
  size_t bytes;
};
Decoded decodeOne(std::string_view s) {
  using namespace gbk_table;
  const uint16_t v = kSingle[static_cast<unsigned char>(s[0])];
  if (v == kRejected) return {0, 0};
  if (v != kLeadByte) return {v, 1};
  if (s.size() < 2) return {0, 0};
  const unsigned lead = static_cast<unsigned char>(s[0]), trail = static_cast<unsigned char>(s[1]);
  if (trail < kFirstTrail || trail >= kFirstTrail + kTrailCount) return {0, 0};
  const uint16_t cp = kDouble[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)];
  return cp ? Decoded{cp, 2} : Decoded{0, 0};
}

// The GBK bytes of the well-formed UTF-8 sequence of n bytes at the start of
// s, appended to out; false when the character has none.
bool encodeOne(std::string_view s, size_t n, std::string& out) {
  const auto b = [&s](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i])); };
  uint32_t cp;
  if (n == 1)
    cp = b(0);
  else if (n == 2)
    cp = (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  else if (n == 3)
    cp = (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  else
    return false;  // beyond the Basic Multilingual Plane: GBK has none of them
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return true;
  }
  const uint16_t g = encodeTable()[cp];
  if (g == 0) return false;
  if (g > 0xFF) out += static_cast<char>(g >> 8);
  out += static_cast<char>(g & 0xFF);
  return true;
}

bool allAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

void appendHexByte(std::string& out, unsigned char b) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}

}  // namespace

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}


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

std::string gbkToUtf8(std::string_view gbk) {
  if (allAscii(gbk)) return std::string(gbk);
  std::string out;
  out.reserve(gbk.size() * 3 / 2 + 8);
  size_t i = 0;
  while (i < gbk.size()) {
    const Decoded d = decodeOne(gbk.substr(i));
    if (d.bytes == 0) {  // invalid or cut short at this byte: go on with the next
      out += kReplacement;
      ++i;
    } else {
      appendUtf8(out, d.codePoint);
      i += d.bytes;
    }
  }
  return out;
}

bool utf8ToGbk(std::string_view utf8, std::string& out) {
  out.clear();
  if (allAscii(utf8)) {
    out.assign(utf8);
    return true;
  }
  out.reserve(utf8.size());  // GBK never takes more bytes than UTF-8
  while (!utf8.empty()) {
    const size_t n = utf8SequenceLength(utf8);
    if (n == 0 || !encodeOne(utf8, n, out)) {
      out.clear();
      return false;
    }
    utf8.remove_prefix(n);
  }
  return true;
}

std::string utf8ToGbkLossy(std::string_view utf8) {
  std::string out;
  if (utf8ToGbk(utf8, out)) return out;
  out.clear();
  while (!utf8.empty()) {
    const size_t n = utf8SequenceLength(utf8);
    if (n == 0) {
      out += '?';
      utf8.remove_prefix(1);
      continue;
    }
    if (!encodeOne(utf8, n, out)) out += '?';
    utf8.remove_prefix(n);
  }
  return out;
}

std::string escapeGbkForTerminal(std::string_view gbk) {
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
    const Decoded d = decodeOne(gbk.substr(i));
    if (d.bytes == 0) {
      appendHexByte(out, b);
      ++i;
    } else {
      appendUtf8(out, d.codePoint);
      i += d.bytes;
    }
  }
  return out;
}

}  // namespace dnt
