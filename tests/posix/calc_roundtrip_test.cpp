// Round trips through a real spreadsheet: LibreOffice Calc (headless, run by
// tests/calc/calc_roundtrip.py) opens what dnt export wrote, saves it, with or
// without an edit, and dnt import reads it back. With no edit nothing
// changes, for a workbook and for a CSV exported with --text-quoted and read
// with "Format quoted field as text"; a scripted edit (a column times 1.1, a
// Chinese name changed) changes exactly those cells, to what the fields'
// rules give. Needs soffice and Python's uno module (scripts/deps.sh installs
// libreoffice-calc-nogui and python3-uno).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/run_program.h"

namespace dnt {
namespace {

using dnt_test::readFile;
using dnt_test::TempDir;

const std::string kName = "\xC3\xFB\xB3\xC6";                    // 名称
const std::string kWand = "\xBA\xAE\xB1\xF9\xB7\xA8\xD5\xC8";    // 寒冰法杖
const std::string kFlame = "\xC1\xD2\xD1\xE6\xB7\xA8\xD5\xC8";   // 烈焰法杖
const std::string kGbkOnly = "\x86\xB4\xE6\x52";                 // 喆鍾: GBK, not GB2312
const std::string kEuro = "\x80";                                // € (GBK's 0x80)
const std::string kNumerals = "\xA9\x96\xD2\xBB\xB6\xFE\xC8\xFD";  // 〇一二三

// Every kind of text a spreadsheet likes to rewrite, extreme numbers, and a
// price column to scale. Record 1 holds the name the edit changes.
std::string calcTable() {
  const std::vector<std::string> texts = {
      kWand, kGbkOnly + kEuro, kNumerals, "00123", "1e5", "1,234.5", " 42", "12345678901234567890", "-0",
      "3-4", "2024-01-02", "1/2", "=1+1", "=SUM(A1:A2)", "+1", "TRUE", "false", "a\nb", "a\r\nb", "a\rb",
      " pad ", "\ttab", "x;y,z\t\"q\"", "", "0x1F", "1.50", "#N/A"};
  const float singles[] = {0.1f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, 1234567.0f, -0.0f, 0.000012345678f,
                           std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), 2.5f};
  const int32_t ints[] = {INT32_MIN, INT32_MAX, 0, -1, 7};
  const int32_t prices[] = {10, 100, 12345, -50, 7, 0, 3};
  TableBuilder b;
  const int32_t R = static_cast<int32_t>(texts.size());
  b.header(4, R).field(kName, 1).field("Rate", 5).field("Level", 3).field("Price", 3);
  for (int32_t r = 0; r < R; ++r) {
    b.i32(1000 + r).text(texts[static_cast<size_t>(r)]);
    b.f32(singles[static_cast<size_t>(r) % std::size(singles)]);
    b.i32(ints[static_cast<size_t>(r) % std::size(ints)]);
    b.i32(prices[static_cast<size_t>(r) % std::size(prices)]);
  }
  return b.endMarker().take();
}

struct ToolResult {
  int status;
  std::string out, err;
};
ToolResult dnt(const std::vector<std::string>& args, const std::string& folder) {
  const dnt_test::ProgramRun r = dnt_test::runProgram(DNT_TOOL_PATH, args, folder);
  return {r.status, r.out, r.err};
}

// The Calc filters and their options (see the platform notes).
const char kXlsx[] = "Calc MS Excel 2007 XML";
const char kCsv[] = "Text - txt - csv (StarCalc)";
const char kCsvRead[] = "9/44/59,34,76,1,,0,true,false";             // tab, comma, semicolon; quoted as text
const char kCsvWrite[] = "44,34,76,1,,0,false,true,true,false,false";  // as shown, as the dialog saves

struct Job {
  std::string name;       // file names: NAME.in.EXT, NAME.out.EXT
  std::string exportArgs; // after "export t.dnt FILE"
  bool csv;
  std::vector<std::string> edits;
};

class CalcRoundTrip : public ::testing::Test {
 protected:
  static bool calcMissing() {
    return !std::filesystem::exists("/usr/bin/soffice") && !std::filesystem::exists("/usr/lib/libreoffice/program/soffice");
  }
};

TEST_F(CalcRoundTrip, NothingChangesUnlessEditedAndEditsLandExactly) {
  ASSERT_FALSE(calcMissing()) << "LibreOffice Calc is missing: scripts/deps.sh installs libreoffice-calc-nogui";
  TempDir dir;
  dir.write("t.dnt", calcTable());
  // Record 1 (row 2 of the sheet) holds 寒冰法杖; Price is column 4.
  const std::vector<std::string> edit = {"scale 4 1.1", "set 1 1 烈焰法杖"};
  const std::vector<Job> jobs = {
      {"xlsx", "", false, {}},
      {"csv", "--text-quoted", true, {}},
      {"xlsx-edit", "", false, edit},
      {"csv-edit", "--text-quoted", true, edit},
  };
  std::string lines;
  for (const Job& j : jobs) {
    const std::string ext = j.csv ? ".csv" : ".xlsx";
    std::vector<std::string> args = {"export", "t.dnt", j.name + ".in" + ext};
    if (!j.exportArgs.empty()) args.push_back(j.exportArgs);
    const ToolResult ex = dnt(args, dir.path());
    ASSERT_EQ(ex.status, 0) << ex.err;
    lines += dir.path() + "/" + j.name + ".in" + ext + "\t" + (j.csv ? kCsv : kXlsx) + "\t" + (j.csv ? kCsvRead : "") +
             "\t" + dir.path() + "/" + j.name + ".out" + ext + "\t" + (j.csv ? kCsv : kXlsx) + "\t" +
             (j.csv ? kCsvWrite : "");
    for (const std::string& e : j.edits) lines += "\t" + e;
    lines += "\n";
  }
  dir.write("jobs.txt", lines);
  const dnt_test::ProgramRun calc = dnt_test::runProgram(
      "/usr/bin/python3", {DNT_SOURCE_DIR "/tests/calc/calc_roundtrip.py", dir.file("profile"), dir.file("jobs.txt")});
  ASSERT_EQ(calc.status, 0) << calc.out << calc.err;

  // The edit's cells: Price times 1.1, cut to whole numbers (10 -> 11, 100
  // -> 110, 12345 -> 13579, -50 -> -55, 7 -> 7, 0 -> 0, 3 -> 3), and the
  // name. Prices repeat every 7 records.
  const std::string table = calcTable();
  for (const Job& j : jobs) {
    SCOPED_TRACE(j.name);
    const std::string ext = j.csv ? ".csv" : ".xlsx";
    const ToolResult im = dnt({"import", "t.dnt", j.name + ".out" + ext, j.name + ".dnt"}, dir.path());
    ASSERT_EQ(im.status, 0) << im.err;
    std::printf("[ calc     ] %s: %s", j.name.c_str(), im.out.substr(0, im.out.find('\n') + 1).c_str());
    const ToolResult diff = dnt({"diff", "--csv", "t.dnt", j.name + ".dnt"}, dir.path());
    if (j.edits.empty()) {
      EXPECT_EQ(im.out.rfind("changed 0 cells in 0 records\n", 0), 0u) << im.out;
      EXPECT_EQ(diff.status, 0) << diff.out;
      continue;
    }
    std::string want = "change,row,_RowID,field,a,b\n";
    const int32_t records = 27;
    const char* const scaled[] = {"11", "110", "13579", "-55", "7", "0", "3"};
    const char* const before[] = {"10", "100", "12345", "-50", "7", "0", "3"};
    for (int32_t r = 1; r <= records; ++r) {
      const size_t p = static_cast<size_t>(r - 1) % 7;
      if (r == 1) want += "cell,1,1000,名称,寒冰法杖,烈焰法杖\n";
      if (std::string(scaled[p]) != before[p])
        want += "cell," + std::to_string(r) + "," + std::to_string(999 + r) + ",Price," + before[p] + "," + scaled[p] + "\n";
    }
    EXPECT_EQ(diff.out, want) << im.out;
    EXPECT_EQ(diff.status, 1);
    // 12345 x 1.1 = 13579.5: its fraction is cut, and said so.
    EXPECT_NE(im.out.find("个整数单元格舍去了小数部分"), std::string::npos) << im.out;
  }
  EXPECT_EQ(readFile(dir / "t.dnt"), table);
}

}  // namespace
}  // namespace dnt
