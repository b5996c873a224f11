// Arbitrary bytes as the CSV of an import into a small table. The first byte
// chooses the encoding, the table (ids unique, or repeated so that records
// match by position) and the piece size the reader gets its bytes in; the
// rest is the CSV.
//
// What must hold:
// - the reader gives the same records, lines and faults in pieces of any
//   size, and the same as a plain reading of the whole text by the rules;
// - a refused import has a reason, plans nothing, and leaves the table file
//   and the CSV as they were;
// - a planned change is a real change of a cell that may change, passes the
//   edit's check, is GBK without a zero byte, and is planned once;
// - applied, the sheet shows every change, highlighted, can be saved, and
//   planning the same CSV again changes nothing (matching by id); the undo
//   step gives back the table exactly as loaded.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "exchange/csv_encoding.h"
#include "exchange/csv_reader.h"
#include "exchange/import.h"
#include "fuzz/fuzz_support.h"
#include "modify/engine.h"
#include "sheet/recording_display.h"
#include "sheet/value_check.h"
#include "app/exchange_messages.h"
#include "app/saving.h"
#include "table/history.h"
#include "table/save.h"
#include "tablefile/table_builder.h"

using namespace dnt;

namespace {

using Table = fuzz::SubjectTable;

Table& uniqueIds() {
  static Table t(TableBuilder()
                     .header(5, 4)
                     .field("\xC3\xFB\xB3\xC6", 1).field("HP", 3).field("Speed", 5).field("Skip", 9).field("t,2", 1)
                     .i32(5).text("a,b").i32(1).f32(0.1f).text("")
                     .i32(3).text("\xC1\xFA").i32(-7).f32(1234567.0f).text("x\"y")
                     .i32(9).text("").i32(2147483647).f32Bits(0x7FC00001).text("line\r\nbreak")
                     .i32(1).text("\xFF").i32(0).f32Bits(0x80000000).text(" pad ")
                     .endMarker()
                     .take());
  return t;
}

Table& repeatedIds() {
  static Table t(TableBuilder()
                     .header(2, 3)
                     .field("n", 3).field("s", 4)
                     .i32(7).i32(1).f32(0.5f)
                     .i32(7).i32(2).f32(-1e-9f)
                     .i32(8).i32(3).f32(0.000012345678f)
                     .endMarker()
                     .take());
  return t;
}

// The CSV read the plain way: the whole text at once, by the same rules.
struct Plain {
  std::vector<std::vector<std::string>> records;
  std::vector<uint64_t> lines;
  bool failed = false;
  uint64_t failedLine = 0;
};

Plain readPlainly(std::string_view s) {
  Plain p;
  size_t i = s.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  uint64_t line = 1;
  auto lineEnd = [&] {  // at a CR or LF
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    ++i;
    ++line;
  };
  while (i < s.size()) {
    if (s[i] == '\r' || s[i] == '\n') {
      lineEnd();
      continue;
    }
    p.lines.push_back(line);
    std::vector<std::string> fields;
    for (;;) {
      std::string f;
      if (i < s.size() && s[i] == '"') {
        const uint64_t opened = line;
        ++i;
        for (;;) {
          if (i >= s.size()) {
            p.failed = true;
            p.failedLine = opened;
            return p;
          }
          if (s[i] == '"') {
            if (i + 1 < s.size() && s[i + 1] == '"') {
              f += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (s[i] == '\n' || (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n'))) ++line;
          f += s[i++];
        }
        if (i < s.size() && s[i] != ',' && s[i] != '\r' && s[i] != '\n') {
          p.failed = true;
          p.failedLine = line;
          return p;
        }
      } else {
        while (i < s.size() && s[i] != ',' && s[i] != '\r' && s[i] != '\n') f += s[i++];
      }
      fields.push_back(f);
      if (i < s.size() && s[i] == ',') {
        ++i;
        continue;
      }
      if (i < s.size()) lineEnd();
      break;
    }
    p.records.push_back(fields);
  }
  return p;
}

void sameReading(std::string_view csv, size_t piece) {
  const Plain want = readPlainly(csv);
  MemorySource src(csv);
  CsvReader reader(src, SIZE_MAX, piece);
  size_t k = 0;
  CsvReader::Step step;
  while ((step = reader.next()) == CsvReader::Step::Record) {
    FUZZ_CHECK(k < want.records.size(), "record %zu read that a plain reading does not have", k + 1);
    FUZZ_CHECK(reader.line() == want.lines[k], "record %zu starts on line %llu, not %llu", k + 1,
               (unsigned long long)reader.line(), (unsigned long long)want.lines[k]);
    FUZZ_CHECK(reader.size() == want.records[k].size() && reader.fieldsInRecord() == reader.size(),
               "record %zu has %zu fields, not %zu", k + 1, reader.size(), want.records[k].size());
    for (size_t i = 0; i < reader.size(); ++i)
      FUZZ_CHECK(reader.field(i) == want.records[k][i], "record %zu field %zu differs (pieces of %zu)", k + 1, i + 1, piece);
    ++k;
  }
  FUZZ_CHECK(k == want.records.size(), "%zu records read, a plain reading has %zu", k, want.records.size());
  FUZZ_CHECK((step == CsvReader::Step::Failed) == want.failed, "the reader %s, a plain reading %s",
             step == CsvReader::Step::Failed ? "failed" : "did not fail", want.failed ? "fails" : "does not");
  if (want.failed) {
    const std::string at = "第 " + std::to_string(want.failedLine) + " 行";
    FUZZ_CHECK(reader.error().find(at) != std::string::npos, "the fault is on line %llu: %s",
               (unsigned long long)want.failedLine, reader.error().c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const std::string csv(reinterpret_cast<const char*>(data) + 1, size - 1);
  const CsvEncoding encoding = flags & 1 ? CsvEncoding::Gbk : CsvEncoding::Utf8;
  Table& t = flags & 2 ? repeatedIds() : uniqueIds();
  const size_t piece = 1 + ((flags >> 2) & 7);

  sameReading(csv, piece);
  sameReading(csv, CsvReader::kDefaultPiece);

  static fuzz::ScratchFile csvFile;
  const std::string& csvPath = csvFile.set(csv);
  const uint64_t revision = t.doc.revision();
  ImportPlan plan;
  const ImportResult r = planImportFile(t.doc, csvPath, encoding, plan);
  FUZZ_CHECK(t.doc.revision() == revision, "planning changed the table");
  FUZZ_CHECK(csvFile.contents() == csv, "the CSV was written");
  FUZZ_CHECK(t.file.contents() == t.bytes, "the table file was written");
  if (!r.ok()) {
    FUZZ_CHECK(!importRefusalText(r, MessageSurface::CommandLine).empty(), "a refusal without a reason");
    FUZZ_CHECK(plan.empty() && plan.records() == 0, "a refusal with a plan");
    FUZZ_CHECK(r.badCells == 0 || r.firstBadLine > 0, "bad cells without a line");
    return 0;
  }

  const int32_t F = t.doc.fieldCount(), R = t.doc.recordCount();
  std::set<std::pair<int32_t, int32_t>> seen;
  std::set<int32_t> rows;
  std::string shown;
  // Every change of the plan, by record place and column.
  auto forEachChange = [&](auto&& f) {
    plan.edit.cells.forEachCell([&](int32_t col, RecordKey key, const std::optional<std::string_view>& text) {
      FUZZ_CHECK(text.has_value(), "a change back to the loaded bytes");
      f(t.doc.indexOf(key), col, *text);
    });
  };
  forEachChange([&](int32_t row, int32_t col, std::string_view text) {
    FUZZ_CHECK(row >= 1 && row <= R && col >= 1 && col <= F + 1, "a change outside the table: (%d, %d)", row, col);
    FUZZ_CHECK(plan.byPosition || col != 1, "the id of a record matched by id changes");
    FUZZ_CHECK(seen.insert({row, col}).second, "cell (%d, %d) changes twice", row, col);
    rows.insert(row);
    const FieldKind kind = t.doc.columnKind(col);
    FUZZ_CHECK(kind != FieldKind::None, "a change in a field without values");
    FUZZ_CHECK(checkTyped(kind, text) == ValueProblem::None, "a change an edit would refuse");
    FUZZ_CHECK(text.find('\0') == std::string_view::npos && isExactGbk(text), "a change that is not GBK");
    t.doc.getCell(row, col, shown);
    FUZZ_CHECK(shown != text, "a change to the text the cell shows");
  });
  FUZZ_CHECK(static_cast<int64_t>(seen.size()) == plan.cells() && static_cast<int64_t>(rows.size()) == plan.records(),
             "the plan's counts are off");

  const bool byId = !plan.byPosition;
  std::vector<std::pair<std::pair<int32_t, int32_t>, std::string>> changes;
  forEachChange([&](int32_t row, int32_t col, std::string_view text) { changes.push_back({{row, col}, std::string(text)}); });
  History history;
  applyImport(plan, t.doc, &history, true);
  FUZZ_CHECK(plan.empty(), "the plan was not used up");
  for (const auto& [at, text] : changes) {
    FUZZ_CHECK(t.doc.cell(at.first, at.second) == text, "cell (%d, %d) does not show its change", at.first, at.second);
    FUZZ_CHECK(t.doc.cellColour(at.first, at.second) == kHighlight, "a change without the highlight");
  }
  const SaveResult check = checkTableForSave(t.doc);
  FUZZ_CHECK(check.ok(), "an imported table cannot be saved: %s", saveRefusalReason(t.doc, check).c_str());
  if (byId) {
    ImportPlan again;
    const ImportResult r2 = planImportFile(t.doc, csvPath, encoding, again);
    FUZZ_CHECK(r2.ok() && again.empty(), "the same CSV once more changes %lld cells (%s)",
               static_cast<long long>(again.cells()), importRefusalText(r2, MessageSurface::CommandLine).c_str());
  }

  history.undo(t.doc);
  FUZZ_CHECK(t.allTexts() == t.texts, "undo did not give the table back");
  for (int32_t r0 = 1; r0 <= R; ++r0)
    for (int32_t c = 1; c <= F + 1; ++c)
      FUZZ_CHECK(t.doc.isOriginal(r0, c) && t.doc.cellColour(r0, c) == 0, "cell (%d, %d) not as loaded after undo", r0, c);
  return 0;
}
