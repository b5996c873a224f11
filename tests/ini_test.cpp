/*
 * Tests INI-style configuration reading and writing. profileStringFromText returns the value of
 * the first matching section and key, or the default, trying alternate name spellings only when
 * the names themselves are not there. readProfileString does the same for a file.
 * writeProfileString changes one key line in place, adds the key to its section or appends a new
 * section, and refuses names or values that would break the file, leaving it unchanged.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/ini.h"
#include "tests/platform_test_support.h"

namespace dnt {
namespace {

using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::writeFile;

// The configuration's names: UTF-8 in this platform's files, GBK in files
// brought over from the other one.
const std::string kFolderSection = "DNT\xE6\x96\x87\xE4\xBB\xB6\xE8\xB7\xAF\xE5\xBE\x84";  // DNT文件路径
// The same names in another byte spelling; they count only when passed as alternate names.
const std::string kFolderSectionGbk = "DNT\xCE\xC4\xBC\xFE\xC2\xB7\xBE\xB6";
const std::string kPathKey = "\xE8\xB7\xAF\xE5\xBE\x84";  // 路径
const std::string kPathKeyGbk = "\xC2\xB7\xBE\xB6";

struct ReadCase {
  const char* what;
  std::string text, section, key, want;
};

// Names match ignoring ASCII case and surrounding blanks. The first '=' splits key from value, and
// one pair of enclosing quotes is removed. ';' starts a comment only at the start of a line. Only
// the first section of a given name is searched, so a later section with that name is ignored even
// when it holds the key.
TEST(ProfileRead, FindsTheValueOfTheFirstMatchingSectionAndKey) {
  const std::string d = "<default>";
  const std::vector<ReadCase> cases = {
      {"plain", "[a]\nk=v\n", "a", "k", "v"},
      {"ASCII case ignored", "[SeC]\nKeY=v\n", "sEc", "kEy", "v"},
      {"blanks trimmed", "  [ a ]  \n \t k \t = \t v w \t \n", " a ", "k ", "v w"},
      {"quotes removed", "[a]\nk=  \"  q  \"  \n", "a", "k", "  q  "},
      {"lone quote kept", "[a]\nk=\"\n", "a", "k", "\""},
      {"empty value is a value", "[a]\nk=\n", "a", "k", ""},
      {"later '=' belongs to the value", "[a]\nk=v=w\n", "a", "k", "v=w"},
      {"no inline comments", "[a]\nk=x ; y\n", "a", "k", "x ; y"},
      {"CRLF", "[a]\r\nk=v\r\n", "a", "k", "v"},
      {"byte-order mark, no final newline", "\xEF\xBB\xBF[a]\nk=v", "a", "k", "v"},
      {"first key wins", "[a]\nk=1\nk=2\n", "a", "k", "1"},
      {"first section wins", "[a]\nk=1\n[b]\n[A]\nk=2\n", "a", "k", "1"},
      {"only the first section counts", "[a]\nx=1\n[b]\n[a]\nk=2\n", "a", "k", d},
      {"key in another section", "[a]\nx=1\n[b]\nk=v\n", "a", "k", d},
      {"key before any section", "k=v\n[a]\n", "a", "k", d},
      {"comment and bare word are no keys", "[a]\n;k=v\nk\n", "a", "k", d},
      {"header without ']'", "[a\nk=v\n", "a", "k", d},
      {"missing section", "[b]\nk=v\n", "a", "k", d},
      {"empty text", "", "a", "k", d},
      {"value ends at a zero byte", std::string("[a]\nk=ab\0cd\n", 12), "a", "k", "ab"},
      {"non-ASCII names match exactly", "[" + kFolderSection + "]\n" + kPathKey + "=/home/x/\n",
       kFolderSection, kPathKey, "/home/x/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(profileStringFromText(c.text, c.section, c.key, d), c.want) << c.what;
}

TEST(ProfileRead, AcceptsTheAlternateSpellingAfterTheNameItself) {
  const std::string gbkFile = "[" + kFolderSectionGbk + "]\r\n" + kPathKeyGbk + "=/gbk/\r\n";
  EXPECT_EQ(profileStringFromText(gbkFile, kFolderSection, kPathKey, "d", kFolderSectionGbk, kPathKeyGbk),
            "/gbk/");
  // Without the alternate names, the GBK-spelled section is a different section.
  EXPECT_EQ(profileStringFromText(gbkFile, kFolderSection, kPathKey, "d"), "d");

  // Both spellings present: the name itself wins, in section and in key.
  const std::string both = "[" + kFolderSectionGbk + "]\n" + kPathKey + "=/gbk-section/\n[" +
                           kFolderSection + "]\n" + kPathKeyGbk + "=/alt-key/\n" + kPathKey + "=/utf8/\n";
  EXPECT_EQ(profileStringFromText(both, kFolderSection, kPathKey, "d", kFolderSectionGbk, kPathKeyGbk),
            "/utf8/");
  // Mixed: the section under its own name, the key only in its other spelling.
  const std::string mixed = "[" + kFolderSection + "]\n" + kPathKeyGbk + "=/mixed/\n";
  EXPECT_EQ(profileStringFromText(mixed, kFolderSection, kPathKey, "d", kFolderSectionGbk, kPathKeyGbk),
            "/mixed/");
}

// A longer value is cut to kProfileValueLimit bytes, and a value of exactly that length comes back
// whole.
TEST(ProfileRead, CutsLongValuesAt10239Bytes) {
  const std::string value(20000, 'x');
  const std::string got = profileStringFromText("[a]\nk=" + value + "\n", "a", "k", "");
  EXPECT_EQ(got.size(), kProfileValueLimit);
  EXPECT_EQ(kProfileValueLimit, 10239u);
  EXPECT_EQ(profileStringFromText("[a]\nk=" + value.substr(0, 10239) + "\n", "a", "k", ""),
            value.substr(0, 10239));
}

// Whatever the bytes, the parser ends and gives the default or a piece of
// the text.
TEST(ProfileRead, ArbitraryBytesGiveDefaultOrAPieceOfTheText) {
  static constexpr char kAlphabet[] = "[]=;\"\r\n \tabkK\xEF\xBB\xBF\0";
  // sizeof counts the literal's own terminator, which is dropped; the zero byte written into the
  // alphabet stays.
  const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);  // the zero byte included
  std::mt19937 rng(12345);
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    const size_t len = rng() % 80;
    for (size_t i = 0; i < len; ++i)
      text += (rng() % 8 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    const std::string got = profileStringFromText(text, "a", "k", "<default>", "b", "K");
    // Trimming and quote removal only take bytes away, so any value found is a contiguous piece of
    // the input.
    if (got != "<default>") {
      ASSERT_NE(text.find(got), std::string::npos) << testing::PrintToString(text);
    }
  }
}

TEST(ProfileRead, FromFileOrDefault) {
  TempDir dir;
  EXPECT_EQ(readProfileString(dir / "missing.ini", "a", "k", "def"), "def");
  // A folder cannot be read as a file and gives the default.
  EXPECT_EQ(readProfileString(dir.path(), "a", "k", "def"), "def");  // a folder
  writeFile(dir / "Config.ini", "[" + kFolderSectionGbk + "]\n" + kPathKeyGbk + "=/data/\n");
  EXPECT_EQ(readProfileString(dir / "Config.ini", kFolderSection, kPathKey, "", kFolderSectionGbk,
                              kPathKeyGbk),
            "/data/");
}

struct WriteCase {
  const char* what;
  std::string before, section, key, value, after;
};

// A replaced line is written as "k=new", losing its old spacing, and every other byte is kept.
// Section names match as on reading ("[ A ]" is a). A new key goes after the section's last key
// line, before comments and blank lines, and uses that section's line ending. An appended section
// uses the file's ending. Writing ignores other spellings of a name, so a second section is
// appended.
TEST(ProfileWrite, ChangesOnlyTheOneKeyLine) {
  const std::vector<WriteCase> cases = {
      {"replace, CRLF and odd spacing kept elsewhere",
       "; note\r\n[other]\r\nk=keep\r\n\r\n[ A ]\r\n  k  =  old  \r\nz = 1\r\n[b]\r\nk=3\r\n", "a", "k", "new",
       "; note\r\n[other]\r\nk=keep\r\n\r\n[ A ]\r\nk=new\r\nz = 1\r\n[b]\r\nk=3\r\n"},
      {"replace on a last line without newline", "[a]\nk=old", "a", "k", "new", "[a]\nk=new"},
      {"add after the section's last key", "[a]\nx=1\n;c\n\n[b]\ny=2\n", "a", "k", "v",
       "[a]\nx=1\nk=v\n;c\n\n[b]\ny=2\n"},
      {"add to a key-less last section without newline", "[a]", "a", "k", "v", "[a]\nk=v\n"},
      {"add to a CRLF section in an LF file", "[b]\n[a]\r\nx=1\r\n", "a", "k", "v",
       "[b]\n[a]\r\nx=1\r\nk=v\r\n"},
      {"append a section, CRLF file", "[a]\r\nx=1", "b", "k", "v", "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
      {"append a section, LF file", "[a]\nx=1\n", "b", "k", "v", "[a]\nx=1\n[b]\nk=v\n"},
      {"only the first section of a name", "[a]\n[b]\n[a]\nk=1\n", "a", "k", "2",
       "[a]\nk=2\n[b]\n[a]\nk=1\n"},
      {"byte-order mark kept", "\xEF\xBB\xBF[a]\nk=1\n", "a", "k", "2", "\xEF\xBB\xBF[a]\nk=2\n"},
      {"names in other spellings are other names", "[" + kFolderSectionGbk + "]\n" + kPathKeyGbk + "=/old/\n",
       kFolderSection, kPathKey, "/new/",
       "[" + kFolderSectionGbk + "]\n" + kPathKeyGbk + "=/old/\n[" + kFolderSection + "]\n" + kPathKey +
           "=/new/\n"},
  };
  TempDir dir;
  const std::string path = dir / "Config.ini";
  for (const auto& c : cases) {
    writeFile(path, c.before);
    std::string error;
    ASSERT_TRUE(writeProfileString(path, c.section, c.key, c.value, &error)) << c.what << ": " << error;
    EXPECT_EQ(readFile(path), c.after) << c.what;
    // Each written value is read back through the reader.
    EXPECT_EQ(readProfileString(path, c.section, c.key, "<none>"), c.value) << c.what;
  }
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"Config.ini"});  // no temporary left
}

// A new file uses LF line endings, and the next write appends its section.
TEST(ProfileWrite, CreatesAMissingFile) {
  TempDir dir;
  const std::string path = dir / "Config.ini";
  ASSERT_TRUE(writeProfileString(path, "s", "k", "v"));
  EXPECT_EQ(readFile(path), "[s]\nk=v\n");
  ASSERT_TRUE(writeProfileString(path, "t", "k", "w"));
  EXPECT_EQ(readFile(path), "[s]\nk=v\n[t]\nk=w\n");
}

// The reader trims blanks and removes one pair of quotes, so the writer has to keep such values
// intact; only the round trip is checked.
TEST(ProfileWrite, EveryOneLineValueReadsBackAsWritten) {
  TempDir dir;
  const std::string path = dir / "Config.ini";
  for (const std::string value :
       {"", "plain", "  leading", "trailing\t", "\"quoted\"", "\"", "\"half", "a=b;c", " ",
        "/home/\xE6\x95\xB0\xE6\x8D\xAE/"}) {
    ASSERT_TRUE(writeProfileString(path, "s", "k", value)) << value;
    EXPECT_EQ(readProfileString(path, "s", "k", "<none>"), value) << value;
  }
}

// Refused: a line break in any part, '=' in the key, an empty section, a blank key, and a key
// starting with ';' or '['. Each refusal sets the error text, and the file stays as it was.
TEST(ProfileWrite, RefusesWhatWouldBreakTheFile) {
  TempDir dir;
  const std::string path = dir / "Config.ini";
  const std::string before = "[s]\nk=v\n";
  writeFile(path, before);
  struct Bad {
    std::string section, key, value;
  };
  for (const Bad& b : {Bad{"s", "k", "a\nb"}, Bad{"s", "k", "a\rb"}, Bad{"s", "k", "\n"},
                       Bad{"s\n", "k", "v"}, Bad{"s", "k\r", "v"}, Bad{"s", "k=x", "v"},
                       Bad{"", "k", "v"}, Bad{"s", " ", "v"}, Bad{"s", ";k", "v"},
                       Bad{"s", "[k", "v"}}) {
    std::string error;
    EXPECT_FALSE(writeProfileString(path, b.section, b.key, b.value, &error))
        << testing::PrintToString(b.section + "|" + b.key + "|" + b.value);
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(readFile(path), before);
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"Config.ini"});
}

}  // namespace
}  // namespace dnt
