// What differs on Windows: backslash paths and drives, names as UTF-16 (so
// Chinese names pass), paths beyond 260 characters, device names that are no
// files, a case-blind file system, Config.ini folders written in GBK, and the
// tool's command line and output bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/file_search.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "sheet/recording_display.h"
#include "app/load_texts.h"
#include "table/load.h"
#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/run_program.h"
#include "tests/support/search_list.h"

namespace dnt {
namespace {

using dnt_test::fsPath;
using dnt_test::readFile;
using dnt_test::TempDir;
using dnt_test::touch;
using dnt_test::writeFile;

const std::string kChineseFolder = "\xE8\xA1\xA8\xE6\xA0\xBC";         // 表格
const std::string kChineseName = "\xE9\x81\x93\xE5\x85\xB7.dnt";       // 道具.dnt

std::string smallTable() {
  return TableBuilder().header(1, 1).field("\xC3\xFB", 1).i32(7).text("\xC1\xFA").endMarker().take();
}

LoadResult load(const std::string& path) {
  TableDocument doc;
  return loadTable(path, doc);
}

// A folder path of more than 260 characters below dir, made on disk.
std::string longFolder(const TempDir& dir) {
  std::string path = dir.path();
  while (path.size() < 300) {
    path += "\\" + std::string(40, 'd') + kChineseFolder;
    std::filesystem::create_directory(fsPath(path));
  }
  return path;
}

TEST(WindowsPaths, BackslashesDrivesAndSlashes) {
  struct Case {
    std::string path, name, stem;
  };
  const Case cases[] = {
      {"C:\\DNT\\itemtable.dnt", "itemtable.dnt", "itemtable"},
      {"C:\\x\\skilltable.dnt", "skilltable.dnt", "skilltable"},
      {"C:/x/a.b.dnt", "a.b.dnt", "a.b"},
      {"D:skill.dnt", "skill.dnt", "skill"},
      {"\\\\server\\share\\t.dnt", "t.dnt", "t"},
      {"C:\\x\\folder\\", "", ""},
      {"C:\\x\\a.dnt\r\nC:\\y\\b.dnt\r\n", "b.dnt\r\n", "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileNamePart(c.path), c.name) << c.path;
    EXPECT_EQ(fileNameWithoutExtension(c.path), c.stem) << c.path;
  }
  EXPECT_EQ(kPathSeparator, '\\');
}

TEST(WindowsPaths, ConfigFoldersInGbkAreReadAsGbk) {
  EXPECT_EQ(pathFromConfigText("D:\\\xB1\xED\xB8\xF1\\"), "D:\\" + kChineseFolder + "\\");  // GBK 表格
  EXPECT_EQ(pathFromConfigText("D:\\" + kChineseFolder + "\\"), "D:\\" + kChineseFolder + "\\");
  EXPECT_EQ(pathFromConfigText(""), "");

  // End to end: the folder as an old program of this kind wrote it, in GBK.
  TempDir dir;
  const std::string folder = dir / kChineseFolder;
  ASSERT_TRUE(std::filesystem::create_directory(fsPath(folder)));
  touch(folder + "\\" + kChineseName);
  std::string gbkFolder;
  ASSERT_TRUE(utf8ToGbk(folder, gbkFolder));
  writeFile(dir / "Config.ini", "[DNT\xCE\xC4\xBC\xFE\xC2\xB7\xBE\xB6]\r\n\xC2\xB7\xBE\xB6=" + gbkFolder + "\r\n");
  std::string read = pathFromConfigText(readProfileString(dir / "Config.ini", "DNT\xCE\xC4\xBC\xFE\xC2\xB7\xBE\xB6",
                                                          "\xC2\xB7\xBE\xB6", ""));
  EXPECT_EQ(read, folder);
  EXPECT_EQ(dnt_test::search(read, programSearchOptions()), std::vector<std::string>{kChineseName});
}

// A name's length limit on Windows: 255 UTF-16 units, whatever the bytes
// of the UTF-8 name; a character beyond U+FFFF takes two and is never split.
TEST(WindowsPaths, StemThatFitsCountsUtf16Units) {
  const std::string dragon = "\xE9\xBE\x99";     // 龙: 3 bytes, 1 unit
  const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600: 4 bytes, 2 units
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // _temp_2016年4月2日.dnt: 19 units
  const std::string suffix = "_temp_2016\xE5\xB9\xB4" "4\xE6\x9C\x88" "2\xE6\x97\xA5.dnt";
  struct Case {
    std::string stem, suffix, want;
  } cases[] = {
      {"skilltable", "_temp_x.dnt", "skilltable"},
      {std::string(245, 'a'), "1234567890", std::string(245, 'a')},  // exactly 255
      {std::string(246, 'a'), "1234567890", std::string(245, 'a')},
      {times(dragon, 255), "", times(dragon, 255)},                  // 765 bytes, 255 units
      {times(dragon, 256), "", times(dragon, 255)},
      {std::string(250, 'a'), suffix, std::string(236, 'a')},
      {times(dragon, 250), suffix, times(dragon, 236)},
      {"a" + times(smile, 130), "x", "a" + times(smile, 126)},    // 254 would split a pair
      {"ab" + times(smile, 130), "x", "ab" + times(smile, 126)},  // 254 ends a character
      {"abc", std::string(255, 's'), ""},
      {"abc", times(dragon, 300), ""},
  };
  for (const Case& c : cases) {
    const std::string_view got = stemThatFits(c.stem, c.suffix);
    EXPECT_EQ(got, c.want) << c.stem.size() << " + " << c.suffix.size();
    EXPECT_EQ(got.data(), c.stem.data()) << "a prefix of the stem itself";
  }
}

TEST(WindowsFileSearch, NormalisesWithBackslashesAndMatchesLongNamesOnly) {
  TempDir dir;
  for (const std::string& f : {std::string("itemtable.dnt"), std::string("UPPER.DNT"), std::string("a.dntx"),
                               std::string("b.dnt.bak"), std::string("notes.txt"), kChineseName})
    touch(dir / f);
  std::filesystem::create_directory(fsPath(dir / "folder.dnt"));
  // The system's own "*.dnt" would also match "a.dntx" through its short name.
  EXPECT_EQ(dnt_test::search(dir.path(), programSearchOptions()),
            (std::vector<std::string>{"UPPER.DNT", "itemtable.dnt", kChineseName}));

  struct Case {
    std::string given, normalised;
  };
  for (const Case& c : {Case{dir.path(), dir.path() + "\\"}, Case{dir.path() + "\\", dir.path() + "\\"},
                        Case{dir.path() + "/", dir.path() + "/"}}) {
    std::string folder = c.given;
    dnt_test::VectorList list;
    SearchOptions opts = programSearchOptions();
    opts.fullPaths = true;
    fileSearch(folder, list, opts, {});
    EXPECT_EQ(folder, c.normalised);
    EXPECT_EQ(list.sorted().front(), c.normalised + "UPPER.DNT");
  }
  // An empty folder is the root of the current drive; a drive root stays.
  std::string empty, drive = dir.path().substr(0, 3);
  dnt_test::VectorList ignored;
  fileSearch(empty, ignored, dnt_test::withPattern("no-such-name-*.dnt"), {});
  fileSearch(drive, ignored, dnt_test::withPattern("no-such-name-*.dnt"), {});
  EXPECT_EQ(empty, "\\");
  EXPECT_EQ(drive, dir.path().substr(0, 3));
  EXPECT_EQ(drive.substr(1), ":\\");
}

TEST(WindowsFileSearch, FoldersBeyondTheOldPathLimit) {
  TempDir dir;
  const std::string folder = longFolder(dir);
  ASSERT_GT(folder.size(), 260u);
  writeFile(folder + "\\" + kChineseName, smallTable());
  SearchOptions opts = programSearchOptions();
  opts.fullPaths = true;
  EXPECT_EQ(dnt_test::search(folder, opts), std::vector<std::string>{folder + "\\" + kChineseName});
  EXPECT_EQ(load(folder + "\\" + kChineseName).status, LoadResult::Status::Loaded);

  AtomicFile f(folder + "\\saved.dnt");
  f.write(smallTable());
  ASSERT_TRUE(f.commit()) << f.error();
  EXPECT_EQ(readFile(folder + "\\saved.dnt"), smallTable());
}

TEST(WindowsLoader, RefusesDevicesFoldersAndMissingFiles) {
  TempDir dir;
  struct Case {
    std::string path, reasonStart;
  };
  const Case cases[] = {
      {dir / "NUL.dnt", "这不是普通文件"},
      // The console opens only where one is attached: refused either way.
      {dir / "CON.dnt", ""},
      {"NUL", "这不是普通文件"},
      // Whatever the case and extension; a name that only begins like a
      // device's is a file.
      {dir / "nul.DNT", "这不是普通文件"},
      {dir / "console.dnt", "无法打开文件："},
      {dir.path(), "这是一个文件夹"},
      {dir / "missing.dnt", "无法打开文件："},
  };
  for (const Case& c : cases) {
    const LoadResult r = load(c.path);  // must return at once: nothing is read from a device
    EXPECT_EQ(r.status, LoadResult::Status::Refused) << c.path;
    const std::string reason = loadRefusalText(r);
    EXPECT_EQ(reason.substr(0, c.reasonStart.size()), c.reasonStart) << c.path << ": " << reason;
  }
}

TEST(WindowsFiles, ChineseNamesAndTheSameFileByOtherSpellings) {
  TempDir dir;
  const std::string folder = dir / kChineseFolder;
  ASSERT_TRUE(std::filesystem::create_directory(fsPath(folder)));
  const std::string path = folder + "\\" + kChineseName;
  AtomicFile f(path);
  f.write(smallTable());
  ASSERT_TRUE(f.commit()) << f.error();
  EXPECT_EQ(dnt_test::entriesOf(folder), std::vector<std::string>{kChineseName});
  EXPECT_EQ(load(path).status, LoadResult::Status::Loaded);

  touch(folder + "\\other.dnt");
  std::filesystem::create_hard_link(fsPath(path), fsPath(folder + "\\hard.dnt"));
  EXPECT_TRUE(namesSameFile(path, folder + "\\HARD.DNT"));
  EXPECT_TRUE(namesSameFile(path, folder + "/../" + kChineseFolder + "/" + kChineseName));
  EXPECT_FALSE(namesSameFile(path, folder + "\\other.dnt"));
  EXPECT_FALSE(namesSameFile(path, folder + "\\missing.dnt"));
}

// The kind of a failure decides what the save button offers: another folder
// for a folder that is gone or a name too long, "try again" otherwise.
TEST(WindowsFiles, AtomicFileFailuresSayWhyAndLeaveNothing) {
  TempDir dir;
  ASSERT_TRUE(std::filesystem::create_directory(fsPath(dir / "sub")));
  struct Case {
    std::string path;
    FileError kind;
  } cases[] = {
      {dir / "no-such-folder\\out.dnt", FileError::FolderGone},
      {dir / std::string(256, 'x'), FileError::NameTooLong},  // the temporary name fits: the rename fails
      {dir / (std::string(300, 'n') + "\\out.dnt"), FileError::NameTooLong},
      {dir / "sub", FileError::Other},  // a folder under the final name is no unwritable folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(dir.path().size()).substr(0, 40));
    AtomicFile f(c.path);
    f.write("table");
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(f.errorKind(), c.kind) << f.error();
    EXPECT_NE(f.error().find(" for '" + c.path + "': "), std::string::npos) << f.error();
    EXPECT_EQ(dnt_test::entriesOf(dir.path()), std::vector<std::string>{"sub"});
    EXPECT_TRUE(dnt_test::entriesOf(dir / "sub").empty());
  }
}

TEST(WindowsSystem, ProgramDirectoryHoldsTheTests) {
  const std::string dir = programDirectory();
  ASSERT_GE(dir.size(), 2u);
  EXPECT_EQ(dir[1], ':');
  EXPECT_NE(dir.back(), '\\');
  EXPECT_TRUE(std::filesystem::exists(fsPath(dir + "\\core_tests.exe"))) << dir;
}

TEST(WindowsTool, ChinesePathsInAndTheLinuxBytesOut) {
  TempDir dir;
  const std::string folder = dir / kChineseFolder;
  ASSERT_TRUE(std::filesystem::create_directory(fsPath(folder)));
  writeFile(folder + "\\" + kChineseName, smallTable());
  const dnt_test::ProgramRun show = dnt_test::runProgram(DNT_TOOL_PATH, {"show", kChineseFolder + "\\" + kChineseName},
                                                          dir.path());
  EXPECT_EQ(show.status, 0) << show.err;
  EXPECT_EQ(show.out, "_RowID\t\xE5\x90\x8D\n7\t\xE9\xBE\x99\n");  // 名, 龙: "\n" only
  const dnt_test::ProgramRun info = dnt_test::runProgram(DNT_TOOL_PATH, {"info", kChineseFolder + "\\" + kChineseName},
                                                          dir.path());
  EXPECT_NE(info.out.find(kChineseFolder + "\\" + kChineseName + "\n"), std::string::npos) << info.out;
  const dnt_test::ProgramRun resave = dnt_test::runProgram(
      DNT_TOOL_PATH, {"resave", kChineseFolder + "\\" + kChineseName, kChineseFolder + "\\" + "\xE6\x96\xB0.dnt"},
      dir.path());
  EXPECT_EQ(resave.status, 0) << resave.err;
  EXPECT_EQ(readFile(folder + "\\\xE6\x96\xB0.dnt"), smallTable());
}

}  // namespace
}  // namespace dnt
