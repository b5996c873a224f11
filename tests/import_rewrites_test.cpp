// What an import makes of a spreadsheet's own doings: rewrites held back
// (and let in when asked), error values refused, integer fractions cut and
// counted, records the file lacks counted, leftovers passed over, the
// encoding found, characters GBK lacks named; and a workbook read through
// the same plan as a CSV.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "exchange/import.h"
#include "exchange/rewrites.h"
#include "exchange/spreadsheet_values.h"
#include "exchange/xlsx_export.h"
#include "tablefile/table_builder.h"
#include "tests/support/table_fixture.h"
#include "tests/support/zip_fixture.h"

namespace dnt {
namespace {

using TableOnSheet = dnt::testing::TableFixture;

// numberCellText writes a double as a spreadsheet cell shows it: at most 15 significant digits,
// and an E exponent for large or tiny magnitudes. So 1.2345678901234567e19 gives
// "1.23456789012346E+19", 0.1 + 0.2 gives "0.3", 1e15 gives "1E+15" while 999999999999999 stays
// plain, and 0.000001 gives "1E-6" while -0.000012 stays plain.
TEST(SpreadsheetValues, NumbersAsSpreadsheetsWriteThem) {
  EXPECT_EQ(shortestSingleText(0.1f), "0.1");
  EXPECT_EQ(shortestSingleText(3.4028235e38f), "3.4028235e+38");
  EXPECT_EQ(shortestSingleText(0.000012345678f), "1.2345678e-05");
  const std::pair<double, const char*> cells[] = {
      {123, "123"}, {0.5, "0.5"}, {100000, "100000"}, {-0.000012, "-0.000012"}, {0.000001, "1E-6"},
      {1.2345678901234567e19, "1.23456789012346E+19"}, {0.1 + 0.2, "0.3"}, {1e15, "1E+15"}, {999999999999999, "999999999999999"}};
  for (const auto& [x, text] : cells) EXPECT_EQ(numberCellText(x), text) << x;
  // A workbook's number cell already in that form is taken as it is: the
  // shortcut must agree with the conversion, both ways.
  for (const char* t : {"0", "123", "-0.5", "0.00001", "123456789012345", "1234567890.12345", "100000"})
    EXPECT_TRUE(isNumberCellText(t)) << t;
  // Rejected because the conversion would never write them so: "0.000001" comes out as 1E-6,
  // "1234567890123456" has 16 digits, and "-0" and "0.0" are not how zero is written, nor are
  // leading zeros or a fraction's trailing zero.
  for (const char* t : {"-0", "0123", "1.50", "1.", ".5", "1e5", "0.000001", "1234567890123456", "12345678.123456789",
                        "+1", " 1", "1,000", "", "-", "0.0"})
    EXPECT_FALSE(isNumberCellText(t)) << t;
  // A fixed seed keeps both random sweeps repeatable.
  std::mt19937_64 rng(5);
  // Parses the text back to a double and requires the conversion to give exactly the same text, so
  // every text isNumberCellText accepts must be a fixed point of numberCellText.
  auto shortcutAgrees = [](const std::string& text) {
    double x = 0;
    std::from_chars(text.data(), text.data() + text.size(), x);
    EXPECT_EQ(numberCellText(x), text);
  };
  for (int i = 0; i < 100000; ++i) {
    // Texts a writer may put in a number cell: a sign, digits, a point.
    std::string t = rng() % 2 ? "-" : "";
    // Between 1 and 16 whole digits; the fraction has 0 to 16 digits, and none in about a third of
    // the texts.
    const size_t whole = 1 + rng() % 16, fraction = rng() % 3 ? rng() % 17 : 0;
    for (size_t k = 0; k < whole; ++k) t.push_back(static_cast<char>('0' + rng() % 10));
    if (fraction) t.push_back('.');
    // Half the time each of the first four fraction digits is zero, to reach the small values near
    // where the exponent form takes over.
    for (size_t k = 0; k < fraction; ++k) t.push_back(static_cast<char>('0' + (k < 4 && rng() % 2 ? 0 : rng() % 10)));
    // starts_with gives 0 or 1, so this zeroes the first digit after any sign.
    if (rng() % 2) t[t.starts_with('-')] = '0';  // 0.000ddd and the like
    // Texts the shortcut refuses are not checked here; they need not be fixed points.
    if (isNumberCellText(t)) shortcutAgrees(t);
  }
  for (int i = 0; i < 100000; ++i) {
    // What spreadsheets write for doubles of any kind.
    const uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, 8);
    // Odd rounds turn the bits into an integer, shifted right by up to 63 and divided by a power
    // of ten up to 10^19, for values that look decimal; even rounds keep the raw bit pattern.
    if (i % 2) x = static_cast<double>(static_cast<int64_t>(bits) >> (bits % 64)) / std::pow(10.0, static_cast<double>(bits % 20));
    // Raw bit patterns can be NaN or infinite, which no cell holds.
    if (!std::isfinite(x)) continue;
    const std::string text = numberCellText(x);
    // Only exponent-form output may fail the shortcut; any plain digit text the conversion writes
    // must be accepted.
    if (isNumberCellText(text)) shortcutAgrees(text);
    else EXPECT_NE(text.find('E'), std::string::npos) << text << ": a plain text the shortcut does not take";
  }
  const std::pair<const char*, std::optional<double>> texts[] = {
      {"00123", 123}, {" 42", 42}, {"1,234.5", 1234.5}, {"1e5", 100000}, {"+.5", 0.5}, {"-1,000,000", -1e6},
      {"1.23456789012346E+019", 1.23456789012346e19}, {"1,23", std::nullopt}, {"12a", std::nullopt},
      {"", std::nullopt}, {"1e", std::nullopt}, {"1e999", std::nullopt}, {"1,5", std::nullopt}};
  // spreadsheetNumber is the looser reader of what a user typed: leading zeros, blanks, thousands
  // separators, an exponent, a plus sign. "1,23" and "1,5" are refused because the group after the
  // comma is not three digits, and "1e999" is refused because it overflows.
  for (const auto& [t, v] : texts) EXPECT_EQ(spreadsheetNumber(t), v) << t;
  // Error values must match exactly, case included; "Err:" needs exactly three digits after it.
  for (const char* e : {"#DIV/0!", "#VALUE!", "#N/A", "#NAME?", "Err:502", "#SPILL!"}) EXPECT_TRUE(isSpreadsheetError(e)) << e;
  for (const char* e : {"#DIV/0", "Err:50", "Err:5020", "#n/a", "N/A", ""}) EXPECT_FALSE(isSpreadsheetError(e)) << e;
}

// classifyRewrite compares a cell's old text with the text that came back and names the rewrite a
// spreadsheet would make, or None for a real edit. Text cells hold the same number written another
// way, a 20-digit number cut to 15 significant digits, or line breaks changed in either direction.
// For reals, "3.14159" shown as "3.14" is a rounding but "3.15" is an edit, and "3.1416" as "3.14"
// is an edit too. An integer changed from 1234567 to 1234570 is taken as an edit.
TEST(Rewrites, TellsASpreadsheetsRewritesFromEdits) {
  using R = Rewrite;
  const struct {
    FieldKind kind;
    const char *old, *now;
    Rewrite want;
  } cases[] = {
      {FieldKind::Text, "00123", "123", R::NumberWrittenDifferently},
      {FieldKind::Text, "1e5", "100000", R::NumberWrittenDifferently},
      {FieldKind::Text, "1,234.5", "1234.5", R::NumberWrittenDifferently},
      {FieldKind::Text, " 42", "42", R::NumberWrittenDifferently},
      {FieldKind::Text, "12345678901234567890", "1.23456789012346E+019", R::NumberRoundedTo15Digits},
      {FieldKind::Text, "a\r\nb\rc", "a\nb\nc", R::LineBreaks},
      {FieldKind::Text, "a\nb", "a\r\nb", R::LineBreaks},
      {FieldKind::Text, "123", "124", R::None},
      {FieldKind::Text, "abc", "ABC", R::None},
      {FieldKind::Text, "a\nb", "a b", R::None},
      {FieldKind::Text, "0.1", "0.10000000000000001", R::NumberWrittenDifferently},
      {FieldKind::Real, "3.40282e+038", "3.4e+038", R::SingleRoundedAsShown},
      {FieldKind::Real, "3.14159", "3.14", R::SingleRoundedAsShown},
      {FieldKind::Real, "2.99999", "3", R::SingleRoundedAsShown},
      {FieldKind::Real, "3.14159", "3.15", R::None},
      {FieldKind::Real, "3.1416", "3.14", R::None},  // 5 digits: a spreadsheet shows them all
      {FieldKind::Integer, "1234567", "1234570", R::None},
  };
  for (const auto& c : cases) EXPECT_EQ(classifyRewrite(c.kind, c.old, c.now), c.want) << c.old << " -> " << c.now;
}

// name (text), n (integer), s (single), t (text)
std::string table() {
  // Four records, ids 1 to 4. Record 1 has a leading-zero name, a single with more digits than a
  // spreadsheet shows, and a CRLF text. Record 2 holds an error value as text. The CSVs below
  // leave out record 4.
  return TableBuilder()
      .header(4, 4)
      .field("name", 1).field("n", 3).field("s", 5).field("t", 1)
      .i32(1).text("00123").i32(10).f32(3.14159265f).text("a\r\nb")
      .i32(2).text("x").i32(20).f32(0.5f).text("#N/A")
      .i32(3).text("y").i32(30).f32(1.5f).text("")
      .i32(4).text("z").i32(40).f32(2.5f).text("")
      .endMarker().take();
}

struct Planned {
  ImportResult result;
  ImportPlan plan;
};
// Plans only; the document is not touched until applyImport.
Planned plan(const TableOnSheet& t, const std::string& csv, ImportOptions o = {}) {
  Planned p;
  MemorySource src(csv);
  p.result = planCsvImport(t.doc, src, p.plan, o);
  return p;
}

// Column 2 is name, 3 is n, 4 is s and 5 is t, as the held-back list shows. Record 1 yields three
// held-back rewrites (123, 3.14, a\nb). Record 2 changes name to x2, and 20.9 cut to 20 is counted
// as truncated without a change. Record 3's -30.5 becomes -30, which is both a change and a
// truncation. Record 4 is counted as missing.
TEST(ImportRewrites, HeldBackCountedByFieldAndLetInWhenAsked) {
  TableOnSheet t(table());
  Planned p = plan(t, "_RowID,name,n,s,t\n1,123,10,3.14,\"a\nb\"\n2,x2,20.9,0.5,#N/A\n3,y,-30.5,1.5,\n");
  ASSERT_TRUE(p.result.ok()) << p.result.reason;
  const ImportSummary& s = p.plan.summary;
  EXPECT_EQ(p.plan.cells(), 2);  // x2, and -30.5 -> -30 (20.9 -> 20 is no change)
  EXPECT_EQ(p.plan.heldBack(), 3);
  EXPECT_EQ(s.columns[2].changed, 1);
  EXPECT_EQ(s.columns[2].heldBack, 1);
  EXPECT_EQ(s.columns[3].changed, 1);
  EXPECT_EQ(s.columns[3].truncated, 2);
  EXPECT_EQ(s.columns[4].heldBack, 1);
  EXPECT_EQ(s.columns[5].heldBack, 1);
  EXPECT_EQ(s.truncated, 2);
  EXPECT_EQ(s.recordsMissing, 1);
  EXPECT_EQ(s.missingIds, std::vector<int32_t>{4});
  std::vector<std::string> held;
  p.plan.forEachHeldBack([&](int32_t r, int32_t c, Rewrite why, std::string_view text) {
    held.push_back(std::to_string(r) + "," + std::to_string(c) + "," + std::to_string(static_cast<int>(why)) + "," + std::string(text));
  });
  // The third field is the Rewrite as a number, here NumberWrittenDifferently 1, LineBreaks 3 and
  // SingleRoundedAsShown 4.
  EXPECT_EQ(held, (std::vector<std::string>{"1,2,1,123", "1,4,4,3.14", "1,5,3,a\nb"}));

  // Let in: the cells the caller picks, here the line breaks only.
  const ImportCounts n = applyImport(p.plan, t.doc, nullptr, false, nullptr, [](RecordIndex, int32_t c) { return c == 5; });
  EXPECT_EQ(n.cells, 3);
  EXPECT_EQ(n.records, 3);
  EXPECT_EQ(t.text(1, 5), "a\nb");
  EXPECT_EQ(t.text(1, 2), "00123");
  EXPECT_EQ(t.text(3, 3), "-30");
  EXPECT_EQ(t.text(2, 2), "x2");
}

// An error value in n or name that differs from the cell refuses the whole plan. The #N/A in t
// passes because it equals the cell's own text.
TEST(ImportRewrites, RefusesErrorValuesWhereTheyDiffer) {
  TableOnSheet t(table());
  for (const char* csv : {"_RowID,name,n,s,t\n2,x,#DIV/0!,0.5,#N/A\n", "_RowID,name,n,s,t\n3,Err:502,30,1.5,\n"}) {
    Planned p = plan(t, csv);
    EXPECT_EQ(p.result.status, ImportResult::Status::Refused) << csv;
    EXPECT_NE(p.result.reason.find("错误值"), std::string::npos) << p.result.reason;
  }
  EXPECT_TRUE(plan(t, "_RowID,name,n,s,t\n2,x,20,0.5,#N/A\n").result.ok()) << "the same error text as the cell's";
}

// Empty columns with empty headers after the last one, and empty rows at the end, are counted and
// skipped; the one real change is n 10 -> 11. Leftovers are refused when a named column follows an
// empty one, when an empty row comes before a record, or when a value stands under an extra
// column.
TEST(ImportRewrites, PassesOverASpreadsheetsLeftoversOnly) {
  TableOnSheet t(table());
  Planned p = plan(t, "_RowID,name,n,s,t,,\n1,00123,11,3.14159,\"a\r\nb\",,\n,,,,,,\n,,,,,,\n\n");
  ASSERT_TRUE(p.result.ok()) << p.result.reason;
  EXPECT_EQ(p.plan.summary.trailingEmptyColumns, 2);
  EXPECT_EQ(p.plan.summary.trailingEmptyRows, 2);
  EXPECT_EQ(p.plan.cells(), 1);
  for (const char* bad : {"_RowID,name,n,s,t,,x\n", "_RowID,name,n,s,t\n1,00123,11,3.14159,,\n,,,,\n2,x,20,0.5,#N/A\n",
                          "_RowID,name,n,s,t\n1,00123,11,3.14159,,7\n"}) {
    Planned q = plan(t, bad);
    EXPECT_EQ(q.result.status, ImportResult::Status::Refused) << bad;
  }
}

// With no encoding given, UTF-8 and GBK input are both found and end up as the same stored bytes.
// A byte-order mark means UTF-8, so the GBK bytes after it are refused. UTF-8 text declared as GBK
// is refused at eight characters that read as UTF-8, unless forceEncoding is set, and is taken as
// GBK at seven.
TEST(ImportRewrites, FindsTheEncodingAndRefusesUtf8GivenAsGbk) {
  TableOnSheet t(TableBuilder().header(1, 1).field("name", 1).i32(1).text("\xC1\xFA").endMarker().take());  // 龙
  struct Case {
    const char* what;
    std::string csv;
    std::optional<CsvEncoding> given;
    bool force;
    const char* result;  // the cell's text afterwards, or nullptr when refused
    ImportSummary::Source source = ImportSummary::Source::CsvUtf8;
  } cases[] = {
      {"UTF-8 found", "_RowID,name\n1,凤\n", std::nullopt, false, "\xB7\xEF"},
      {"GBK found", "_RowID,name\n1,\xB7\xEF\n", std::nullopt, false, "\xB7\xEF", ImportSummary::Source::CsvGbk},
      {"a mark means UTF-8", "\xEF\xBB\xBF_RowID,name\n1,\xB7\xEF\n", std::nullopt, false, nullptr},
      {"UTF-8 given as GBK: 8 places", "_RowID,name\n1,寒冰法杖寒冰法杖\n", CsvEncoding::Gbk, false, nullptr},
      {"...imported anyway when forced", "_RowID,name\n1,\xC1\xFA\xC1\xFA寒冰法杖寒冰法杖\n", CsvEncoding::Gbk, true,
       "\xC1\xFA\xC1\xFA\xE5\xAF\x92\xE5\x86\xB0\xE6\xB3\x95\xE6\x9D\x96\xE5\xAF\x92\xE5\x86\xB0\xE6\xB3\x95\xE6\x9D\x96",
       ImportSummary::Source::CsvGbk},
      {"7 places are not enough to tell", "_RowID,name\n1,寒冰法杖寒冰é\n", CsvEncoding::Gbk, false,
       "\xE5\xAF\x92\xE5\x86\xB0\xE6\xB3\x95\xE6\x9D\x96\xE5\xAF\x92\xE5\x86\xB0\xC3\xA9", ImportSummary::Source::CsvGbk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportOptions o;
    o.encoding = c.given;
    o.forceEncoding = c.force;
    Planned p = plan(t, c.csv, o);
    if (!c.result) {
      EXPECT_FALSE(p.result.ok());
      continue;
    }
    ASSERT_TRUE(p.result.ok()) << p.result.reason;
    EXPECT_EQ(p.plan.summary.source, c.source);
    std::string text;
    // The single record and field give at most one change, and this keeps its text.
    p.plan.forEachChange(t.doc, [&](int32_t, int32_t, std::string_view g) { text = g; });
    EXPECT_EQ(text, c.result);
  }
  // A character GBK lacks is reported by its code point and the whole cell text it sits in.
  Planned named = plan(t, "_RowID,name\n1,Brand™ x\n");
  EXPECT_NE(named.result.reason.find("U+2122 (™)"), std::string::npos) << named.result.reason;
  EXPECT_NE(named.result.reason.find("“Brand™ x”"), std::string::npos) << named.result.reason;
}

TEST(ImportWorkbook, ReadsThroughTheSamePlan) {
  TableOnSheet t(table());
  // As a spreadsheet saves it: numbers where the table has texts, texts
  // where it has numbers, a fraction for an integer, a formula's cached
  // value, a missing record.
  const std::string rows =
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
      "<c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>123</v></c><c r=\"C2\" t=\"s\"><v>5</v></c>"
      "<c r=\"D2\"><v>3.1415927</v></c><c r=\"E2\" t=\"inlineStr\"><is><t>a_x000D_\nb</t></is></c></row>"
      "<row r=\"3\"><c r=\"A3\"><v>2</v></c><c r=\"B3\" t=\"str\"><f>\"x\"&amp;\"!\"</f><v>x!</v></c><c r=\"C3\"><v>20</v></c>"
      "<c r=\"D3\"><v>0.5</v></c><c r=\"E3\" t=\"e\"><v>#N/A</v></c></row>"
      "<row r=\"4\"><c r=\"A4\"><v>3</v></c><c r=\"B4\" t=\"s\"><v>6</v></c><c r=\"C4\"><v>30.75</v></c><c r=\"D4\"><v>1.5</v></c></row>";
  // Shared strings 0 to 4 are the headers, 5 is "11" and 6 is "y".
  const std::string shared = "<si><t>_RowID</t></si><si><t>name</t></si><si><t>n</t></si><si><t>s</t></si><si><t>t</t></si>"
                             "<si><t>11</t></si><si><t>y</t></si>";
  const std::string path = t.dir.write("w.xlsx", dnt::testing::workbookWith(rows, shared));
  ImportPlan p;
  // C2 holds the shared string "11", so n 10 -> 11, and B3's cached formula value "x!" replaces
  // "x". B2's number 123 for the text "00123" is held back. D2's shown single matches, and E2's
  // _x000D_ escape gives back the stored CRLF. C4's 30.75 truncates to the stored 30, and the
  // absent E4 equals the empty text.
  const ImportResult r = planImportFile(t.doc, path, p, {});
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(p.summary.source, ImportSummary::Source::Workbook);
  std::vector<std::string> changes;
  p.forEachChange(t.doc, [&](int32_t row, int32_t col, std::string_view text) {
    changes.push_back(std::to_string(row) + "," + std::to_string(col) + "," + std::string(text));
  });
  // The plan visits changes by column, not by row.
  std::sort(changes.begin(), changes.end());  // the edit keeps them by column
  EXPECT_EQ(changes, (std::vector<std::string>{"1,3,11", "2,2,x!"}));
  EXPECT_EQ(p.heldBack(), 1) << "00123 -> 123";
  EXPECT_EQ(p.summary.truncated, 1) << "30.75 -> 30";
  EXPECT_EQ(p.summary.recordsMissing, 1);
}

// Exporting to a workbook and importing it again must plan nothing.
TEST(ImportWorkbook, AnUntouchedExportChangesNothing) {
  TableOnSheet t(table());
  ASSERT_TRUE(exportXlsx(t.doc, t.dir / "e.xlsx").ok());
  ImportPlan p;
  const ImportResult r = planImportFile(t.doc, t.dir / "e.xlsx", p, {});
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_TRUE(p.empty());
  EXPECT_EQ(p.summary.recordsMissing, 0);
}

}  // namespace
}  // namespace dnt
