// The INI reader on arbitrary configuration files, and the writer over them:
// what a write puts in is what a read gets back, and no other key changes.
#include <fuzzer/FuzzedDataProvider.h>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/ini.h"
#include "tablefile/table_builder.h"

using namespace dnt;

namespace {

// The names the program itself uses, in UTF-8 and in GBK.
struct Names {
  // section and key are the names looked up and written; gbkSection and gbkKey are passed to the
  // reader as altSection and altKey.
  const char *section, *key, *gbkSection, *gbkKey;
};
// Two pairs of names, picked when mode % 3 is 0 or 1; a mode of 2 takes all four names from the
// input instead.
const Names kProgramNames[] = {
    {"DNT\xE6\x96\x87\xE4\xBB\xB6\xE8\xB7\xAF\xE5\xBE\x84", "\xE8\xB7\xAF\xE5\xBE\x84",
     "DNT\xCE\xC4\xBC\xFE\xC2\xB7\xBE\xB6", "\xC2\xB7\xBE\xB6"},
    {"\xE5\x8F\x8B\xE6\x83\x85\xE6\x8F\x90\xE7\xA4\xBA", "\xE6\x98\xAF\xE5\x90\xA6\xE6\x8F\x90\xE7\xA4\xBA",
     "\xD3\xD1\xC7\xE9\xCC\xE1\xCA\xBE", "\xCA\xC7\xB7\xF1\xCC\xE1\xCA\xBE"},
};

// What a read is expected to give back for a written value: cut at the first zero byte, then at
// kProfileValueLimit bytes, in that order, so "ab\0cd" expects "ab".
std::string limited(std::string_view v) {
  v = v.substr(0, v.find('\0'));
  return std::string(v.substr(0, kProfileValueLimit));
}

// The blanks trimmed from names; '\n' is not among them.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}
// Whether two names count as the same key: equal after trimming blanks and folding only ASCII
// 'A'..'Z' to lower case, so " Key" matches "kEY" while every other byte, GBK included, must match
// exactly.
bool sameName(std::string_view a, std::string_view b) {
  a = trim(a);
  b = trim(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Adding 32 maps 'A'..'Z' onto 'a'..'z'.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Built once, on first use, and shared by every run.
const std::string& configPath() {
  static const std::string path = fuzz::scratchFolder() + "/Config.ini";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  uint8_t mode = in.ConsumeIntegral<uint8_t>();
  std::string section, key, altSection, altKey;
  // mode % 3 is 0 or 1 here, a valid index into the two entries of kProgramNames.
  if (mode % 3 < 2) {
    const Names& n = kProgramNames[mode % 3];
    section = n.section, key = n.key, altSection = n.gbkSection, altKey = n.gbkKey;
  } else {
    section = in.ConsumeRandomLengthString(32);
    key = in.ConsumeRandomLengthString(32);
    altSection = in.ConsumeRandomLengthString(32);
    altKey = in.ConsumeRandomLengthString(32);
  }
  std::string otherSection = in.ConsumeRandomLengthString(32);
  std::string otherKey = in.ConsumeRandomLengthString(32);
  std::string value = in.ConsumeRandomLengthString(64);
  std::string text = in.ConsumeRemainingBytesAsString();
  // The checks below treat any result other than def as a value found in the text.
  const std::string def = "\x01" "default";

  // Reading: the default, or a piece of one line of the text.
  std::string got = profileStringFromText(text, section, key, def, altSection, altKey);
  // The read must respect the same limits that limited applies to a write.
  FUZZ_CHECK(got.size() <= kProfileValueLimit, "value of %zu bytes", got.size());
  FUZZ_CHECK(got.find('\0') == std::string::npos, "a zero byte in a value");
  if (got != def) {
    FUZZ_CHECK(text.find(got) != std::string::npos, "a value that is not in the text");
    FUZZ_CHECK(got.find('\n') == std::string::npos, "a value across lines");
  }

  // Writing over that text, then reading the file back.
  const std::string& path = configPath();
  // The writer works over the very bytes the reader was just given.
  FUZZ_CHECK(writeWholeFile(path, text), "cannot write the scratch file %s", path.c_str());
  // Taken before the write, so that it can be compared with the value read afterwards.
  std::string otherBefore = readProfileString(path, otherSection, otherKey, def);
  std::string error;
  bool written = writeProfileString(path, section, key, value, &error);
  // A refused write must give its reason; nothing is read back after one.
  if (!written) {
    FUZZ_CHECK(!error.empty(), "a refused write without a reason");
    return 0;
  }
  // Read with the alternative names too, as the program reads them.
  std::string back = readProfileString(path, section, key, def, altSection, altKey);
  FUZZ_CHECK(back == limited(value), "wrote [%s] %s=\"%s\", read back \"%s\"", section.c_str(), key.c_str(),
             value.c_str(), back.c_str());
  // When the other names match the written key under sameName, its value was meant to change, so
  // the comparison is skipped.
  if (!(sameName(otherSection, section) && sameName(otherKey, key))) {
    std::string otherAfter = readProfileString(path, otherSection, otherKey, def);
    FUZZ_CHECK(otherAfter == otherBefore, "writing [%s] %s changed [%s] %s from \"%s\" to \"%s\"", section.c_str(),
               key.c_str(), otherSection.c_str(), otherKey.c_str(), otherBefore.c_str(), otherAfter.c_str());
  }
  return 0;
}
