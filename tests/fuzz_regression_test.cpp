// Faults the fuzz targets found, kept as tests of their own. The inputs that
// found them are under tests/data/fuzz/<target>/ and are run again by every
// fuzz smoke run (tests/fuzz_smoke.sh).
#include <gtest/gtest.h>

#include <string>

#include "platform/ini.h"
#include "tests/platform_test_support.h"

namespace dnt {
namespace {

using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::writeFile;

// fuzz_ini, tests/data/fuzz/ini/key-starting-with-bracket: the key
// "[unted\" " was written as the line "[unted\" =", which reads back as
// neither a key nor a section, so the value was lost while the write
// reported success. Keys that a read would take for a comment or a section
// are refused like keys holding '='.
TEST(FuzzRegression, IniKeysThatWouldReadAsCommentOrSectionAreRefused) {
  TempDir dir;
  const std::string path = dir / "Config.ini";
  const std::string text = "[s]\nk=v\n";
  for (const std::string key : {"[unted\" ", ";k", "  ;k", "[k]", "\t[k"}) {
    writeFile(path, text);
    std::string error;
    EXPECT_FALSE(writeProfileString(path, "s", key, "value", &error)) << key;
    EXPECT_FALSE(error.empty()) << key;
    EXPECT_EQ(readFile(path), text) << key;
  }
  // Such bytes later in the key are harmless, and read back.
  for (const std::string key : {"k;", "k[1]", "a ; b"}) {
    writeFile(path, text);
    ASSERT_TRUE(writeProfileString(path, "s", key, "value")) << key;
    EXPECT_EQ(readProfileString(path, "s", key, "default"), "value") << key;
    EXPECT_EQ(readProfileString(path, "s", "k", "default"), "v") << key;
  }
}

}  // namespace
}  // namespace dnt
