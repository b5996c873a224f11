// dnt export / import / diff run as a script runs them: the round trip
// through a CSV gives back what dnt resave writes, to the byte; a
// spreadsheet's edits land where they should; refusals, usage and exit
// codes; diff's two output forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tablefile/table_builder.h"
#include "tests/platform_test_support.h"
#include "tests/support/tool_run.h"
#include "tests/support/zip_fixture.h"

namespace dnt {
namespace {

using dnt::testing::runTool;
using dnt::testing::ToolRun;
using dnt_test::entriesOf;
using dnt_test::readFile;
using dnt_test::TempDir;

// A text of GBK bytes placed in the second field of the record with id 10 in oddTable; the CSV
// round trip must carry it in both encodings.
const std::string kDragonValley = "\xC1\xFA\xD6\xAE\xB9\xC8";  // 龙之谷

// Everything a decimal round trip could lose: singles that show fewer digits
// than they hold, -0, a tiny negative shown as "-0", a NaN with a payload,
// infinities, a text cut at a zero byte, texts that need quoting, field names
// that need it, two fields of one name, a field of an unknown code, ids out
// of order, a leading word and trailing bytes the saver drops. Every text is
// GBK, so UTF-8 carries it too.
std::string oddTable() {
  // header takes the field count 7 and the record count 4, as every other table here also does.
  // Each record is its id followed by one cell per field in declaration order. The seven fields
  // give seven cells after each of the ids 30, 10, 20 and -5, which are out of order. raw() stands
  // where an end marker would go.
  return TableBuilder()
      .header(7, 4, 0xCAFEBABE)
      .field("\xC3\xFB,\xB3\xC6", 1).field("say \"hi\"", 5).field("d", 3).field("d", 3).field("u", 200)
      .field("t2", 1).field("r", 4)
      .i32(30).text(std::string("a\0b", 3)).f32(1234567.0f).i32(INT32_MIN).i32(0).text("x,\"y\"\r\nz").f32Bits(0x80000000)
      .i32(10).text(kDragonValley).f32(-1e-9f).i32(INT32_MAX).i32(-1).text(" lead").f32Bits(0x7FC00001)
      .i32(20).text("").f32Bits(0xFF800000).i32(7).i32(8).text("tab\t").f32(3.4028235e38f)
      .i32(-5).text("\xA3\xB1\xA3\xB2").f32(0.000012345678f).i32(1).i32(2).text("=1+1").f32(0.1f)
      .raw("trailing bytes, no end marker")
      .take();
}

// Texts that are not GBK (a byte that starts nothing, a lead byte cut
// short): only the GBK encoding carries them.
std::string notGbkTable() {
  // Unlike oddTable, this table is otherwise well formed and ends with endMarker, so only its
  // texts set it apart. The export tests expect UTF-8 and workbook exports of it to be refused.
  return TableBuilder().header(2, 2).field("t", 1).field("n", 3)
      .i32(1).text("\xFF\x80z").i32(1)
      .i32(2).text("end\xC1").i32(2)
      .endMarker().take();
}

// The header promises three records, but the bytes stop inside the third record's text.
std::string truncatedTable() {
  std::string b = TableBuilder().header(2, 3).field("t", 1).field("n", 3)
                      .i32(1).text("one").i32(10).i32(2).text("two").i32(20).i32(3).text("three").i32(30).take();
  // find gives the offset where "three" starts, and the substring keeps two bytes past it, so only
  // "th" survives. The third record's number and any end marker are lost.
  return b.substr(0, b.find("three") + 2);
}

std::string repeatedIdsTable() {
  // Three records all claim id 4. Their singles are 1.5, a bit pattern that diff prints as "nan",
  // and -0.0, so no id can pick out one record and the tools fall back to matching by position.
  return TableBuilder().header(1, 3).field("n", 5).i32(4).f32(1.5f).i32(4).f32Bits(0x7FC00003).i32(4).f32(-0.0f).endMarker().take();
}

// For each table and each encoding, exporting to CSV and importing into the same table must report
// no change and write exactly what resave writes, while the input stays as it was.
TEST(ExchangeTool, ExportThenImportGivesWhatResaveWrites) {
  struct Case {
    const char* what;
    std::string table;
    bool utf8;  // whether the UTF-8 encoding carries it
    // A line printed before the summary; it is empty unless the table's ids force matching by
    // position.
    const char* matching = "";
  } cases[] = {
      {"odd values", oddTable(), true},
      {"texts that are not GBK", notGbkTable(), false},
      {"a truncated file", truncatedTable(), true},
      {"repeated ids", repeatedIdsTable(), true, "records matched by position: the table's _RowID values are not unique (4 is held by more than one record)\n"},
      {"no fields, no records", TableBuilder().header(0, 0).take(), true},
  };
  for (const Case& c : cases) {
    for (const char* enc : {"utf-8", "gbk"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + enc);
      TempDir dir;
      const std::string in = dir.write("in.dnt", c.table);
      // resave's output is the reference rather than the input, because the saver drops the
      // leading word and trailing bytes; a lossless round trip must match it byte for byte.
      ASSERT_EQ(runTool("resave in.dnt resaved.dnt", dir.path()).status, 0);
      ToolRun ex = runTool(std::string("export in.dnt t.csv --encoding ") + enc, dir.path());
      // A table UTF-8 cannot carry must fail with status 1. The message must name the gbk option,
      // and no partial CSV may be left behind.
      if (!c.utf8 && std::string(enc) == "utf-8") {
        EXPECT_EQ(ex.status, 1);
        EXPECT_NE(ex.err.find("--encoding gbk"), std::string::npos) << ex.err;
        EXPECT_FALSE(dnt_test::exists(dir / "t.csv"));
        continue;
      }
      ASSERT_EQ(ex.status, 0) << ex.err;
      // A successful export prints nothing on standard output.
      EXPECT_EQ(ex.out, "");
      // Here --encoding comes before the positional arguments, while the export above puts it
      // after them, so both placements must be accepted.
      ToolRun im = runTool(std::string("import --encoding ") + enc + " in.dnt t.csv out.dnt", dir.path());
      ASSERT_EQ(im.status, 0) << im.err;
      // Zero changed cells, together with the byte comparison below, shows that no value,
      // including the NaN and -0 cells, was altered by its trip through decimal text.
      EXPECT_EQ(im.out, std::string(c.matching) + "changed 0 cells in 0 records\n");
      EXPECT_EQ(readFile(dir / "out.dnt"), readFile(dir / "resaved.dnt"));
      // Import writes only to its output path and never to the table it reads.
      EXPECT_EQ(readFile(in), c.table);
    }
  }
}

TEST(ExchangeTool, ASpreadsheetsEditsLandInTheirCells) {
  TempDir dir;
  dir.write("in.dnt", TableBuilder().header(3, 3).field("name", 1).field("hp", 3).field("rate", 5)
                          .i32(1).text("a").i32(10).f32(0.5f)
                          .i32(2).text("b").i32(20).f32(0.000012345678f)
                          .i32(3).text("c").i32(30).f32(2.5f)
                          .endMarker().take());
  // As a spreadsheet saves it: no mark, LF, numbers rewritten, record 2
  // left out, record 3 before 1, one value and one text changed.
  dir.write("edit.csv", "_RowID,name,hp,rate\n3,c,30,2.50\n1,\"a, renamed\",10.0,5E-01\n");
  // With no --encoding, import detects UTF-8 itself and reports it on the second output line.
  ToolRun r = runTool("import in.dnt edit.csv out.dnt", dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the name of record 1 counts as a change. 10.0, 2.50 and 5E-01 are the same numbers as 10,
  // 2.5 and 0.5, and the missing record 2 is reported but kept, since --delete is absent.
  EXPECT_EQ(r.out,
            "changed 1 cell in 1 record\n"
            "CSV 的编码：UTF-8（自动识别）\n"
            "字段“name”：改动 1 个单元格\n"
            "文件中缺少 1 条记录：未删除（_RowID 2）\n");
  // Records are written in the table's order, not the CSV's, and record 2 keeps its values,
  // including its small single, to the bit.
  EXPECT_EQ(readFile(dir / "out.dnt"), TableBuilder().header(3, 3).field("name", 1).field("hp", 3).field("rate", 5)
                                           .i32(1).text("a, renamed").i32(10).f32(0.5f)
                                           .i32(2).text("b").i32(20).f32(0.000012345678f)
                                           .i32(3).text("c").i32(30).f32(2.5f)
                                           .endMarker().take());

  // A GBK file with CRLF lines changes all three fields of record 2. The name changes, 20 becomes
  // -20, and 0.000012345678 becomes 1.
  dir.write("gbk.csv", "_RowID,name,hp,rate\r\n2,\xC1\xFA,-20,1\r\n");
  // An upper-case encoding name is accepted. Because the encoding was given rather than detected,
  // no encoding line is printed.
  r = runTool("import in.dnt gbk.csv out.dnt --encoding GBK", dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  // Records 1 and 3 are absent from this file, so both are listed as kept, in id order.
  EXPECT_EQ(r.out,
            "changed 3 cells in 1 record\n"
            "字段“name”：改动 1 个单元格\n"
            "字段“hp”：改动 1 个单元格\n"
            "字段“rate”：改动 1 个单元格\n"
            "文件中缺少 2 条记录：未删除（_RowID 1、3）\n");
  // show prints tab-separated rows. The GBK name is shown in UTF-8, and the single written as 1
  // shows as 1.
  ToolRun show = runTool("show out.dnt", dir.path());
  EXPECT_EQ(show.out, "_RowID\tname\thp\trate\n1\ta\t10\t0.5\n2\t龙\t-20\t1\n3\tc\t30\t2.5\n");
}

// This is the same round trip as the CSV test, but through a workbook, whose format is taken from
// the .xlsx extension.
TEST(ExchangeTool, AWorkbookRoundTripGivesWhatResaveWrites) {
  struct Case {
    const char* what;
    std::string table;
    bool fits;  // whether a workbook carries it
  } cases[] = {
      {"odd values", oddTable(), true},
      {"texts that are not GBK", notGbkTable(), false},
      {"a truncated file", truncatedTable(), true},
      {"repeated ids", repeatedIdsTable(), true},
      {"no fields, no records", TableBuilder().header(0, 0).take(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("in.dnt", c.table);
    ASSERT_EQ(runTool("resave in.dnt resaved.dnt", dir.path()).status, 0);
    ToolRun ex = runTool("export in.dnt t.xlsx", dir.path());
    // The refusal must also name the exact options that do carry such texts.
    if (!c.fits) {
      EXPECT_EQ(ex.status, 1);
      EXPECT_NE(ex.err.find("--format csv --encoding gbk"), std::string::npos) << ex.err;
      EXPECT_FALSE(dnt_test::exists(dir / "t.xlsx"));
      continue;
    }
    ASSERT_EQ(ex.status, 0) << ex.err;
    ToolRun im = runTool("import in.dnt t.xlsx out.dnt", dir.path());
    ASSERT_EQ(im.status, 0) << im.err;
    // This is a search rather than an equality check, because the workbook import may print
    // further lines, such as the position-matching notice for repeated ids.
    EXPECT_NE(im.out.find("changed 0 cells in 0 records\n"), std::string::npos) << im.out;
    EXPECT_EQ(readFile(dir / "out.dnt"), readFile(dir / "resaved.dnt"));
    // --format chooses whatever the names say.
    ASSERT_EQ(runTool("export in.dnt t.bin --format xlsx", dir.path()).status, 0);
    // Identical bytes show that the workbook's contents do not depend on its file name.
    EXPECT_EQ(readFile(dir / "t.bin"), readFile(dir / "t.xlsx"));
    // Reading back also follows --format rather than the .bin extension.
    EXPECT_EQ(runTool("import in.dnt t.bin out2.dnt --format xlsx", dir.path()).status, 0);
  }
}

// Cells that look like a spreadsheet's own rewriting are held back unless --accept-rewrites is
// given. A dry run reports without writing a file.
TEST(ExchangeTool, HeldBackCellsGoInWhenAskedAndADryRunWritesNothing) {
  TempDir dir;
  dir.write("in.dnt", TableBuilder().header(2, 2).field("code", 1).field("n", 3)
                          .i32(1).text("00123").i32(5)
                          .i32(2).text("b").i32(6)
                          .endMarker().take());
  // A spreadsheet has turned the text 00123 into 123 and written 5.5 for the integer 5. Record 2's
  // code changes from b to c.
  dir.write("edit.csv", "_RowID,code,n\n1,123,5.5\n2,c,6\n");
  // No output path is given; only --dry-run allows that, as the usage cases below show.
  ToolRun dry = runTool("import in.dnt edit.csv --dry-run", dir.path());
  ASSERT_EQ(dry.status, 0) << dry.err;
  // Only record 2's code counts as changed. 00123 → 123 is held as the same number written another
  // way. 5.5 in an integer field is cut to 5, which equals the old value, so n has zero changes
  // but one truncation note.
  EXPECT_EQ(dry.out,
            "would change 1 cell in 1 record (dry run: nothing written)\n"
            "CSV 的编码：UTF-8（自动识别）\n"
            "字段“code”：改动 1 个单元格，保留 1 个电子表格改写的单元格\n"
            "字段“n”：改动 0 个单元格，1 个整数舍去了小数部分\n"
            "保留了 1 个看来是电子表格自行改写的单元格，没有导入（加上 --accept-rewrites 可导入它们）：\n"
            "  第 1 条记录（_RowID 1）的字段“code”：“00123” → “123”（同一个数换了写法）\n"
            "1 个整数单元格舍去了小数部分\n");
  EXPECT_FALSE(dnt_test::exists(dir / "out.dnt"));
  // Without --accept-rewrites, the held cell keeps 00123 in the written table.
  ToolRun held = runTool("import in.dnt edit.csv out.dnt", dir.path());
  ASSERT_EQ(held.status, 0) << held.err;
  EXPECT_EQ(runTool("show out.dnt", dir.path()).out, "_RowID\tcode\tn\n1\t00123\t5\n2\tc\t6\n");
  // With --accept-rewrites, the held cell goes in as well, so two cells in two records change.
  ToolRun all = runTool("import in.dnt edit.csv out2.dnt --accept-rewrites", dir.path());
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out.substr(0, all.out.find('\n')), "changed 2 cells in 2 records");
  EXPECT_EQ(runTool("show out2.dnt", dir.path()).out, "_RowID\tcode\tn\n1\t123\t5\n2\tc\t6\n");
  // Each of these is a usage error with status 2. They are: an encoding or quoting option with a
  // workbook, a format import does not know, import with no output path, and an option import does
  // not take.
  for (const char* usage : {"export in.dnt t.xlsx --encoding gbk", "export in.dnt t.xlsx --text-quoted",
                            "export in.dnt t.csv --format ods", "import in.dnt edit.csv", "import in.dnt t.xlsx o.dnt --force-encoding"})
    EXPECT_EQ(runTool(usage, dir.path()).status, 2) << usage;
}

// b is a with records 2 and 4 gone, 3 changed and 7 and 5 new: importing
// b's export into a with both record options gives b, and diff sees just
// those records and that cell.
TEST(ExchangeTool, AddAndDeleteRecordsFromACsvOrAWorkbook) {
  TempDir dir;
  const std::string a = TableBuilder().header(2, 4).field("name", 1).field("hp", 3)
                            .i32(1).text("a").i32(10).i32(2).text("b").i32(20)
                            .i32(3).text("c").i32(30).i32(4).text("d").i32(40)
                            .endMarker().take();
  // The new ids 7 and 5 come in that order, not sorted, so the byte comparison below also checks
  // that added records keep the file's order.
  const std::string b = TableBuilder().header(2, 4).field("name", 1).field("hp", 3)
                            .i32(1).text("a").i32(10).i32(3).text("c").i32(33)
                            .i32(7).text("g").i32(70).i32(5).text("\xC1\xFA").i32(0)
                            .endMarker().take();
  dir.write("a.dnt", a);
  dir.write("b.dnt", b);
  ASSERT_EQ(runTool("export b.dnt b.csv", dir.path()).status, 0);
  ASSERT_EQ(runTool("export b.dnt b.xlsx", dir.path()).status, 0);
  for (const char* in : {"b.csv", "b.xlsx"}) {
    SCOPED_TRACE(in);
    const bool csv = std::string(in) == "b.csv";
    ToolRun r = runTool(std::string("import a.dnt ") + in + " out.dnt --add --delete", dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // The encoding line appears only for the CSV; a workbook has no text encoding to detect.
    EXPECT_EQ(r.out, std::string("changed 1 cell in 1 record, added 2 records, deleted 2 records\n") +
                         (csv ? "CSV 的编码：UTF-8（自动识别）\n" : "") +
                         "字段“hp”：改动 1 个单元格\n"
                         "新增文件中的 2 条新记录（_RowID 7、5）\n"
                         "删除文件中缺少的 2 条记录（_RowID 2、4）\n");
    // With both options, the result equals b to the byte: added records go at the end in file
    // order, and deleted ones leave no gap.
    EXPECT_EQ(readFile(dir / "out.dnt"), b);
    EXPECT_EQ(readFile(dir / "a.dnt"), a);
    // diff exits 1 for tables that differ. It lists added records, then removed records, then
    // changed cells.
    r = runTool("diff a.dnt out.dnt", dir.path());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out,
              "record added: 7\n"
              "record added: 5\n"
              "record removed: 2\n"
              "record removed: 4\n"
              "cell 3 \"hp\": \"30\" -> \"33\"\n"
              "different: 2 records added, 2 records removed, 1 cell differs\n");
  }

  // The order of options does not matter, and the dry-run summary uses would change, add and
  // delete.
  ToolRun dry = runTool("import a.dnt b.csv --dry-run --delete --add", dir.path());
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out.substr(0, dry.out.find('\n')),
            "would change 1 cell in 1 record, add 2 records, delete 2 records (dry run: nothing written)");
  // --add alone appends 7 and 5 but keeps 2 and 4, reporting them as not deleted.
  ToolRun added = runTool("import a.dnt b.csv added.dnt --add", dir.path());
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out.substr(0, added.out.find('\n')), "changed 1 cell in 1 record, added 2 records");
  EXPECT_NE(added.out.find("文件中缺少 2 条记录：未删除（_RowID 2、4）\n"), std::string::npos) << added.out;
  EXPECT_EQ(runTool("show added.dnt", dir.path()).out,
            "_RowID\tname\thp\n1\ta\t10\n2\tb\t20\n3\tc\t33\n4\td\t40\n7\tg\t70\n5\t龙\t0\n");
  // Without --add, an id a lacks refuses the import, naming the way out.
  for (const char* options : {"", " --delete"}) {
    SCOPED_TRACE(options);
    // With or without --delete, id 7 stops the import with status 1. The message names both record
    // options, and no output is written.
    ToolRun refused = runTool(std::string("import a.dnt b.csv no.dnt") + options, dir.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("“7”在表格里没有对应的记录"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--add"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--delete"), std::string::npos) << refused.err;
    EXPECT_FALSE(dnt_test::exists(dir / "no.dnt"));
  }
  // Ids a table repeats cannot say which records to add or delete.
  dir.write("rep.dnt", repeatedIdsTable());
  ASSERT_EQ(runTool("export rep.dnt rep.csv", dir.path()).status, 0);
  // rep.csv repeats id 4 just as the table does, so --delete cannot tell records apart, and the
  // import is refused.
  ToolRun rep = runTool("import rep.dnt rep.csv no.dnt --delete", dir.path());
  EXPECT_EQ(rep.status, 1);
  EXPECT_NE(rep.err.find("_RowID 不唯一（4 出现不止一次）"), std::string::npos) << rep.err;
  EXPECT_FALSE(dnt_test::exists(dir / "no.dnt"));
}

// A file of _RowID and some fields, in any order: the fields it lacks stay
// as they are (blank in a record added); a CSV and a workbook alike.
TEST(ExchangeTool, AFileOfSomeFieldsInAnyOrder) {
  TempDir dir;
  dir.write("in.dnt", TableBuilder().header(3, 3).field("name", 1).field("hp", 3).field("rate", 5)
                          .i32(1).text("a").i32(10).f32(0.5f)
                          .i32(2).text("b").i32(20).f32(1)
                          .i32(3).text("c").i32(30).f32(2.5f)
                          .endMarker().take());
  // A header cell left behind past the last name, empty but styled.
  dir.write("some.xlsx", dnt::testing::workbookWith(
                             "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>rate</t></is></c>"
                             "<c r=\"B1\" t=\"inlineStr\"><is><t>_RowID</t></is></c><c r=\"C1\" s=\"1\"/></row>"
                             "<row r=\"2\"><c r=\"A2\"><v>0.75</v></c><c r=\"B2\"><v>3</v></c></row>"));
  // The header of every show below, in the table's own field order whatever order the file uses.
  const std::string head = "_RowID\tname\thp\trate\n";
  struct Case {
    const char* file;
    std::string contents;  // empty: written above
    const char* options;
    const char* first;     // the first line printed
    std::string shown;     // dnt show of what was written
  } cases[] = {
      {"some.csv", "hp,_RowID\n25,2\n", "", "changed 1 cell in 1 record",
       head + "1\ta\t10\t0.5\n2\tb\t25\t1\n3\tc\t30\t2.5\n"},
      {"some.xlsx", "", "", "changed 1 cell in 1 record", head + "1\ta\t10\t0.5\n2\tb\t20\t1\n3\tc\t30\t0.75\n"},
      {"new.csv", "_RowID,name\n9,new\n1,A\n", " --add", "changed 1 cell in 1 record, added 1 record",
       head + "1\tA\t10\t0.5\n2\tb\t20\t1\n3\tc\t30\t2.5\n9\tnew\t0\t0\n"},
  };
  // Each case imports from the unchanged in.dnt, so edits do not accumulate. For example, some.csv
  // names hp before _RowID and changes only record 2's hp from 20 to 25, while the workbook's
  // empty styled cell past the last header is ignored. The added record 9 gets 0 for the hp and
  // rate it lacks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (!c.contents.empty()) dir.write(c.file, c.contents);
    ToolRun r = runTool(std::string("import in.dnt ") + c.file + " out.dnt" + c.options, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.first);
    EXPECT_EQ(runTool("show out.dnt", dir.path()).out, c.shown);
  }

  struct Refusal {
    const char* csv;
    std::vector<std::string> named;
  } refusals[] = {
      {"_RowID,hp,mana\n1,10,5\n", {"标题行第 3 列是“mana”，表格没有这个字段"}},
      {"_RowID,hp,hp\n1,10,10\n", {"标题行第 3 列的“hp”在第 2 列已经出现过"}},
      {"hp\n10\n", {"没有 _RowID"}},
      {"name,_RowID,hp\nx,1,10\ny,2,many\nz,3,more\n",
       {"第 3 行（_RowID 2）的第 3 个字段（“hp”）", "共有 2 个"}},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.csv);
    dir.write("bad.csv", c.csv);
    ToolRun r = runTool("import in.dnt bad.csv no.dnt", dir.path());
    EXPECT_EQ(r.status, 1);
    // Every named fragment must appear in the error message.
    for (const std::string& n : c.named) EXPECT_NE(r.err.find(n), std::string::npos) << n << " in " << r.err;
    EXPECT_FALSE(dnt_test::exists(dir / "no.dnt"));
  }
}

TEST(ExchangeTool, RefusalsWriteNothingAndUsageErrorsSayHow) {
  TempDir dir;
  const std::string table = TableBuilder().header(1, 1).field("n", 3).i32(1).i32(5).endMarker().take();
  dir.write("in.dnt", table);
  dir.write("ok.csv", "_RowID,n\r\n1,6\r\n");
  dir.write("bad.csv", "_RowID,n\r\n1,six\r\n");
  // Another name of the same file (a hard link: Windows as run here has no
  // symbolic links).
  std::filesystem::create_hard_link(dnt_test::fsPath(dir / "ok.csv"), dnt_test::fsPath(dir / "link.csv"));
  // Status 1 marks a refusal of a well-formed command: an output that is an input (also by hard
  // link), a missing file or folder, or a bad value. Status 2 marks a usage error.
  struct Case {
    std::string args;
    int status;
  } cases[] = {
      {"export in.dnt in.dnt", 1},
      {"export missing.dnt out.csv", 1},
      {"export in.dnt nowhere/out.csv", 1},
      {"import in.dnt ok.csv in.dnt", 1},
      {"import in.dnt ok.csv ok.csv", 1},
      {"import in.dnt link.csv ok.csv", 1},
      {"import in.dnt bad.csv out.dnt", 1},
      {"import in.dnt missing.csv out.dnt", 1},
      {"import in.dnt in.dnt out.dnt", 1},
      {"export in.dnt", 2},
      {"export in.dnt out.csv --encoding latin1", 2},
      {"export in.dnt out.csv --encoding", 2},
      {"export in.dnt out.csv --encoding gbk --encoding gbk", 2},
      {"import in.dnt ok.csv", 2},
      {"import in.dnt ok.csv out.dnt --fast", 2},
  };
  // The folder listing is taken once, before any case runs, so a stray or temporary file left by
  // any refusal shows up as a difference.
  const auto before = entriesOf(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun r = runTool(c.args, dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    // rfind with position 0 only tests the start, so every error message must begin with the "dnt:
    // " prefix.
    EXPECT_EQ(r.err.rfind("dnt: ", 0), 0u) << r.err;
    EXPECT_EQ(entriesOf(dir.path()), before);
    // Neither the table nor the CSV that an output path pointed at may be altered.
    EXPECT_EQ(readFile(dir / "in.dnt"), table);
    EXPECT_EQ(readFile(dir / "ok.csv"), "_RowID,n\r\n1,6\r\n");
  }
}

TEST(ExchangeTool, DiffPrintsLinesOrCsvAndAnswersWithItsStatus) {
  TempDir dir;
  // a and c differ in the bits of one single only.
  auto abc = [](uint32_t rateBits) {
    return TableBuilder().header(3, 3).field("name", 1).field("hp", 3).field("rate", 5)
        .i32(1).text("a").i32(10).f32Bits(rateBits)
        .i32(2).text("b").i32(20).f32(1)
        .i32(3).text("x\ty").i32(30).f32(2)
        .endMarker().take();
  };
  dir.write("a.dnt", abc(0x3DCCCCCD));
  dir.write("c.dnt", abc(0x3DCCCCCE));
  // b retypes hp from 3 to 2, drops rate, and adds new. It also removes record 2, adds record 4,
  // and changes record 3's name and hp.
  dir.write("b.dnt", TableBuilder().header(3, 3).field("name", 1).field("hp", 2).field("new", 3)
                         .i32(1).text("a").i32(10).i32(0)
                         .i32(3).text("x,\"y\"").i32(31).i32(0)
                         .i32(4).text("d").i32(40).i32(0)
                         .endMarker().take());
  ToolRun r = runTool("diff a.dnt b.dnt", dir.path());
  EXPECT_EQ(r.status, 1) << r.err;
  // Field changes come first, then added records, removed records and cells. The tab in a name is
  // shown as \t, while the quotes inside b's name are not escaped.
  EXPECT_EQ(r.out,
            "field added: \"new\" (type 3)\n"
            "field removed: \"rate\" (type 5)\n"
            "field retyped: \"hp\" (type 3 -> 2)\n"
            "record added: 4\n"
            "record removed: 2\n"
            "cell 3 \"name\": \"x\\ty\" -> \"x,\"y\"\"\n"
            "cell 3 \"hp\": \"30\" -> \"31\"\n"
            "different: 1 field added, 1 field removed, 1 field retyped, 1 record added, 1 record removed, 2 cells differ\n");
  // The CSV form has no summary line. For an added record, row is its position in b (id 4 is third
  // there). For a removed record or a cell, row is its position in a (id 3 is third in a but
  // second in b). The quotes in a field are doubled inside quotes.
  r = runTool("diff --csv a.dnt b.dnt", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "change,row,_RowID,field,a,b\n"
            "field added,,,new,,3\n"
            "field removed,,,rate,5,\n"
            "field retyped,,,hp,3,2\n"
            "record added,3,4,,,\n"
            "record removed,2,2,,,\n"
            "cell,3,3,name,x\\ty,\"x,\"\"y\"\"\"\n"
            "cell,3,3,hp,30,31\n");

  // When cells differ only in their bits, diff prints both with enough digits to tell them apart
  // and notes that they look the same.
  r = runTool("diff a.dnt c.dnt", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "cell 1 \"rate\": 0.100000001 -> 0.100000009 (the bits differ; both show \"0.1\")\n"
            "different: 1 cell differs (1 in the bits of a single only)\n");
  r = runTool("diff --csv a.dnt c.dnt", dir.path());
  // In the CSV form, such a cell is tagged single bits rather than cell.
  EXPECT_EQ(r.out, "change,row,_RowID,field,a,b\nsingle bits,1,1,rate,0.100000001,0.100000009\n");

  // Because p repeats id 4, diff pairs records by position, written #n with the id after it. q's
  // second record (id 5) is compared to p's second, and p's third has no partner.
  dir.write("p.dnt", repeatedIdsTable());
  dir.write("q.dnt", TableBuilder().header(1, 2).field("n", 5).i32(4).f32(1.5f).i32(5).f32(2.5f).endMarker().take());
  r = runTool("diff p.dnt q.dnt", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "records matched by position: the _RowID values of A are not unique (4 is held by more than one record)\n"
            "record removed: #3 (4)\n"
            "cell #2 (4) \"_RowID\": \"4\" -> \"5\"\n"
            "cell #2 (4) \"n\": \"nan\" -> \"2.5\"\n"
            "different: 1 record removed, 2 cells differ\n");

  // A table compared with itself prints only same and exits 0.
  r = runTool("diff a.dnt a.dnt", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "same\n");
  // Status 2 covers a missing file, a missing operand, an unknown option, and one file too many;
  // none prints anything on standard output.
  for (const char* trouble : {"diff a.dnt missing.dnt", "diff a.dnt", "diff a.dnt b.dnt --tsv", "diff a.dnt b.dnt c.dnt"}) {
    r = runTool(trouble, dir.path());
    EXPECT_EQ(r.status, 2) << trouble;
    EXPECT_EQ(r.out, "") << trouble;
    EXPECT_EQ(r.err.rfind("dnt: ", 0), 0u) << r.err;
  }
  // Run with no folder; the help must show both usages and the meaning of diff's exit codes.
  r = runTool("--help");
  EXPECT_NE(r.out.find("dnt export FILE OUT.xlsx|OUT.csv"), std::string::npos);
  EXPECT_NE(r.out.find("dnt import FILE IN.xlsx|IN.csv OUT"), std::string::npos);
  EXPECT_NE(r.out.find("0 same, 1 different, 2 trouble"), std::string::npos);
}

// The answer, not only the lines: one byte of one text, or one type code, is
// a difference, and the status says so.
TEST(ExchangeTool, DiffOfTablesThatDifferInOneByteOrOneTypeCode) {
  TempDir dir;
  // The two tables are equal except for the code of field v and the text of record 2.
  auto table = [](uint8_t type, std::string_view text) {
    return TableBuilder().header(2, 2).field("t", 1).field("v", type)
        .i32(1).text("first").i32(7).i32(2).text(text).i32(8).endMarker().take();
  };
  dir.write("a.dnt", table(3, "last"));
  dir.write("byte.dnt", table(3, "lasT"));
  dir.write("type.dnt", table(2, "last"));
  // A change of case in one byte of a text is a difference.
  ToolRun r = runTool("diff a.dnt byte.dnt", dir.path());
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "cell 2 \"t\": \"last\" -> \"lasT\"\ndifferent: 1 cell differs\n");
  // A change in a field's code alone is reported as a retyping, with no cell differences.
  r = runTool("diff a.dnt type.dnt", dir.path());
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "field retyped: \"v\" (type 3 -> 2)\ndifferent: 1 field retyped\n");
}

}  // namespace
}  // namespace dnt
