// The dnt tool's output is a contract for scripts: run the built binary.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/run_program.h"

namespace dnt {
namespace {

using dnt_test::TempDir;

using ToolRun = dnt_test::ProgramRun;

// Runs the built binary at DNT_TOOL_PATH with the given arguments and with env added to its
// environment. The result holds the exit status and both output streams.
ToolRun runTool(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  return dnt_test::runProgram(DNT_TOOL_PATH, args, "", env);
}

// info's first line is this text followed directly by the file's path.
const char kTitleUtf8[] = "Tarnel DNT 文件解析器 V1.0 【Tarnel出品】 - 当前正在编辑的文件为：";

TEST(DntTool, ShowAndInfoOfASmallTable) {
  TempDir dir;
  std::string path = dir.write("t.dnt", TableBuilder()
                                            .header(2, 2)
                                            .field("\xC3\xFB\xB3\xC6", 1)  // 名称
                                            .field("HP", 3)
                                            .i32(1).text("a\tb\\c").i32(-5)
                                            .i32(2).text(std::string("\x80\xFF\x01\x7F\xC1\xFA", 6)).i32(7)
                                            .endMarker()
                                            .take());
  // show prints one tab-separated line per row, with _RowID first. Inside texts, a tab becomes
  // backslash-t and a backslash is doubled, so a tab in a text cannot be mistaken for a column
  // break.
  ToolRun show = runTool({"show", path});
  EXPECT_EQ(show.status, 0);
  EXPECT_EQ(show.err, "");
  // 0x80 is the euro sign in GBK; 0xFF starts nothing; 0x01 and 0x7F are
  // control characters.
  EXPECT_EQ(show.out,
            "_RowID\t名称\tHP\n"
            "1\ta\\tb\\\\c\t-5\n"
            "2\t€\\xFF\\x01\\x7F龙\t7\n");

  // In info's output the field count includes _RowID, so two fields make 3, and the first field
  // sits in column 2. With --progress, info adds a line per record read: 1/2 at 50%, then 2/2 at
  // 100%.
  ToolRun info = runTool({"info", "--progress", path});
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.out, std::string(kTitleUtf8) + path +
                          "\n字段量：3\n数据量：2\n名称  列号：2\nHP  列号：3\n"
                          "正在初始化二维表\n读取中：1/2  50%\n读取完成：2/2  100%\n");
  // A path with no command is a usage error, status 2, even though the file itself loads.
  ToolRun plain = runTool({path, "--progress"});  // no command
  EXPECT_EQ(plain.status, 2);
  ToolRun after = runTool({"info", path, "--progress"}, {"LANG=C", "LC_ALL=C"});
  EXPECT_EQ(after.out, info.out) << "output must not depend on the locale or option order";
}

TEST(DntTool, EmptyTableIsOneLine) {
  TempDir dir;
  // Ten zero bytes load as a table with no fields and no records. show still prints the header
  // line, which then holds only _RowID.
  ToolRun r = runTool({"show", dir.write("e.dnt", std::string(10, '\0'))});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "_RowID\n");
}

TEST(DntTool, FailuresAndUsage) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"show", dir.write("bad.dnt", TableBuilder().header(40000, 0).take())}, 1},
      {{"show", dir.file("missing.dnt")}, 1},
      {{"info", dir.path()}, 1},
      {{"show"}, 2},
      {{"frobnicate", "x"}, 2},
      {{"show", "a", "b"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    ToolRun r = runTool(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.back(), '\n');
  }
  // The whole help goes to stdout with status 0.
  ToolRun help = runTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("dnt show FILE"), std::string::npos);
}

// The usage lines of --help: each command's block, from "usage: dnt NAME"
// to the next command's or the blank line before the notes.
std::vector<std::pair<std::string, std::string>> usageBlocks(const std::string& help) {
  std::vector<std::pair<std::string, std::string>> blocks;
  for (size_t at = 0; at < help.size();) {
    const size_t end = help.find('\n', at) + 1;
    const std::string line = help.substr(at, end - at);
    // The first empty line ends the usage part, so the notes after it belong to no block.
    if (line == "\n") break;
    // The name is the word after the 11 characters of "usage: dnt ", up to a space or newline, so
    // "usage: dnt show FILE\n" gives "show".
    if (line.rfind("usage: dnt ", 0) == 0) blocks.push_back({line.substr(11, line.find_first_of(" \n", 11) - 11), ""});
    // Lines before the first usage line are dropped. Later lines are added to the block of the
    // latest command.
    if (!blocks.empty()) blocks.back().second += line;
    at = end;
  }
  return blocks;
}

