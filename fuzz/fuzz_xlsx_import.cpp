// A workbook made from the input, read as the rows of an import into a small
// table. The first byte chooses how: bit 0 the rest is the archive itself
// (the zip reader fuzzed); otherwise the rest is a list of members (a byte
// choosing the part's name, two bytes of length, the part's bytes) put into
// an archive stored (bit 1 clear) or deflated by the project's zip writer.
//
// What must hold:
// - the rows keep at most the fields asked for, their counts agree
//   (kept <= in all, filled <= in all), and their row numbers only grow;
// - a refused import has a reason and plans nothing; the table is not
//   written;
// - every planned change and every cell held back passes the edit's check
//   and is GBK without a zero byte; applied with every held cell let in,
//   the sheet shows each one, and the undo step gives the table back.
#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "exchange/import.h"
#include "exchange/xlsx_reader.h"
#include "exchange/zip_writer.h"
#include "fuzz/fuzz_support.h"
#include "platform/atomic_file.h"
#include "sheet/value_check.h"
#include "tablefile/table_builder.h"
#include "tests/support/zip_fixture.h"

using namespace dnt;

namespace {

const char* const kParts[] = {"[Content_Types].xml",     "_rels/.rels",          "xl/workbook.xml",
                              "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",
                              "xl/worksheets/sheet2.xml", "xl/styles.xml"};

using Table = fuzz::SubjectTable;

Table& table() {
  static Table t(TableBuilder()
                     .header(4, 3)
                     .field("\xC3\xFB\xB3\xC6", 1).field("HP", 3).field("Speed", 5).field("Skip", 9)
                     .i32(1).text("00123").i32(1).f32(0.1f)
                     .i32(2).text("\xC1\xFA").i32(-7).f32(1234567.0f)
                     .i32(3).text("a\r\nb").i32(2147483647).f32Bits(0x7FC00001)
                     .endMarker()
                     .take());
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  static fuzz::ScratchFile archive;
  if (flags & 1) {
    archive.set(rest);
  } else {
    std::vector<std::pair<std::string, std::string>> members;
    for (size_t at = 0; at + 3 <= rest.size();) {
      const std::string name = kParts[static_cast<unsigned char>(rest[at]) % std::size(kParts)];
      const size_t len = static_cast<unsigned char>(rest[at + 1]) | static_cast<size_t>(static_cast<unsigned char>(rest[at + 2])) << 8;
      at += 3;
      members.emplace_back(name, rest.substr(at, len));
      at += std::min(len, rest.size() - at);
    }
    if (flags & 2) {
      AtomicFile f(archive.path());
      ZipWriter z(f, 1);
      for (const auto& [name, bytes] : members) {
        z.begin(name);
        z.write(bytes);
      }
      FUZZ_CHECK(z.finish() && f.commit(), "the zip writer failed: %s", f.error().c_str());
    } else {
      archive.set(dnt::testing::storedZip(members));
    }
  }

  Table& t = table();
  const size_t maxFields = static_cast<size_t>(t.state.fieldCount) + 2;
  {
    XlsxRows rows(archive.path(), maxFields, 1 << 20);
    uint64_t line = 0;
    while (rows.ok() && rows.next() == RowSource::Step::Record) {
      FUZZ_CHECK(rows.size() <= maxFields, "%zu fields kept of %zu asked for", rows.size(), maxFields);
      FUZZ_CHECK(rows.size() <= rows.fieldsInRecord() && rows.filledFields() <= rows.fieldsInRecord() &&
                     rows.filledFields() > 0,
                 "counts: %zu kept, %zu filled, %zu in all", rows.size(), rows.filledFields(), rows.fieldsInRecord());
      FUZZ_CHECK(rows.line() > line, "row %llu after row %llu", (unsigned long long)rows.line(), (unsigned long long)line);
      line = rows.line();
      for (size_t i = 0; i < rows.size(); ++i) (void)rows.field(i);
    }
  }

  ImportPlan plan;
  ImportOptions options;
  options.memoryBudget = 1 << 20;
  const ImportResult r = planImportFile(t.state, t.sheet, archive.path(), plan, options, nullptr, ImportFormat::Xlsx);
  FUZZ_CHECK(t.file.contents() == t.bytes, "the table file was written");
  if (!r.ok()) {
    FUZZ_CHECK(!r.reason.empty(), "a refusal without a reason");
    FUZZ_CHECK(plan.empty(), "a refusal with a plan");
    return 0;
  }
  auto check = [&](int32_t row, int32_t col, std::string_view text) {
    const FieldKind kind = fieldKindOfColumn(t.state.columnTypes, col);
    FUZZ_CHECK(row >= 1 && row <= t.state.rowCount && col >= 2 && col <= t.state.fieldCount + 1,
               "a change outside the table: %d, %d", row, col);
    FUZZ_CHECK(checkTyped(kind, text) == ValueProblem::None, "a change that fails the edit's check");
    FUZZ_CHECK(text.find('\0') == std::string_view::npos && isExactGbk(text), "a change that is not GBK");
  };
  plan.forEachChange(check);
  plan.forEachHeldBack([&](int32_t row, int32_t col, Rewrite, std::string_view text) { check(row, col, text); });
  std::vector<std::tuple<int32_t, int32_t, std::string>> all;
  plan.forEachChange([&](int32_t row, int32_t col, std::string_view text) { all.emplace_back(row, col, text); });
  plan.forEachHeldBack([&](int32_t row, int32_t col, Rewrite, std::string_view text) { all.emplace_back(row, col, text); });
  HistoryStep undo;
  applyImport(plan, t.sheet, &undo, true, [](int32_t, int32_t) { return true; });
  for (const auto& [row, col, text] : all)
    FUZZ_CHECK(t.sheet.cell(row, col) == text, "cell %d,%d does not show its change", row, col);
  undo.swap(t.sheet);
  FUZZ_CHECK(t.allTexts() == t.texts, "undo did not give the table back");
  return 0;
}
