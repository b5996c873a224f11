// Export, import and comparison on tables loaded from hand-made bytes: the
// CSV bytes written, the changes an import plans (or why it refuses), the
// undo step and highlight it leaves, and the differences a comparison finds.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "exchange/diff.h"
#include "exchange/export.h"
#include "exchange/import.h"
#include "modify/engine.h"
#include "tablefile/table_builder.h"
#include "app/exchange_messages.h"
#include "table/history.h"
#include "table/save.h"
#include "tests/support/table_fixture.h"

namespace dnt {
namespace {

using TableOnSheet = dnt::testing::TableFixture;
using dnt_test::entriesOf;
using dnt_test::readFile;

// Stored text bytes: the UTF-8 export must turn them into the characters of kHeaderUtf8's header,
// while the GBK export writes them through unchanged.
const std::string kName = "\xC3\xFB\xB3\xC6";  // 名称
const std::string kDragon = "\xC1\xFA";        // 龙

// 名称 (text), HP (integer), Speed (single), Skip (a code with no values).
std::string smallTable() {
  // header(4, 3) gives four fields and three records, and each record starts with its i32 id. Skip
  // (code 9) gets no value bytes and exports as an empty column. The first text holds a comma,
  // quotes and CRLF so that CSV quoting is exercised. The third record's single is written by its
  // bits and exports as "nan".
  return TableBuilder()
      .header(4, 3)
      .field(kName, 1).field("HP", 3).field("Speed", 5).field("Skip", 9)
      .i32(1001).text("a,\"b\"\r\nc").i32(5).f32(0.1f)
      .i32(1002).text(kDragon).i32(-7).f32(0.000012345678f)  // shows 1.235e-005
      .i32(1003).text(" pad ").i32(2147483647).f32Bits(0x7FC00001u)
      .endMarker()
      .take();
}

// _RowID is the column the export puts ahead of the fields. Every exported line, the header
// included, ends in CRLF.
const std::string kHeaderUtf8 = "_RowID,名称,HP,Speed,Skip\r\n";
const std::string kHeaderGbk = "_RowID," + kName + ",HP,Speed,Skip\r\n";

TEST(Export, WritesEveryCellAsShownInEitherEncoding) {
  TableOnSheet t(smallTable());
  ASSERT_TRUE(t.loaded.ok());
  // The expected records. A text with a comma, quote or line break is wrapped in quotes with its
  // quotes doubled, and " pad " is quoted as well so that its spaces survive. The trailing comma
  // on each line is Skip's empty cell.
  const std::string rows =
      "1001,\"a,\"\"b\"\"\r\nc\",5,0.1,\r\n"
      "1002,龙,-7,1.235e-005,\r\n"
      "1003,\" pad \",2147483647,nan,\r\n";
  // The UTF-8 export starts with the byte order mark that the expectation checks for.
  ExportResult r = exportCsv(t.doc, t.dir / "u.csv", CsvEncoding::Utf8);
  ASSERT_TRUE(r.ok()) << exportRefusalText(t.doc, r, MessageSurface::CommandLine);
  EXPECT_EQ(r.records, 3);
  EXPECT_EQ(readFile(t.dir / "u.csv"), "\xEF\xBB\xBF" + kHeaderUtf8 + rows);

  // The GBK export writes no mark. Its rows are the UTF-8 rows with the one converted character
  // put back as its stored bytes.
  r = exportCsv(t.doc, t.dir / "g.csv", CsvEncoding::Gbk);
  ASSERT_TRUE(r.ok()) << exportRefusalText(t.doc, r, MessageSurface::CommandLine);
  std::string gbkRows = rows;
  gbkRows.replace(gbkRows.find("龙"), std::string("龙").size(), kDragon);
  EXPECT_EQ(readFile(t.dir / "g.csv"), kHeaderGbk + gbkRows);

  // What the grid shows, edits included, not what the file holds.
  t.doc.setCell(2, 3, "12.5");
  // Row 2, column 3 is record 1002's HP, since column 1 is _RowID. The export writes the typed
  // "12.5" even though the field holds integers.
  ASSERT_TRUE(exportCsv(t.doc, t.dir / "e.csv", CsvEncoding::Gbk).ok());
  EXPECT_NE(readFile(t.dir / "e.csv").find("1002," + kDragon + ",12.5,"), std::string::npos);
}

TEST(Export, Utf8RefusesTextsThatWouldNotComeBackNamingTheFirstAndTheCount) {
  // 0xFF starts no GBK character; a lone lead byte at the end is cut short;
  // both would be lost. The field name holds one too.
  TableOnSheet t(TableBuilder()
                     .header(2, 3)
                     .field("t", 1).field("n\xFF", 3)
                     .i32(1).text("fine " + kDragon).i32(1)
                     .i32(2).text("x\xFFy").i32(2)
                     .i32(3).text("\xC1").i32(3)
                     .take());
  // A snapshot of the directory, so the test can check that a refusal leaves neither the output
  // nor a temporary file behind.
  const auto before = entriesOf(t.dir.path());
  const ExportResult r = exportCsv(t.doc, t.dir / "out.csv", CsvEncoding::Utf8);
  EXPECT_EQ(r.status, ExportResult::Status::Refused);
  // Three cells would be lost: the field name "n\xFF" and the texts of records 2 and 3. The first
  // is reported at row 0, the header row, in column 3, because _RowID is column 1 and "t" is
  // column 2.
  EXPECT_EQ(r.lossyCells, 3);
  EXPECT_EQ(std::tie(r.firstLossyRow, r.firstLossyColumn), std::make_tuple(0, 3));
  // The command-line form of the message is checked because it suggests the option name to use
  // instead.
  const std::string why = exportRefusalText(t.doc, r, MessageSurface::CommandLine);
  EXPECT_NE(why.find("第 3 列的字段名"), std::string::npos) << why;
  EXPECT_NE(why.find("共有 3 个"), std::string::npos) << why;
  EXPECT_NE(why.find("--encoding gbk"), std::string::npos) << why;
  EXPECT_EQ(entriesOf(t.dir.path()), before) << "nothing written, no temporary file left";

  // GBK writes the stored bytes as they are, so the same table exports without refusal and byte
  // for byte.
  ASSERT_TRUE(exportCsv(t.doc, t.dir / "out.csv", CsvEncoding::Gbk).ok());
  EXPECT_EQ(readFile(t.dir / "out.csv"), "_RowID,t,n\xFF\r\n1,fine " + kDragon + ",1\r\n2,x\xFFy,2\r\n3,\xC1,3\r\n");
}

// A Progress that asks the caller to stop once done reaches at_. For example, CancelAt(5000)
// answers true for every done below 5000 and false from 5000 on, and UINT64_MAX never cancels.
// Each call also checks that done never exceeds total and never moves backward.
class CancelAt : public Progress {
 public:
  explicit CancelAt(uint64_t at) : at_(at) {}
  bool step(uint64_t done, uint64_t total) override {
    EXPECT_LE(done, total);
    EXPECT_GE(done, last_);
    last_ = done;
    ++calls;
    return done < at_;
  }
  // The number of step calls, read by tests that need progress to be reported more than once.
  int calls = 0;

