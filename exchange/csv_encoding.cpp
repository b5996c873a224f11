/*
 * Names the CSV encodings, tests text for ASCII and for well-formed UTF-8, and converts GBK to
 * UTF-8 only when the round trip gives back the same bytes. Both ASCII tests load eight bytes into
 * a word and test all their high bits at once, then finish the tail one byte at a time.
 */
#include "exchange/csv_encoding.h"

#include <cstdint>
#include <cstring>

#include "platform/gbk.h"

namespace dnt {

std::optional<CsvEncoding> csvEncodingNamed(std::string_view name) {
  std::string low(name);
  // Only ASCII letters are folded, so a name with any other byte matches nothing.
  for (char& c : low)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (low == "utf-8" || low == "utf8") return CsvEncoding::Utf8;
  if (low == "gbk") return CsvEncoding::Gbk;
  return std::nullopt;
}

bool isAscii(std::string_view s) {
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (w & 0x8080808080808080ull) return false;
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

size_t invalidUtf8At(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    // Runs of ASCII, eight bytes at a time.
    if (i + 8 <= s.size()) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      if (!(w & 0x8080808080808080ull)) {
        i += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    // utf8SequenceLength gives 0 for a malformed sequence, and the offset where that sequence
    // starts is returned.
    const size_t n = utf8SequenceLength(s.substr(i));
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

bool gbkToUtf8Exact(std::string_view gbk, std::string& utf8) {
  if (isAscii(gbk)) {
    utf8.assign(gbk);
    return true;
  }
  // Converting back and comparing catches bytes that are not GBK and characters whose code changes
  // on the way back.
  utf8 = gbkToUtf8(gbk);
  std::string back;
  return utf8ToGbk(utf8, back) && back == gbk;
}

bool isExactGbk(std::string_view gbk) {
  // The ASCII test first spares the conversion and the string it needs.
  if (isAscii(gbk)) return true;
  std::string utf8;
  return gbkToUtf8Exact(gbk, utf8);
}

}  // namespace dnt
