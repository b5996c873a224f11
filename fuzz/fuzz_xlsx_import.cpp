// A workbook made from the input, read as the rows of an import into a small
// table. The first byte chooses how: bit 0 the rest is the archive itself
// (the zip reader fuzzed); otherwise the rest is a list of members (a byte
// choosing the part's name, two bytes of length, the part's bytes) put into
// an archive stored (bit 1 clear) or deflated by the project's zip writer.
//
// Bits 2 to 6 choose how many bytes the XML reader holds at a time (16 to
// 109), so that tags, texts and names cross its pieces.
//
// What must hold:
// - the rows keep at most the fields asked for, their counts agree
//   (kept <= in all, filled <= in all), and their row numbers only grow;
// - the rows, and the reason of a failure, are the same whatever the XML
//   reader's piece (but for damaged compressed data, which shows only at
//   the end of its member: then the rows before the failure may differ in
//   number);
// - a refused import has a reason and plans nothing; the table is not
//   written;
// - every planned change and every cell held back passes the edit's check
//   and is GBK without a zero byte; applied with every held cell let in,
//   the sheet shows each one, and the undo step gives the table back.
#include <algorithm>
#include <optional>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/exchange_messages.h"
#include "exchange/import.h"
#include "exchange/xlsx_reader.h"
#include "exchange/xml_reader.h"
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

// The rows of a workbook, read with the XML reader holding piece bytes at a
// time and checked as they come, then how the reading ended.
struct Reading {
  std::vector<std::string> rows;
  bool ended = false;
  std::string error;
};
Reading readRows(const std::string& path, size_t maxFields, size_t piece) {
  XlsxRows rows(path, maxFields, 1 << 20, piece);
  Reading out;
  RowSource::Step step = RowSource::Step::Failed;
  uint64_t line = 0;
  while (rows.ok() && (step = rows.next()) == RowSource::Step::Record) {
    FUZZ_CHECK(rows.size() <= maxFields, "%zu fields kept of %zu asked for", rows.size(), maxFields);
    FUZZ_CHECK(rows.size() <= rows.fieldsInRecord() && rows.filledFields() <= rows.fieldsInRecord() &&
                   rows.filledFields() > 0,
               "counts: %zu kept, %zu filled, %zu in all", rows.size(), rows.filledFields(), rows.fieldsInRecord());
    FUZZ_CHECK(rows.line() > line, "row %llu after row %llu", (unsigned long long)rows.line(), (unsigned long long)line);
    line = rows.line();
    std::string row = std::to_string(line) + " " + std::to_string(rows.fieldsInRecord()) + " " +
                      std::to_string(rows.filledFields());
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string_view f = rows.field(i);
      // Appended piece by piece: mingw's g++ warns of an overlap in a chain of +.
      row += ' ';
      row += std::to_string(static_cast<int>(rows.kind(i)));
      row += ':';
      row += std::to_string(f.size());
      row += ':';
      row.append(f);
    }
    out.rows.push_back(std::move(row));
  }
  out.ended = step == RowSource::Step::End;
  out.error = rows.error();
  FUZZ_CHECK(out.ended == out.error.empty(), "ended %d with the error \"%s\"", out.ended, out.error.c_str());
  return out;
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
  const size_t maxFields = static_cast<size_t>(t.doc.fieldCount()) + 2;
  const size_t piece = 16 + ((flags >> 2) & 31) * 3;
  // Damaged compressed data shows at the end of its member: read in pieces,
  // the rows before it come first. Otherwise the pieces change nothing.
  const Reading whole = readRows(archive.path(), maxFields, XmlReader::kDefaultPiece);
  const Reading pieces = readRows(archive.path(), maxFields, piece);
  FUZZ_CHECK(whole.ended == pieces.ended, "read %zu bytes at a time, the reading %s: %s", piece,
             pieces.ended ? "ended" : "failed", (whole.ended ? pieces.error : whole.error).c_str());
  const size_t common = std::min(whole.rows.size(), pieces.rows.size());
  const auto differ = std::mismatch(whole.rows.begin(), whole.rows.begin() + common, pieces.rows.begin());
  FUZZ_CHECK(differ.first == whole.rows.begin() + common && (!whole.ended || whole.rows.size() == pieces.rows.size()),
             "read %zu bytes at a time, row %zu differs:\n  %s\nnot\n  %s", piece,
             static_cast<size_t>(differ.first - whole.rows.begin()),
             differ.second == pieces.rows.end() ? "(none)" : differ.second->c_str(),
             differ.first == whole.rows.end() ? "(none)" : differ.first->c_str());
  const bool damaged = whole.error.find("压缩包中的") != std::string::npos || pieces.error.find("压缩包中的") != std::string::npos;
  FUZZ_CHECK(damaged || whole.error == pieces.error, "read %zu bytes at a time, the reading failed with\n  %s\nnot\n  %s",
             piece, pieces.error.c_str(), whole.error.c_str());

  ImportPlan plan;
  ImportOptions options;
  options.memoryBudget = 1 << 20;
  const ImportResult r = planImportFile(t.doc, archive.path(), plan, options, nullptr, ImportFormat::Xlsx);
  FUZZ_CHECK(t.file.contents() == t.bytes, "the table file was written");
  if (!r.ok()) {
    FUZZ_CHECK(!importRefusalText(r, MessageSurface::CommandLine).empty(), "a refusal without a reason");
    FUZZ_CHECK(plan.empty(), "a refusal with a plan");
    return 0;
  }
  auto check = [&](int32_t row, int32_t col, std::string_view text) {
    const FieldKind kind = t.doc.columnKind(col);
    FUZZ_CHECK(row >= 1 && row <= t.doc.recordCount() && col >= 2 && col <= t.doc.fieldCount() + 1,
               "a change outside the table: %d, %d", row, col);
    FUZZ_CHECK(checkTyped(kind, text) == ValueProblem::None, "a change that fails the edit's check");
    FUZZ_CHECK(text.find('\0') == std::string_view::npos && isExactGbk(text), "a change that is not GBK");
  };
  // Every change of the plan, by record place and column.
  auto forEachChange = [&](auto&& f) {
    plan.edit.cells.forEachCell([&](int32_t col, RecordKey key, const std::optional<std::string_view>& text) {
      FUZZ_CHECK(text.has_value(), "a change back to the loaded bytes");
      f(t.doc.indexOf(key), col, *text);
    });
  };
  forEachChange(check);
  plan.forEachHeldBack([&](int32_t row, int32_t col, Rewrite, std::string_view text) { check(row, col, text); });
  std::vector<std::tuple<int32_t, int32_t, std::string>> all;
  forEachChange([&](int32_t row, int32_t col, std::string_view text) { all.emplace_back(row, col, text); });
  plan.forEachHeldBack([&](int32_t row, int32_t col, Rewrite, std::string_view text) { all.emplace_back(row, col, text); });
  History history;
  applyImport(plan, t.doc, &history, true, nullptr, [](RecordIndex, int32_t) { return true; });
  for (const auto& [row, col, text] : all)
    FUZZ_CHECK(t.doc.cell(row, col) == text, "cell %d,%d does not show its change", row, col);
  history.undo(t.doc);
  FUZZ_CHECK(t.allTexts() == t.texts, "undo did not give the table back");
  return 0;
}