 private:
  // last_ is the done value of the previous call, which the next call must not go below.
  uint64_t at_, last_ = 0;
};

TEST(Export, CancelLeavesNoFile) {
  // A table large enough for the export to report progress several times, so a cancel at 5000 can
  // land partway through.
  TableOnSheet t(makeBenchmarkTable(10000));
  const auto before = entriesOf(t.dir.path());
  CancelAt cancel(5000);
  const ExportResult r = exportCsv(t.doc, t.dir / "out.csv", CsvEncoding::Utf8, &cancel);
  // After a cancel the result is Cancelled and the directory is unchanged, so no partial file is
  // kept.
  EXPECT_EQ(r.status, ExportResult::Status::Cancelled);
  EXPECT_EQ(entriesOf(t.dir.path()), before);

  CancelAt never(UINT64_MAX);
  ASSERT_TRUE(exportCsv(t.doc, t.dir / "out.csv", CsvEncoding::Utf8, &never).ok());
  // A full run still reports progress at least twice, so cancelling partway is reachable.
  EXPECT_GE(never.calls, 2);
}

// One planned cell: the record's row in the document, the column, and the new text, or
// "<original>" when the plan restores the stored value.
struct Change {
  int32_t row, col;
  std::string text;
  bool operator==(const Change&) const = default;
};
// Lets gtest print the differing Changes when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Change& c) { return o << "(" << c.row << "," << c.col << ",\"" << c.text << "\")"; }

// The plan's changes by record, then by column.
std::vector<Change> changesOf(const TableDocument& doc, const ImportPlan& plan) {
  std::vector<Change> out;
  plan.edit.cells.forEachCell([&](int32_t c, RecordKey k, const std::optional<std::string_view>& t) {
    out.push_back({doc.indexOf(k), c, std::string(t.value_or("<original>"))});
  });
  std::sort(out.begin(), out.end(), [](const Change& a, const Change& b) { return std::tie(a.row, a.col) < std::tie(b.row, b.col); });
  return out;
}

// Plans from an in-memory file, so the tests need no files on disk. UTF-8 is the default.
ImportResult plan(const TableOnSheet& t, std::string_view csv, ImportPlan& p, CsvEncoding e = CsvEncoding::Utf8) {
  MemorySource src(csv);
  return planImport(t.doc, src, e, p);
}

TEST(Import, PlansOnlyTheCellsWhoseTextOrValueChanged) {
  TableOnSheet t(smallTable());
  const std::string r1 = "1001,\"a,\"\"b\"\"\r\nc\",5,0.1,\r\n";
  // In each case an empty want means the file agrees with the table as shown. Spreadsheet
  // spellings such as -7.0, 1.235E-05, NaN, +5 and .1 parse to the stored values, and the unquoted
  // " pad " keeps its spaces. Records the file leaves out are untouched. The changes (3,3,"7"),
  // (2,2,...) and (2,4,"2.5") come from 1003's HP and 1002's name and Speed.
  struct Case {
    const char* what;
    std::string csv;
    std::vector<Change> want;
    CsvEncoding encoding = CsvEncoding::Utf8;
  } cases[] = {
      {"the export itself, with its mark", "\xEF\xBB\xBF" + kHeaderUtf8 + r1 + "1002,龙,-7,1.235e-005,\r\n", {}},
      {"numbers rewritten by a spreadsheet", kHeaderUtf8 + "1002,龙,-7.0,1.235E-05,\r\n1003, pad ,2147483647,NaN,\r\n" +
                                                 "1001,\"a,\"\"b\"\"\r\nc\",+5,.1,\r\n", {}},
      {"full-width digits read as the same number", kHeaderUtf8 + "1002,龙,－７,1.235e-005,\r\n", {}},
      {"records in any order, some left out",
       kHeaderUtf8 + "1003, pad ,7,nan,\r\n1002,凤,-7,2.5,\r\n",
       {{2, 2, "\xB7\xEF"}, {2, 4, "2.5"}, {3, 3, "7"}}},
      {"a text given back with other line breaks is held back, not changed", kHeaderUtf8 + "1001,\"a,\"\"b\"\"\nc\",5,0.1,\r\n", {}},
      {"the _RowID of a record matched by it never changes", kHeaderUtf8 + "1002.0,龙,-7,1.235e-005,\r\n", {}},
      {"GBK", kHeaderGbk + "1002," + kDragon + ",8,1.235e-005,\r\n", {{2, 3, "8"}}, CsvEncoding::Gbk},
      {"a header only", kHeaderUtf8, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportPlan p;
    const ImportResult r = plan(t, c.csv, p, c.encoding);
    ASSERT_TRUE(r.ok()) << r.reason;
    // The table's ids are unique, so records are matched by id and not by position.
    EXPECT_FALSE(p.byPosition);
    EXPECT_EQ(changesOf(t.doc, p), c.want);
    // cells() must agree with the count of planned changes.
    EXPECT_EQ(p.cells(), static_cast<int64_t>(c.want.size()));
  }
}

TEST(Import, RefusesNamingWhatIsWrong) {
  TableOnSheet t(smallTable());
  const std::string ok2 = "1002,龙,-7,1.235e-005,\r\n";
  // Inputs containing zero bytes are built with an explicit length, because a C string would end
  // at the first zero.
  struct Case {
    const char* what;
    std::string csv;
    std::vector<std::string> named;
    CsvEncoding encoding = CsvEncoding::Utf8;
  } cases[] = {
      {"an empty file", "", {"空的"}},
      {"a byte order mark alone", "\xEF\xBB\xBF", {"字节顺序标记"}},
      {"UTF-16 with its mark", "\xFF\xFE_\0R\0o\0w\0", {"UTF-16"}},
      {"UTF-16 without a mark", std::string("_\0R\0o\0w\0I\0D\0", 12), {"UTF-16"}},
      {"not UTF-8", kHeaderUtf8 + ok2 + "1003,\xB7\xEF,1,1,\r\n", {"第 3 行", "UTF-8", "--encoding gbk"}},
      {"a UTF-8 file read as GBK", "\xEF\xBB\xBF" + kHeaderUtf8, {"UTF-8"}, CsvEncoding::Gbk},
      {"a misnamed field", "_RowID,名称,Hp,Speed,Skip\r\n", {"第 3 列", "“Hp”", "“HP”"}},
      {"a GBK header read as UTF-8 names the line", kHeaderGbk, {"第 1 行", "UTF-8"}},
      {"an extra column", kHeaderUtf8.substr(0, kHeaderUtf8.size() - 2) + ",More\r\n", {"第 6 列", "“More”"}},
      {"a record with a field too few", kHeaderUtf8 + ok2 + "1003, pad ,1,1\r\n", {"第 3 行", "4 个字段"}},
      {"a record with an extra field: an unquoted comma in a text",
       kHeaderUtf8 + ok2 + "1003, pad,ded ,1,1,\r\n", {"第 3 行", "有 6 个字段", "标题行有 5 个"}},
      {"an unknown id", kHeaderUtf8 + ok2 + "1009,x,1,1,\r\n", {"第 3 行", "“1009”"}},
      {"a repeated id", kHeaderUtf8 + ok2 + "1003,x,1,1,\r\n1002,x,1,1,\r\n", {"第 4 行", "“1002”", "第 2 行"}},
      {"an id that is no integer", kHeaderUtf8 + "1002.5,龙,-7,1,\r\n", {"第 2 行", "“1002.5”"}},
      {"an open quote", kHeaderUtf8 + "1002,\"龙,-7,1,\r\n", {"第 2 行", "引号"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportPlan p;
    const ImportResult r = plan(t, c.csv, p, c.encoding);
    EXPECT_EQ(r.status, ImportResult::Status::Refused);
    // The command-line surface is used so that messages that suggest an option spell it as
    // --encoding.
    const std::string why = importRefusalText(r, MessageSurface::CommandLine);
    for (const std::string& n : c.named) EXPECT_NE(why.find(n), std::string::npos) << n << " in " << why;
    // A refusal leaves the plan empty, even when valid changes came before the fault.
    EXPECT_TRUE(p.empty());
  }
}

TEST(Import, ABadCellRefusesAllNamingTheFirstAndTheCount) {
  TableOnSheet t(smallTable());
  // The named text is the part of the message that identifies the kind of fault. The case "a text
  // too long" uses 32768 bytes, one more than the 32767 the message gives.
  struct Case {
    const char* what;
    std::string rows;
    std::string named;  // besides the line, the field and the count
    CsvEncoding encoding = CsvEncoding::Utf8;
  } cases[] = {
      {"not a number", "1002,龙,12abc,1,\r\n", "不是一个数字"},
      {"past the integer range", "1002,龙,2147483648,1,\r\n", "32 位整数"},
      {"past the single range", "1002,龙,-7,4e38,\r\n", "单精度"},
      {"a text too long", "1002," + std::string(32768, 'x') + ",-7,1,\r\n", "32767"},
      {"a character with no GBK form", "1002,😀,-7,1,\r\n", "GBK"},
      {"a zero byte", std::string("1002,a\0b,-7,1,\r\n", 16), "零字节"},
      {"bytes that are not GBK", "1002,\xFF,-7,1,\r\n", "GBK", CsvEncoding::Gbk},
      {"a field whose values the file does not keep", "1002,龙,-7,1,x\r\n", "类型码为 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The header must be in the same encoding as the records, or the header itself would be
    // refused first.
    const std::string header = c.encoding == CsvEncoding::Gbk ? kHeaderGbk : kHeaderUtf8;
    // The bad cell on line 3, another bad one on line 4.
    const std::string csv = header + "1001,\"a,\"\"b\"\"\r\nc\",6,0.1,\r\n" + c.rows + "1003, pad ,x,nan,\r\n";
    ImportPlan p;
    const ImportResult r = plan(t, csv, p, c.encoding);
    ASSERT_EQ(r.status, ImportResult::Status::Refused) << r.reason;
    // Checking goes on past the first fault: the case's bad cell and 1003's "x" make two. Neither
    // the count nor the valid change in 1001 is lost to an early stop.
    EXPECT_EQ(r.badCells, 2);
    EXPECT_EQ(r.firstBadLine, 4u);  // the first record spans lines 2 and 3
    EXPECT_EQ(r.firstBadId, "1002");
    EXPECT_NE(r.reason.find("第 4 行（_RowID 1002）的第 "), std::string::npos) << r.reason;
    EXPECT_NE(r.reason.find(c.named), std::string::npos) << r.reason;
    EXPECT_NE(r.reason.find("共有 2 个"), std::string::npos) << r.reason;
    // The valid change to 1001 is not planned either, because one bad cell refuses the whole file.
    EXPECT_TRUE(p.empty());
  }
}

TEST(Import, AHeaderMayNameSomeFieldsInAnyOrder) {
  TableOnSheet t(smallTable());
  struct Case {
    const char* what;
    std::string csv;
    std::vector<Change> want;
    // The number of empty-named columns after the last name, which the summary reports instead of
    // refusing them.
    int64_t trailingColumns = 0;
  } cases[] = {
      {"a subset", "_RowID,HP\r\n1002,8\r\n1003,2147483647\r\n", {{2, 3, "8"}}},
      {"a subset in another order, _RowID not first", "Speed,_RowID,名称\r\n2.5,1002,凤\r\n",
       {{2, 2, "\xB7\xEF"}, {2, 4, "2.5"}}},
      {"every field in another order", "HP,Skip,Speed,名称,_RowID\r\n-7,,1.235e-005,凤,1002\r\n0,,nan, pad ,1003\r\n",
       {{2, 2, "\xB7\xEF"}, {3, 3, "0"}}},
      {"_RowID alone", "_RowID\r\n1003\r\n1001\r\n", {}},
      {"empty columns after the last name, in records or not", "_RowID,HP,,\r\n1002,8,,\r\n1003,9\r\n",
       {{2, 3, "8"}, {3, 3, "9"}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportPlan p;
    const ImportResult r = plan(t, c.csv, p);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(changesOf(t.doc, p), c.want);
    EXPECT_EQ(p.summary.trailingEmptyColumns, c.trailingColumns);
    // The tallies count what changed, by the table's column; fields the
    // file lacks count nothing.
    std::vector<int64_t> byColumn(6), tallied;
    for (const Change& ch : c.want) ++byColumn[static_cast<size_t>(ch.col)];
    for (const FieldTally& f : p.summary.columns) tallied.push_back(f.changed);
    EXPECT_EQ(tallied, byColumn);
  }

  const std::string rows = "1002,8\r\n";
  // Names are checked against the table exactly. An empty name is refused unless it comes after
  // the last name. A bad cell is reported by the file's own field number, so HP written first is
  // "field 1".
  struct Refusal {
    const char* what;
    std::string csv;
    std::vector<std::string> named;
  } refusals[] = {
      {"an unknown name", "_RowID,HP,Mana\r\n" + rows, {"第 3 列", "“Mana”", "没有这个字段"}},
      {"a name in other letters", "_RowID,hp\r\n" + rows, {"第 2 列", "“hp”", "“HP”"}},
      {"a name given twice", "_RowID,HP,名称,HP\r\n", {"第 4 列", "“HP”", "第 2 列已经出现过"}},
      {"_RowID given twice", "HP,_RowID,_RowID\r\n", {"第 3 列", "“_RowID”", "第 2 列已经出现过"}},
      {"no _RowID", "名称,HP\r\n龙,8\r\n", {"没有 _RowID"}},
      {"an empty name before others", "_RowID,,HP\r\n1002,,8\r\n", {"第 2 列", "空的"}},
      {"a record with a field too few", "_RowID,HP\r\n1002\r\n", {"第 2 行", "有 1 个字段", "标题行有 2 个"}},
      {"a record with a field past the header's", "_RowID,HP,\r\n1002,8,9\r\n", {"第 2 行", "有 3 个字段"}},
      {"a bad cell: the file's column, the field and the record's id",
       "HP,_RowID\r\n-7,1002\r\nabc,1003\r\n", {"第 3 行（_RowID 1003）的第 1 个字段（“HP”）的值“abc”不是一个数字"}},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.what);
    ImportPlan p;
    // These cases check r.reason directly, because no option names are expected in them.
    const ImportResult r = plan(t, c.csv, p);
    EXPECT_EQ(r.status, ImportResult::Status::Refused);
    for (const std::string& n : c.named) EXPECT_NE(r.reason.find(n), std::string::npos) << n << " in " << r.reason;
    EXPECT_TRUE(p.empty());
  }
}

// Fields that share a name are told apart by their places only, so a header
// must then be the whole table's in its order.
TEST(Import, FieldsThatShareANameNeedTheWholeHeader) {
  // Three fields: two named "d" and one "e". One record with id 1 and values 10, 20 and 30.
  TableOnSheet t(TableBuilder().header(3, 1).field("d", 3).field("d", 3).field("e", 3).i32(1).i32(10).i32(20).i32(30).take());
  ImportPlan p;
  // A whole header in table order tells the two d's apart by place. Only the second d changes,
  // from 20 to 21, in column 3.
  ASSERT_TRUE(plan(t, "_RowID,d,d,e\r\n1,10,21,30\r\n", p).ok());
  EXPECT_EQ(changesOf(t.doc, p), (std::vector<Change>{{1, 3, "21"}}));
  // p is reused: this plan replaces the previous one, so only e's change (column 4, 30 to 31)
  // remains.
  ASSERT_TRUE(plan(t, "e,_RowID\r\n31,1\r\n", p).ok()) << "a name of one field is fine";
  EXPECT_EQ(changesOf(t.doc, p), (std::vector<Change>{{1, 4, "31"}}));
  // Naming d in a partial header, or in a whole header out of the table's order, is ambiguous and
  // refused.
  for (const char* header : {"_RowID,d\r\n", "_RowID,e,d,d\r\n"}) {
    SCOPED_TRACE(header);
    const ImportResult r = plan(t, header, p);
    EXPECT_EQ(r.status, ImportResult::Status::Refused);
    EXPECT_NE(r.reason.find("“d”，而表格有 2 个字段叫这个名字"), std::string::npos) << r.reason;
  }
}

TEST(Import, APartialHeaderMatchesByPositionWhenTheTableIdsRepeat) {
  // Fields n and t. Records (7, 1, "a"), (7, 2, "b") and (8, 3, "c"), in which id 7 repeats.
  TableOnSheet t(TableBuilder().header(2, 3).field("n", 3).field("t", 1)
                     .i32(7).i32(1).text("a").i32(7).i32(2).text("b").i32(8).i32(3).text("c").take());
  ImportPlan p;
  // Matched by position, the file's second line becomes record 2's new _RowID of 70 in column 1
  // and its new t of "B" in column 3.
  ASSERT_TRUE(plan(t, "t,_RowID\r\na,7\r\nB,70\r\nc,8\r\n", p).ok());
  EXPECT_TRUE(p.byPosition);
  EXPECT_EQ(changesOf(t.doc, p), (std::vector<Change>{{2, 1, "70"}, {2, 3, "B"}}));
  // Position matching needs one line for each record, so a two-line file for three records is
  // refused.
  ImportResult r = plan(t, "t,_RowID\r\na,7\r\nb,7\r\n", p);
  EXPECT_NE(r.reason.find("文件必须包含每一条记录"), std::string::npos) << r.reason;
  // Even a file that lists every record needs _RowID to be matched by position.
  r = plan(t, "t\r\na\r\nb\r\nc\r\n", p);
  EXPECT_NE(r.reason.find("没有 _RowID"), std::string::npos) << r.reason;
}

// An id a spreadsheet wrote beyond 32 bits is no record's id, however it
// would wrap or saturate into one: records hold the smallest, the largest and
// 1002 (2^32 + 1002 wraps to it).
TEST(Import, AnIdBeyond32BitsMatchesNoRecord) {
  TableOnSheet t(TableBuilder()
                     .header(1, 3)
                     .field("n", 3)
                     .i32(INT32_MIN).i32(1).i32(1002).i32(2).i32(INT32_MAX).i32(3)
                     .take());
  // For these ids, 4294968298 is 2^32 + 1002 and -4294966294 is -2^32 + 1002, both of which wrap
  // to 1002. 2147483648 and -2147483649 lie one past each end of the range. 9223372036854775808 is
  // past 64 bits, and 1e10 is in exponent form. Each is refused as no 32-bit integer.
  for (const char* id : {"4294968298", "-4294966294", "2147483648", "-2147483649", "9223372036854775808", "1e10"}) {
    SCOPED_TRACE(id);
    ImportPlan p;
    const ImportResult r = plan(t, std::string("_RowID,n\r\n") + id + ",9\r\n", p);
    EXPECT_EQ(r.status, ImportResult::Status::Refused);
    EXPECT_NE(r.reason.find(std::string("第 2 行的 _RowID “") + id + "”不是一个 32 位整数"), std::string::npos)
        << r.reason;
    EXPECT_TRUE(p.empty());
  }
  // The ends of the range are records' ids.
  ImportPlan p;
  // INT32_MIN and INT32_MAX themselves are accepted and match records 1 and 3.
  ASSERT_TRUE(plan(t, "_RowID,n\r\n-2147483648,10\r\n2147483647,30\r\n", p).ok());
  EXPECT_EQ(changesOf(t.doc, p), (std::vector<Change>{{1, 2, "10"}, {3, 2, "30"}}));
}

TEST(Import, MatchesByPositionWhenTheTableIdsRepeat) {
  // One field n. Records (7, 1), (7, 2) and (8, 3), so id 7 repeats and matching falls back to
  // position.
  TableOnSheet t(TableBuilder().header(1, 3).field("n", 3).i32(7).i32(1).i32(7).i32(2).i32(8).i32(3).take());
  ImportPlan p;
  ImportResult r = plan(t, "_RowID,n\r\n7,1\r\n70,2\r\n8,30\r\n", p);
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_TRUE(p.byPosition);
  EXPECT_EQ(p.repeatedId, 7);
  EXPECT_EQ(changesOf(t.doc, p), (std::vector<Change>{{2, 1, "70"}, {3, 2, "30"}}));
  EXPECT_EQ(p.records(), 2);

  // Too few records for position matching: the message gives the file's count.
  r = plan(t, "_RowID,n\r\n7,1\r\n7,2\r\n", p);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.reason.find("只有 2 条"), std::string::npos) << r.reason;
  r = plan(t, "_RowID,n\r\n7,1\r\n7,2\r\n8,3\r\n9,4\r\n", p);
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.reason.find("第 5 行"), std::string::npos) << r.reason;
  // The message identifies the record by the table's id at that position, 7, because "x" cannot be
  // used as one.
  r = plan(t, "_RowID,n\r\n7,1\r\nx,2\r\n8,3\r\n", p);
  EXPECT_FALSE(r.ok()) << "an id cell changed by position is checked as an id";
  EXPECT_NE(r.reason.find("第 3 行（_RowID 7）的第 1 个字段"), std::string::npos) << r.reason;
}

TEST(Import, ApplyIsOneUndoStepWithTheHighlight) {
  TableOnSheet t(smallTable());
  // Record 1001's HP is edited from 5 to 50, so the file's 6 differs from the shown 50 and is
  // planned.
  t.doc.setCell(1, 3, "50");  // an earlier edit: undo must give it back
  ImportPlan p;
  ASSERT_TRUE(plan(t, kHeaderUtf8 + "1002,凤,-7,1.235e-005,\r\n1001,\"a,\"\"b\"\"\r\nc\",6,0.1,\r\n", p).ok());
  ASSERT_EQ(p.cells(), 2);
  // The label records the kind of edit and its cell count, which is what the undo step reports.
  EXPECT_EQ(p.edit.label, (EditLabel{EditKind::Import, 2}));
  History history;
  // One history entry holds the whole import. The plan is consumed by the apply.
  const ImportCounts n = applyImport(p, t.doc, &history, true);
  EXPECT_EQ(n.cells, 2);
  EXPECT_EQ(n.records, 2);
  EXPECT_TRUE(p.empty());
  EXPECT_EQ(history.undoDepth(), 1u);
  EXPECT_EQ(t.text(2, 2), "\xB7\xEF");
  EXPECT_EQ(t.text(1, 3), "6");
  EXPECT_EQ(t.doc.cellColour(2, 2), kHighlight);
  EXPECT_EQ(t.doc.cellColour(1, 3), kHighlight);
  // Cells the import did not change keep no colour and stay marked as original.
  EXPECT_EQ(t.doc.cellColour(2, 3), 0u);
  EXPECT_TRUE(t.doc.isOriginal(2, 3));

  // The undo returns 1001's HP to the earlier edit, 50, and not to the file's 5. The name returns
  // to its stored bytes, and the highlights are cleared.
  ASSERT_TRUE(history.undo(t.doc));
  EXPECT_EQ(t.text(2, 2), kDragon);
  EXPECT_TRUE(t.doc.isOriginal(2, 2));
  EXPECT_EQ(t.text(1, 3), "50");
  EXPECT_EQ(t.doc.cellColour(2, 2), 0u);
  EXPECT_EQ(t.doc.cellColour(1, 3), 0u);
}

TEST(Import, CancelPlansNothing) {
  TableOnSheet t(makeBenchmarkTable(3000));
  // A real exported file, so the cancel happens during a read from disk.
  ASSERT_TRUE(exportCsv(t.doc, t.dir / "b.csv", CsvEncoding::Utf8).ok());
  // Cancelling at 1 stops at the first progress report that shows any work done.
  CancelAt cancel(1);
  ImportPlan p;
  const ImportResult r = planImportFile(t.doc, t.dir / "b.csv", CsvEncoding::Utf8, p, &cancel);
  EXPECT_EQ(r.status, ImportResult::Status::Cancelled);
  EXPECT_TRUE(p.empty());
  // A missing file is refused, as bad content is, rather than given a status of its own.
  EXPECT_EQ(planImportFile(t.doc, t.dir / "missing.csv", CsvEncoding::Utf8, p).status,
            ImportResult::Status::Refused);
}

// Plans with the record options. add creates records for ids the table lacks, and del removes
// records the file leaves out.
ImportResult planWith(const TableOnSheet& t, std::string_view csv, ImportPlan& p, bool add, bool del) {
  MemorySource src(csv);
  ImportOptions o;
  o.encoding = CsvEncoding::Utf8;
  o.addRecords = add;
  o.deleteRecords = del;
  return planCsvImport(t.doc, src, p, o);
}

// The table as a save writes it now.
std::string savedBytes(TableOnSheet& t, const char* name) {
  const std::string path = t.dir / name;
  EXPECT_TRUE(saveTable(t.doc, path).ok());
  return readFile(path);
}

TEST(Import, AddsAndDeletesRecordsAsAskedInOneUndoStep) {
  TableOnSheet t(smallTable());
  // The bytes before the import, which undo must bring back exactly.
  const std::string loaded = savedBytes(t, "loaded.dnt");
  // 1003 changes its HP, 1002 is left out, 1005 and 1004 are new (in that
  // order); 1001 is as it was.
  const std::string csv = kHeaderUtf8 + "1003, pad ,8,nan,\r\n1005,凤,0,0.5,\r\n" +
                          "1001,\"a,\"\"b\"\"\r\nc\",5,0.1,\r\n1004,x,-1,1e-3,\r\n";
  ImportPlan p;
  ASSERT_TRUE(planWith(t, csv, p, true, true).ok());
  // Only 1003's HP changes (2147483647 to 8), so there is one cell in one record. 1005 and 1004
  // are added, in file order, and 1002 is deleted.
  EXPECT_EQ(p.cells(), 1);
  EXPECT_EQ(p.records(), 1);
  EXPECT_EQ(p.added(), 2);
  EXPECT_EQ(p.deleted(), 1);
  EXPECT_EQ(p.summary.cellsChanged, 1);
  EXPECT_EQ(p.summary.recordsAdded, 2);
  EXPECT_EQ(p.summary.recordsDeleted, 1);
  // 1002 is listed as missing but not counted as missing, because deletion accounts for it.
  EXPECT_EQ(p.summary.recordsMissing, 0);
  EXPECT_EQ(p.summary.addedIds, (std::vector<int32_t>{1005, 1004}));
  EXPECT_EQ(p.summary.missingIds, (std::vector<int32_t>{1002}));
  EXPECT_EQ(p.summary.columns[3].changed, 1) << "a new record's cells are not counted as changed";

  History history;
  const ImportCounts n = applyImport(p, t.doc, &history, true);
  EXPECT_EQ(n.cells, 1);
  EXPECT_EQ(n.added, 2);
  EXPECT_EQ(n.deleted, 1);
  EXPECT_TRUE(p.empty());
  EXPECT_EQ(history.undoDepth(), 1u);
  // Kept records stay in their order, new ones follow in the file's.
  ASSERT_EQ(t.doc.recordCount(), 4);
  std::vector<std::string> shown;
  for (int32_t r = 1; r <= 4; ++r)
    for (int32_t c = 1; c <= 5; ++c) shown.push_back(t.text(r, c));
  EXPECT_EQ(shown, (std::vector<std::string>{"1001", "a,\"b\"\r\nc", "5", "0.1", "",  //
                                             "1003", " pad ", "8", "nan", "",          //
                                             "1005", "\xB7\xEF", "0", "0.5", "",        //
                                             "1004", "x", "-1", "1e-3", ""}));
  // Row 4, column 3 is new record 1004's HP, so cells of added records are highlighted too.
  EXPECT_EQ(t.doc.cellColour(4, 3), kHighlight);
  // Untouched records keep their bytes (1003's NaN its payload); new ones
  // are appended.
  const std::string imported = TableBuilder()
                                   .header(4, 4)
                                   .field(kName, 1).field("HP", 3).field("Speed", 5).field("Skip", 9)
                                   .i32(1001).text("a,\"b\"\r\nc").i32(5).f32(0.1f)
                                   .i32(1003).text(" pad ").i32(8).f32Bits(0x7FC00001u)
                                   .i32(1005).text("\xB7\xEF").i32(0).f32(0.5f)
                                   .i32(1004).text("x").i32(-1).f32(1e-3f)
                                   .endMarker()
                                   .take();
  EXPECT_EQ(savedBytes(t, "imported.dnt"), imported);

  // Undo returns the label with 1 cell, 2 added and 1 deleted, and restores the loaded bytes,
  // including 1002's original place.
  ASSERT_EQ(history.undo(t.doc), (EditLabel{EditKind::Import, 1, 2, 1}));
  EXPECT_EQ(t.doc.recordCount(), 3);
  EXPECT_EQ(savedBytes(t, "undone.dnt"), loaded);
  // The whole import was a single step, so nothing is left to undo after it.
  EXPECT_FALSE(history.canUndo());
  ASSERT_TRUE(history.redo(t.doc));
  EXPECT_EQ(savedBytes(t, "redone.dnt"), imported);
}

TEST(Import, EachRecordOptionAlone) {
  // 1003 is as stored and 1004 is new. 1001 and 1002 are left out of the file.
  const std::string csv = kHeaderUtf8 + "1003, pad ,2147483647,nan,\r\n1004,,0,0,\r\n";
  struct Case {
    bool add, del;
    int64_t added, deleted, missing;
    std::vector<std::string> ids;  // after the import
  } cases[] = {
      {true, false, 1, 0, 2, {"1001", "1002", "1003", "1004"}},
      {false, true, 0, 2, 0, {"1003"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.add ? "add" : "delete");
    TableOnSheet t(smallTable());
    ImportPlan p;
    std::string file = csv;
    // For the delete case the file is cut from "1004" to its end, leaving only 1003, because 1004
    // would be refused without add.
    if (!c.add) file.erase(file.find("1004"));
    const ImportResult r = planWith(t, file, p, c.add, c.del);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(p.cells(), 0);
    EXPECT_EQ(p.summary.recordsAdded, c.added);
    EXPECT_EQ(p.summary.recordsDeleted, c.deleted);
    EXPECT_EQ(p.summary.recordsMissing, c.missing);
    // The fixture's own history, whose depth is checked after the apply.
    applyImport(p, t.doc, &t.history);
    std::vector<std::string> ids;
    for (int32_t r = 1; r <= t.doc.recordCount(); ++r) ids.push_back(t.text(r, 1));
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(t.history.undoDepth(), 1u);
  }
  // A new record given only blank values writes nothing but its id.
  TableOnSheet t(smallTable());
  ImportPlan p;
  // The new record's empty name, HP 0 and Speed 0.0 plan no cell. Its id is the only change, and
  // it is listed with row 0.
  ASSERT_TRUE(planWith(t, kHeaderUtf8 + "1004,,0,0.0,\r\n", p, true, false).ok());
  EXPECT_EQ(changesOf(t.doc, p), (std::vector<Change>{{0, 1, "1004"}}));
}

TEST(Import, RecordsAddedFromAPartialFileAreBlankWhereItIsSilent) {
  TableOnSheet t(smallTable());
  ImportPlan p;
  // The file names only HP, so 1002 changes only its HP, from -7 to 9, and new record 1009 gets
  // just its id and HP.
  const ImportResult r = planWith(t, "HP,_RowID\r\n9,1002\r\n5,1009\r\n", p, true, false);
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(changesOf(t.doc, p), (std::vector<Change>{{0, 1, "1009"}, {0, 3, "5"}, {2, 3, "9"}}));
  EXPECT_EQ(p.summary.columns[3].changed, 1) << "a new record's cells are not counted as changed";
  applyImport(p, t.doc, &t.history);
  ASSERT_EQ(t.doc.recordCount(), 4);
  std::vector<std::string> added;
  for (int32_t c = 1; c <= 5; ++c) added.push_back(t.text(4, c));
  // The added record is blank where the file is silent: an empty name and Skip, with Speed shown
  // as "0".
  EXPECT_EQ(added, (std::vector<std::string>{"1009", "", "5", "0", ""}));
  EXPECT_EQ(t.text(2, 2), kDragon);
  EXPECT_EQ(t.text(2, 3), "9");
  EXPECT_EQ(t.text(2, 4), "1.235e-005");
}

TEST(Import, RecordOptionsRefuseWhatTheyCannotDo) {
  // A one-field table whose two records both have id 7, ending in the end marker.
  const std::string repeated = TableBuilder().header(1, 2).field("n", 3).i32(7).i32(1).i32(7).i32(2).endMarker().take();
  const std::string ok2 = "1002,龙,-7,1.235e-005,\r\n";
  struct Case {
    const char* what;
    std::string table, csv;
    bool add, del;
    std::vector<std::string> named;
  } cases[] = {
      {"an unknown id names both options", smallTable(), kHeaderUtf8 + ok2 + "1009,x,1,1,\r\n", false, true,
       {"第 3 行", "“1009”", "--add", "--delete"}},
      {"a new id twice in the file", smallTable(), kHeaderUtf8 + "1009,x,1,1,\r\n" + ok2 + "1009,y,1,1,\r\n", true,
       false, {"第 4 行", "“1009”", "第 2 行", "不唯一"}},
      {"a record twice in the file", smallTable(), kHeaderUtf8 + ok2 + ok2, false, true, {"第 3 行", "第 2 行"}},
      {"a bad value in a new record", smallTable(), kHeaderUtf8 + "1009,x,many,1,\r\n", true, false,
       {"第 2 行（_RowID 1009）的第 3 个字段", "“HP”"}},
      {"repeated table ids, add", repeated, "_RowID,n\r\n7,1\r\n7,2\r\n", true, false, {"不唯一", "7", "不能新增或删除"}},
      {"repeated table ids, delete", repeated, "_RowID,n\r\n7,1\r\n7,2\r\n", false, true, {"不唯一", "不能新增或删除"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableOnSheet t(c.table);
    ImportPlan p;
    const ImportResult r = planWith(t, c.csv, p, c.add, c.del);
    ASSERT_EQ(r.status, ImportResult::Status::Refused);
    const std::string why = importRefusalText(r, MessageSurface::CommandLine);
    for (const std::string& n : c.named) EXPECT_NE(why.find(n), std::string::npos) << n << " in " << why;
    EXPECT_TRUE(p.empty());
    // A refused plan plans no deletions either.
    EXPECT_EQ(p.deleted(), 0);
  }
  // The window names its check boxes instead.
  TableOnSheet t(smallTable());
  ImportPlan p;
  // With both options off, an unknown id is refused, and the window's message names the two check
  // boxes by their labels instead of --add and --delete.
  const ImportResult r = planWith(t, kHeaderUtf8 + "1009,x,1,1,\r\n", p, false, false);
  const std::string why = importRefusalText(r, MessageSurface::Window);
  EXPECT_NE(why.find("“新增文件中的新记录”"), std::string::npos) << why;
  EXPECT_NE(why.find("“删除文件中缺少的记录”"), std::string::npos) << why;
  EXPECT_EQ(why.find("--add"), std::string::npos) << why;
}

// Every difference as a line, in the order the sink got them.
class Lines : public DiffSink {
 public:
  std::vector<std::string> lines;
  void matching(const DiffMatching& m) override {
    // Only position matching is reported. repeatedId falls back to 0 when it is absent.
    if (m.byPosition) lines.push_back(std::string("by position, ") + m.table + " repeats " + std::to_string(m.repeatedId.value_or(0)));
  }
  void field(const FieldChange& f) override {
    const char* k = f.kind == FieldChange::Kind::Added ? "added" : f.kind == FieldChange::Kind::Removed ? "removed" : "retyped";
    lines.push_back(std::string("field ") + k + " " + std::to_string(f.columnA) + "/" + std::to_string(f.columnB));
  }
  void recordAdded(int32_t r) override { lines.push_back("record added " + std::to_string(r)); }
  void recordRemoved(int32_t r) override { lines.push_back("record removed " + std::to_string(r)); }
  void cell(const CellDifference& d) override {
    lines.push_back("cell " + std::to_string(d.rowA) + "," + std::to_string(d.columnA) + " " + std::to_string(d.rowB) +
                    "," + std::to_string(d.columnB) + (d.bitsOnly ? " bits" : ""));
  }
};

TEST(Diff, FindsFieldsRecordsAndCellsInOrder) {
  // B: "HP" retyped 3 -> 2, "Old" removed, "New" added, record 11 removed, 14
  // added, the single of 12 differs in its bits only (both show "0.1"), a
  // text of 13 differs, a text differing after its zero byte is no change.
  TableOnSheet a(TableBuilder()
                     .header(4, 4)
                     .field("t", 1).field("HP", 3).field("Old", 3).field("s", 5)
                     .i32(10).text("x").i32(1).i32(0).f32Bits(0x3DCCCCCD)
                     .i32(11).text("y").i32(2).i32(0).f32(1)
                     .i32(12).text(std::string("z\0a", 3)).i32(3).i32(0).f32Bits(0x3DCCCCCD)
                     .i32(13).text("w").i32(4).i32(0).f32Bits(0x7FC00001)
                     .take());
  TableOnSheet b(TableBuilder()
                     .header(4, 4)
                     .field("New", 1).field("t", 1).field("HP", 2).field("s", 5)
                     .i32(14).text("n").text("q").i32(9).f32(2)
                     .i32(10).text("n").text("x").i32(1).f32Bits(0x3DCCCCCD)
                     .i32(12).text("n").text(std::string("z\0b", 3)).i32(3).f32Bits(0x3DCCCCCE)
                     .i32(13).text("n").text("W").i32(4).f32Bits(0x7FC00002)
                     .take());
  Lines sink;
  const DiffResult r = compareTables(a.doc, b.doc, sink);
  // Fields come first, then B's added row 1 (id 14) and A's removed row 2 (id 11). The cells
  // follow by row: 12's single (bits only), 13's text "w" against "W" (A's column 2 against B's
  // column 3), and 13's NaN payload (bits only).
  EXPECT_EQ(sink.lines, (std::vector<std::string>{
                            "field added 0/2", "field removed 4/0", "field retyped 3/4",
                            "record added 1", "record removed 2",
                            "cell 3,5 3,5 bits", "cell 4,2 4,3", "cell 4,5 4,5 bits"}));
  EXPECT_EQ(r.counts.cells, 3);
  EXPECT_EQ(r.counts.bitsOnlyCells, 2);
  EXPECT_FALSE(r.counts.same());

  Lines none;
  // A table compared with itself reports nothing, not even a matching line.
  EXPECT_TRUE(compareTables(a.doc, a.doc, none).counts.same());
  EXPECT_TRUE(none.lines.empty());
}

TEST(Diff, RecordsOfTheSameLayoutFindEveryCellWhateverTheTextsLengths) {
  // Texts that grow or shrink move the rest of the record; a change may sit
  // first, last, or between others; one record's texts trade a byte.
  auto table = [](const std::vector<std::tuple<std::string, int32_t, std::string, float, std::string>>& rows) {
    TableBuilder t;
    t.header(5, static_cast<int32_t>(rows.size())).field("t1", 1).field("n", 3).field("t2", 1).field("s", 5).field("t3", 1);
    int32_t id = 1;
    for (const auto& [t1, n, t2, f, t3] : rows) t.i32(id++).text(t1).i32(n).text(t2).f32(f).text(t3);
    return t.take();
  };
  TableOnSheet a(table({{"x", 1, "p", 0.5f, "end"},
                        {"x", 2, "p", 0.5f, "end"},
                        {"ab", 3, "c", 0.5f, "end"},
                        {"x", 4, "p", 0.5f, "end"},
                        {"same", 5, "q", 0.5f, "tail"}}));
  TableOnSheet b(table({{"x", 1, "p", 0.5f, "end"},
                        {"xyz", 2, "p", 0.5f, "end"},
                        {"a", 3, "bc", 0.5f, "end"},
                        {"x", 4, "p", 0.5f, "END"},
                        {"same", 6, "q", 0.75f, "tail"}}));
  Lines sink;
  compareTables(a.doc, b.doc, sink);
  // Row 1 is identical. Row 2's t1 grows, and row 3 trades a byte from t1 to t2. In row 4 only the
  // last text differs. In row 5, n goes from 5 to 6 and s from 0.5 to 0.75, between unchanged
  // texts.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"cell 2,2 2,2", "cell 3,2 3,2", "cell 3,4 3,4", "cell 4,6 4,6",
                                                  "cell 5,3 5,3", "cell 5,5 5,5"}));
}

TEST(Diff, ComparesTheSheetsEditsAndTheSummaryKeepsTheCells) {
  const std::string bytes = TableBuilder()
                                .header(2, 3)
                                .field("n", 3).field("s", 5)
                                .i32(1).i32(10).f32(0.5f)
                                .i32(2).i32(20).f32(1.5f)
                                .i32(3).i32(30).f32(2.5f)
                                .take();
  // Both start from the same bytes, so every difference comes from the edits below.
  TableOnSheet a(bytes), b(bytes);
  a.doc.setCell(2, 2, "21");   // an edit in the open table
  a.doc.setCell(3, 2, "30");   // written, but the same text
  a.doc.setCell(1, 3, "0.50");  // another text, the same single
  b.doc.setCell(3, 3, "2.5000001");  // another text, another single
  DiffSummary s;
  // DiffSummary collects the differing cells so that differs() can answer lookups afterwards.
  const DiffResult r = compareTables(a.doc, b.doc, s);
  EXPECT_EQ(r.counts.cells, 3);
  EXPECT_EQ(s.differingCells, 3);
  // Row 0 and column 0 are included, and they must never be reported.
  for (int32_t row = 0; row <= 3; ++row)
    for (int32_t col = 0; col <= 3; ++col) {
      const bool want = (row == 2 && col == 2) || (row == 1 && col == 3) || (row == 3 && col == 3);
      EXPECT_EQ(s.differs(row, col), want) << row << "," << col;
    }
  // A row past the table's end is simply not different.
  EXPECT_FALSE(s.differs(1000, 2));
}

TEST(Diff, MatchesByPositionWhenIdsRepeat) {
  // A has ids 5, 6 and 7, and B has 5 and 5, so B's repeat makes both sides match by position.
  TableOnSheet a(TableBuilder().header(1, 3).field("n", 3).i32(5).i32(1).i32(6).i32(2).i32(7).i32(3).take());
  TableOnSheet b(TableBuilder().header(1, 2).field("n", 3).i32(5).i32(1).i32(5).i32(2).take());
  Lines sink;
  const DiffResult r = compareTables(a.doc, b.doc, sink);
  EXPECT_TRUE(r.matching.byPosition);
  // A's third record has no partner. In row 2 the n values agree but the ids, 6 against 5, do not,
  // so the id column differs.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"by position, B repeats 5", "record removed 3", "cell 2,1 2,1"}));
}

// Two tables that differ in one byte only, the last of a text: wherever that
// text stands, whether the records are compared as bytes or as the texts of
// edited cells, the comparison finds the one cell and calls them different.
TEST(Diff, ATextDifferingInItsLastByteOnly) {
  // The suffixes vary only the last byte of each text, so A's and B's bytes are the same size.
  auto table = [](const std::string& lastOfFirst, const std::string& middle, const std::string& last) {
    return TableBuilder()
        .header(3, 2)
        .field("a", 1).field("n", 3).field("z", 1)
        .i32(1).text("x" + lastOfFirst).i32(5).text("same")
        .i32(2).text("mid" + middle).i32(6).text("end" + last)
        .take();
  };
  struct Case {
    const char* what;
    std::string a, b;
    std::string cell;  // the one that differs
  } cases[] = {
      {"the first text of the first record", table("1", "m", "e"), table("2", "m", "e"), "cell 1,2 1,2"},
      {"a text with a number after it", table("1", "m", "e"), table("1", "n", "e"), "cell 2,2 2,2"},
      {"the last text of the last record", table("1", "m", "e"), table("1", "m", "f"), "cell 2,4 2,4"},
      {"the last byte of the file", table("1", "m", "e"), table("1", "m", "\xFF"), "cell 2,4 2,4"},
      {"a one-byte text", TableBuilder().header(1, 1).field("t", 1).i32(1).text("a").take(),
       TableBuilder().header(1, 1).field("t", 1).i32(1).text("b").take(), "cell 1,2 1,2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.a.size(), c.b.size());
    TableOnSheet a(c.a), b(c.b);
    Lines sink;
    DiffResult r = compareTables(a.doc, b.doc, sink);
    EXPECT_EQ(sink.lines, std::vector<std::string>{c.cell});
    EXPECT_FALSE(r.counts.same());
    // The same with the cell of A written (the text it showed, last byte
    // changed to B's), then written back to A's own text.
    const int32_t row = c.cell[5] - '0', col = c.cell[7] - '0';
    std::string textB = b.text(row, col), textA = a.text(row, col);
    // Writing B's text into A makes the cell equal, even though it is now an edit and not the
    // stored bytes.
    a.doc.setCell(row, col, textB);
    Lines none;
    EXPECT_TRUE(compareTables(a.doc, b.doc, none).counts.same()) << "now equal";
    // Writing A's own text back keeps the cell edited, and it must still compare as different from
    // B.
    a.doc.setCell(row, col, textA);
    Lines edited;
    r = compareTables(a.doc, b.doc, edited);
    EXPECT_EQ(edited.lines, std::vector<std::string>{c.cell});
    EXPECT_FALSE(r.counts.same());
  }
}

// Tables the same in every byte but one field's type code: a retyped field,
// and not the same tables, whatever the codes (numbers of either kind, or
// codes that keep no values).
TEST(Diff, OnlyAFieldsTypeCodeDiffers) {
  auto table = [](uint8_t type) {
    // Field v's type code varies, and the record's value is four bytes given as an integer.
    return TableBuilder().header(2, 1).field("t", 1).field("v", type).i32(1).text("x").i32(0x3F000000).take();
  };
  // In the first four pairs both codes are at most 5 and keep four value bytes. The pair 7 to 9
  // uses codes that keep none.
  const uint8_t pairs[][2] = {{3, 2}, {2, 3}, {4, 5}, {5, 4}, {7, 9}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(std::to_string(p[0]) + " -> " + std::to_string(p[1]));
    std::string bytesB = table(p[1]);
    // For codes that keep no values, the last four bytes, the value the builder wrote, are cut
    // from both tables.
    if (p[0] > 5) bytesB = table(p[1]).substr(0, table(p[1]).size() - 4);  // no value bytes for either code
    std::string bytesA = p[0] > 5 ? table(p[0]).substr(0, table(p[0]).size() - 4) : table(p[0]);
    TableOnSheet a(bytesA), b(bytesB);
    Lines sink;
    const DiffResult r = compareTables(a.doc, b.doc, sink);
    // v is column 3 in both tables (id=1, t=2), so the one difference is that field, retyped.
    EXPECT_EQ(sink.lines, std::vector<std::string>{"field retyped 3/3"});
    EXPECT_EQ(r.counts.fieldsRetyped, 1);
    EXPECT_FALSE(r.counts.same());
  }
}

}  // namespace
}  // namespace dnt
