// A name's length limit on a POSIX system: 255 bytes of UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"

namespace dnt {
namespace {

// The stem is cut, never the suffix, and never inside a character.
TEST(Paths, StemThatFitsTheNameLimit) {
  const std::string dragon = "\xE9\xBE\x99";  // 龙
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string stem, suffix, want;
  } cases[] = {
      {"skilltable", "_temp_x.dnt", "skilltable"},
      {std::string(245, 'a'), "1234567890", std::string(245, 'a')},  // exactly 255
      {std::string(246, 'a'), "1234567890", std::string(245, 'a')},
      {times(dragon, 85), "", times(dragon, 85)},                    // 255
      {times(dragon, 86), "", times(dragon, 85)},
      {"a" + times(dragon, 90), "x", "a" + times(dragon, 84)},       // 254 would end mid-character
      {"ab" + times(dragon, 90), "x", "ab" + times(dragon, 84)},     // 254 ends a character
      {"abc", std::string(255, 's'), ""},
      {"abc", std::string(300, 's'), ""},
      {std::string(300, '\xFF'), "s", std::string(254, '\xFF')},   // not UTF-8: cut by bytes
  };
  for (const Case& c : cases) {
    const std::string_view got = stemThatFits(c.stem, c.suffix);
    EXPECT_EQ(got, c.want) << c.stem.size() << " + " << c.suffix.size();
    EXPECT_EQ(got.data(), c.stem.data()) << "a prefix of the stem itself";
  }
}

}  // namespace
}  // namespace dnt