TEST(DntTool, HelpListsTheCommandsInTheOrderOfAUsersWork) {
  ToolRun help = runTool({"--help"});
  ASSERT_EQ(help.status, 0);
  std::vector<std::string> names;
  for (const auto& [name, block] : usageBlocks(help.out)) names.push_back(name);
  const std::vector<std::string> work = {"show", "info", "modify", "resave", "export", "import", "diff"};
  ASSERT_GE(names.size(), work.size()) << help.out;
  // Only the first seven names are compared, so help may list further commands after them.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + work.size()), work) << help.out;
  EXPECT_NE(help.out.find("\nExit status: "), std::string::npos);
}

TEST(DntTool, AUsageErrorShowsThatCommandsUsageAlone) {
  const std::string help = runTool({"--help"}).out;
  std::map<std::string, std::string> blocks;
  for (const auto& [name, block] : usageBlocks(help)) blocks[name] = block;
  const std::string seeHelp = "dnt --help lists every command, how texts are printed and the exit statuses.\n";
  struct Case {
    std::vector<std::string> args;
    const char* command;
  } cases[] = {
      {{"show"}, "show"},
      {{"show", "a", "b"}, "show"},
      {{"info", "--progress"}, "info"},
      {{"modify", "a"}, "modify"},
      {{"modify", "a", "b", "--field", "HP", "--op", "+"}, "modify"},  // no --condition
      {{"resave", "a"}, "resave"},
      {{"export", "a", "b", "--encoding", "latin1"}, "export"},
      {{"import", "a", "b"}, "import"},
      {{"diff", "a"}, "diff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // The command must have a block in help. Without it blocks[c.command] would be empty and the
    // comparison could not catch a missing usage.
    ASSERT_TRUE(blocks.count(c.command));
    ToolRun r = runTool(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(r.err.rfind("dnt: ", 0), 0u) << r.err;
    // The error is one "dnt: " message line, then that command's usage block, then the seeHelp
    // line.
    EXPECT_EQ(r.err.substr(r.err.find('\n') + 1), blocks[c.command] + seeHelp);
    // --help after a command: its usage alone, on stdout.
    ToolRun asked = runTool({c.command, "--help"});
    EXPECT_EQ(asked.status, 0);
    EXPECT_EQ(asked.out, blocks[c.command] + seeHelp);
  }
  // No command, or one that does not exist: the whole help.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"frobnicate", "x"}}) {
    ToolRun r = runTool(args);
    EXPECT_EQ(r.status, 2);
    // The line after the message is followed by the whole help, exactly as --help prints it.
    EXPECT_EQ(r.err.substr(r.err.find('\n') + 1), help);
  }
}

TEST(DntTool, TruncatedFileLoadsAndSaysWhere) {
  TempDir dir;
  // The header promises 2 records of one integer field. The last 3 bytes are cut away, yet show
  // still succeeds. stderr must say the file is truncated and give its cut length.
  std::string bytes = TableBuilder().header(1, 2).field("n", 3).i32(1).i32(5).i32(2).i32(6).take();
  ToolRun r = runTool({"show", dir.write("cut.dnt", bytes.substr(0, bytes.size() - 3))});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "_RowID\tn\n1\t5\n2\t6\n");
  EXPECT_NE(r.err.find("truncated"), std::string::npos);
  EXPECT_NE(r.err.find(std::to_string(bytes.size() - 3)), std::string::npos);
}

// No thread to spare (injected, as on a system whose process limit allows
// none): diff loads its two tables one after the other, with the same answer.
TEST(DntTool, NoThreadToSpareChangesNothingButTheSpeed) {
  TempDir dir;
  const std::string a = dir.write("a.dnt", TableBuilder().header(1, 1).field("n", 3).i32(1).i32(5).take());
  const std::string b = dir.write("b.dnt", TableBuilder().header(1, 1).field("n", 3).i32(1).i32(6).take());
  // diff's status 1 here means the tables differ, as the printed cell shows. The empty stderr
  // shows that having no thread to spare prints no warning.
  const ToolRun r = runTool({"diff", a, b}, {"DNT_INJECT_FAULT=thread"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "cell 1 \"n\": \"5\" -> \"6\"\ndifferent: 1 cell differs\n");
  EXPECT_EQ(r.err, "");
}

// No memory for a table (injected, the way the sanitizer build, which cannot
// run under an address-space limit, reaches this path): refused with a
// message and the status of trouble, never an abort.
TEST(DntTool, NoMemoryForATableRefusesIt) {
  TempDir dir;
  const std::string a = dir.write("a.dnt", TableBuilder().header(1, 1).field("n", 3).i32(1).i32(5).take());
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {{{"info", a}, 1}, {{"show", a}, 1}, {{"resave", a, dir.file("out.dnt")}, 1}, {{"diff", a, a}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const ToolRun r = runTool(c.args, {"DNT_INJECT_FAULT=image-allocation"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("内存不足：无法打开"), std::string::npos) << r.err;
  }
  // The refused resave leaves no output file behind.
  EXPECT_FALSE(dnt_test::exists(dir.file("out.dnt")));
}

}  // namespace
}  // namespace dnt
