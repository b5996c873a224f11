// A table made from the input (fields of every code, names and texts of any
// bytes, singles of any bits, ids repeated or not, a cut or trailing bytes),
// exported and imported back.
//
// What must hold, in GBK for every table and in UTF-8 for tables whose texts
// all survive the trip to UTF-8 (the others are refused, naming the first
// such cell and their count, and leave no file):
// - the import of the untouched export changes nothing, so a save gives the
//   bytes a save of the loaded table gives;
// - a second copy of the table with some cells rewritten exports to a CSV
//   whose import into the first plans exactly the cells whose text (or
//   number) differs: changed, or held back where the CSV's text looks like a
//   spreadsheet's rewrite (a text "-00" for "0"); with every held-back cell
//   taken, the two hold the same cells afterwards. A single is compared by
//   what it saves as: a tiny one shows "0" yet saves as itself, so its new
//   text "1e-45" may change nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/cell_values.h"
#include "exchange/csv_encoding.h"
#include "exchange/export.h"
#include "exchange/import.h"
#include "fuzz/fuzz_support.h"
#include "app/exchange_messages.h"
#include "app/saving.h"
#include "sheet/value_check.h"
#include "table/save.h"
#include "tablefile/table_builder.h"

using namespace dnt;

namespace {

using fuzz::Session;

// Bytes for a name or a text: a few tricky pieces, or raw bytes.
std::string someText(FuzzedDataProvider& in) {
  static const char* const kPieces[] = {",", "\"", "\r\n", "\n", "\r", " ", "\xC1\xFA", "\xA3\xB1", "\xFF",
                                        "\x81", "0", "1.5", "-", "e5", "nan", "=", "\t"};
  std::string s;
  const int n = in.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < n; ++i) {
    if (in.ConsumeBool())
      s += kPieces[in.ConsumeIntegralInRange<size_t>(0, std::size(kPieces) - 1)];
    else
      s += in.ConsumeBytesAsString(in.ConsumeIntegralInRange(0, 3));
  }
  return s;
}

// A text that passes the edit's check for a field of this kind.
std::string someValue(FuzzedDataProvider& in, FieldKind kind) {
  switch (kind) {
    case FieldKind::Integer:
    case FieldKind::RowId: return std::to_string(in.ConsumeIntegral<int32_t>());
    case FieldKind::Real: {
      static const char* const kReals[] = {"0", "-0", "1.5", "1.235E-05", "nan", "inf", "-inf", "3.4e38", "1e-45", "0.1"};
      return in.ConsumeBool() ? kReals[in.ConsumeIntegralInRange<size_t>(0, std::size(kReals) - 1)]
                              : std::to_string(in.ConsumeIntegral<int16_t>()) + "." + std::to_string(in.ConsumeIntegral<uint8_t>());
    }
    default: {
      std::string t = someText(in);
      std::string gbk;
      for (char c : t)
        if (c != '\0') gbk += c;
      return isExactGbk(gbk) ? gbk : "plain";
    }
  }
}

std::string makeTable(FuzzedDataProvider& in) {
  static const uint8_t kCodes[] = {1, 2, 3, 4, 5, 0, 9};
  const int F = in.ConsumeIntegralInRange(0, 5), R = in.ConsumeIntegralInRange(0, 6);
  TableBuilder b;
  b.header(static_cast<uint16_t>(F), R, in.ConsumeIntegral<uint32_t>());
  std::vector<uint8_t> codes;
  for (int i = 0; i < F; ++i) {
    codes.push_back(kCodes[in.ConsumeIntegralInRange<size_t>(0, std::size(kCodes) - 1)]);
    b.field(someText(in), codes.back());
  }
  const bool repeat = in.ConsumeBool();
  for (int r = 0; r < R; ++r) {
    b.i32(repeat ? in.ConsumeIntegralInRange(0, 2) : in.ConsumeIntegral<int32_t>());
    for (uint8_t c : codes) {
      if (c == 1) b.text(someText(in));
      else if (c == 2 || c == 3) b.i32(in.ConsumeIntegral<int32_t>());
      else if (c == 4 || c == 5) b.f32Bits(in.ConsumeIntegral<uint32_t>());
    }
  }
  std::string bytes = b.take();
  if (in.ConsumeBool()) bytes.resize(bytes.size() - std::min<size_t>(bytes.size(), in.ConsumeIntegralInRange(0, 12)));
  else if (in.ConsumeBool()) bytes += "\x05THEND";
  return bytes;
}

std::string folder() { return fuzz::scratchFolder(); }

std::string save(const Session& s, const char* name) {
  const std::string path = folder() + "/" + name;
  const SaveResult r = saveTable(s.doc, path);
  FUZZ_CHECK(r.ok(), "save failed: %s",
             (r.status == SaveResult::Status::Refused ? saveRefusalReason(s.doc, r) : r.systemText).c_str());
  return fuzz::readWholeFile(path);
}

bool load(Session& s, const std::string& path) {
  return fuzz::load(path, s, fuzz::fuzzLimits()).ok();
}

