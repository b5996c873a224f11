// One GBK on every system: the whole mapping, swept, gives the figures that
// glibc's iconv gives (tests/posix/gbk_iconv_test.cpp checks them against
// iconv itself), and what decodes encodes back to the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "platform/gbk.h"
#include "tests/support/gbk_sweep.h"

namespace dnt {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(GbkTable, EveryByteAndBytePairDecodesAsOnEverySystemAndEncodesBack) {
  dnt_test::Digest decoded, escaped;
  size_t characters = 0, notBack = 0;
  std::string first;
  dnt_test::forEveryGbkInput([&](const std::string& in) {
    const std::string utf8 = gbkToUtf8(in);
    decoded.add(utf8);
    escaped.add(escapeGbkForTerminal(in));
    if (utf8.find(kFffd) != std::string::npos) return;
    ++characters;
    std::string back;
    if (!utf8ToGbk(utf8, back) || back != in) {
      if (notBack++ == 0) first = testing::PrintToString(in);
    }
  });
  EXPECT_EQ(decoded.value(), dnt_test::kDecodedDigest);
  EXPECT_EQ(escaped.value(), dnt_test::kEscapedDigest);
  EXPECT_EQ(notBack, 0u) << "first: " << first;
  // 128 ASCII bytes and the euro sign alone, 21,791 pairs, and ASCII and the
  // euro sign in all their pairs.
  EXPECT_EQ(characters, 129u + 21791u + 129u * 129u);
}

TEST(GbkTable, EveryCharacterEncodesAsOnEverySystemAndDecodesBack) {
  dnt_test::Digest encoded;
  size_t notBack = 0;
  dnt_test::forEveryBmpCharacter([&](const std::string& utf8) {
    std::string gbk;
    const bool ok = utf8ToGbk(utf8, gbk);
    encoded.add(ok ? gbk : "-");
    if (ok && gbkToUtf8(gbk) != utf8) ++notBack;
    if (!ok && utf8ToGbkLossy(utf8) != "?") ++notBack;
  });
  EXPECT_EQ(encoded.value(), dnt_test::kEncodedDigest);
  EXPECT_EQ(notBack, 0u);
}

}  // namespace
}  // namespace dnt