// The cells UTF-8 cannot carry, in file order.
std::vector<std::pair<int32_t, int32_t>> lossyCells(const Session& s) {
  std::vector<std::pair<int32_t, int32_t>> out;
  std::string t;
  for (int32_t r = 0; r <= s.doc.recordCount(); ++r)
    for (int32_t c = 1; c <= s.doc.fieldCount() + 1; ++c) {
      s.doc.getCell(r, c, t);
      if (!isExactGbk(t)) out.push_back({r, c});
    }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  static fuzz::ScratchFile tableFile;
  const std::string bytes = makeTable(in);
  Session first;
  if (!load(first, tableFile.set(bytes))) return 0;
  const std::string resaved = save(first, "resaved.dnt");
  const auto lossy = lossyCells(first);
  const int32_t F = first.doc.fieldCount(), R = first.doc.recordCount();

  for (CsvEncoding e : {CsvEncoding::Gbk, CsvEncoding::Utf8}) {
    const std::string csv = folder() + (e == CsvEncoding::Gbk ? "/g.csv" : "/u.csv");
    std::remove(csv.c_str());
    const ExportResult ex = exportCsv(first.doc, csv, e);
    if (e == CsvEncoding::Utf8 && !lossy.empty()) {
      FUZZ_CHECK(ex.status == ExportResult::Status::Refused, "a lossy UTF-8 export was not refused");
      FUZZ_CHECK(ex.lossyCells == static_cast<int64_t>(lossy.size()), "%lld lossy cells counted, %zu there",
                 static_cast<long long>(ex.lossyCells), lossy.size());
      FUZZ_CHECK(ex.firstLossyRow == lossy[0].first && ex.firstLossyColumn == lossy[0].second, "the wrong first lossy cell");
      FUZZ_CHECK(fuzz::readWholeFile(csv).empty(), "a refused export left a file");
      continue;
    }
    FUZZ_CHECK(ex.ok(), "export failed: %s", exportRefusalText(first.doc, ex, MessageSurface::CommandLine).c_str());
    ImportPlan plan;
    const ImportResult im = planImportFile(first.doc, csv, e, plan);
    FUZZ_CHECK(im.ok(), "the table's own export is refused: %s", importRefusalText(im, MessageSurface::CommandLine).c_str());
    FUZZ_CHECK(plan.empty(), "the table's own export changes %lld cells", static_cast<long long>(plan.cells()));
    applyImport(plan, first.doc);
    FUZZ_CHECK(save(first, "imported.dnt") == resaved, "export and import do not give what a save gives");
  }

  // A copy with cells rewritten, exported and imported into the first.
  Session second;
  if (!load(second, tableFile.path())) return 0;
  const int edits = in.ConsumeIntegralInRange(0, 6);
  for (int k = 0; k < edits && R > 0 && F > 0; ++k) {
    const int32_t r = in.ConsumeIntegralInRange(1, R), c = in.ConsumeIntegralInRange(2, F + 1);
    const FieldKind kind = second.doc.columnKind(c);
    if (kind != FieldKind::None) second.doc.setCell(r, c, someValue(in, kind));
  }
  const std::string csv = folder() + "/edited.csv";
  FUZZ_CHECK(exportCsv(second.doc, csv, CsvEncoding::Gbk).ok(), "the edited copy does not export");
  ImportPlan plan;
  const ImportResult im = planImportFile(first.doc, csv, CsvEncoding::Gbk, plan);
  FUZZ_CHECK(im.ok(), "the edited copy's export is refused: %s", importRefusalText(im, MessageSurface::CommandLine).c_str());
  std::string a, b;
  // Whether cell (r, c) of the first table holds what the copy holds.
  const auto same = [&](int32_t r, int32_t c) {
    first.doc.getCell(r, c, a);
    second.doc.getCell(r, c, b);
    if (keepsCell(first.doc.columnKind(c), a, b)) return true;
    return first.doc.columnKind(c) == FieldKind::Real &&
           CellValues(first.doc).word(r, c) == CellValues(second.doc).word(r, c);
  };
  int64_t differing = 0;
  for (int32_t r = 1; r <= R; ++r)
    for (int32_t c = 2; c <= F + 1; ++c)
      if (!same(r, c)) ++differing;
  FUZZ_CHECK(plan.cells() + plan.heldBack() == differing, "%lld cells planned and %lld held back, %lld differ",
             static_cast<long long>(plan.cells()), static_cast<long long>(plan.heldBack()),
             static_cast<long long>(differing));
  applyImport(plan, first.doc, nullptr, false, nullptr, [](RecordIndex, int32_t) { return true; });
  for (int32_t r = 1; r <= R; ++r)
    for (int32_t c = 2; c <= F + 1; ++c)
      FUZZ_CHECK(same(r, c), "cell (%d, %d) shows \"%s\" after the import, the copy \"%s\"", r, c, a.c_str(),
                 b.c_str());
  return 0;
}
