// Import: a CSV or a workbook (as export writes them, or as a spreadsheet
// saved them back) turned into changes of the table on a sheet, in two steps.
//
// planImport reads and checks the whole file through a RowSource (one code
// path for every format) and lists the cell changes it makes, writing
// nothing: the header must be "_RowID" and the field names in the table's
// order; records are matched by _RowID (each id must be a record's, once;
// records the file leaves out stay as they are and are counted), or by
// position when the table's own ids are not unique (the file must then hold
// every record). No record is added or removed.
//
// A cell is no change when its text is the text the grid shows, nor, in a
// numeric field or _RowID, when it reads as the same number (a spreadsheet
// writes "1.235E-05" for "1.235e-005"; NaN equals NaN), nor, in a single
// field, when it reads as the single the cell holds: such a cell keeps its
// loaded bytes, so importing an untouched export changes nothing at all.
// Every change must pass the check of an in-place edit (checkTyped), be GBK,
// and hold no zero byte; a spreadsheet's error value (#DIV/0!, Err:502) is
// refused where it differs from the cell. One bad cell refuses the whole
// import, naming the first and the count.
//
// What a spreadsheet did by itself is told apart (exchange/rewrites.h): such
// changes are held back in the plan, listed, and applied only when asked
// for. An integer field given a fraction takes its whole part, counted.
// A spreadsheet's harmless leftovers (empty columns after the last field,
// empty rows at the end) are passed over and counted.
//
// applyImport then writes the plan into the sheet, optionally as one undo
// step with the changed cells highlighted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/byte_source.h"
#include "exchange/csv_encoding.h"
#include "exchange/import_summary.h"
#include "exchange/progress.h"
#include "exchange/rewrites.h"
#include "exchange/row_source.h"
#include "modify/history.h"
#include "sheet/sheet.h"
#include "sheet/value_check.h"
#include "tablefile/table_state.h"

namespace dnt {

struct ImportCounts {
  int64_t cells = 0, records = 0;
};

enum class ImportFormat { Csv, Xlsx };
// By the file name's extension: ".xlsx" (any letter case) is a workbook,
// anything else CSV.
ImportFormat importFormatOf(std::string_view fsPath);

struct ImportOptions {
  // A CSV's encoding; nullopt detects it: a byte order mark means UTF-8, so
  // does text that is valid UTF-8 with characters beyond ASCII; else GBK.
  std::optional<CsvEncoding> encoding;
  // A CSV given as GBK that is valid UTF-8 throughout, with multibyte
  // characters in at least kUtf8LookAlike places, is refused unless this is
  // set: a GBK file of Chinese text practically never is.
  bool forceEncoding = false;
  // The most a workbook's shared strings may take (with the rest of its
  // reading, 512 MiB); twice the table's file when that is larger, as a
  // load may take.
  uint64_t memoryBudget = uint64_t(448) << 20;
};
inline constexpr int64_t kUtf8LookAlike = 8;

// The changes an import makes, in file order, kept compactly (a few bytes
// per change besides its text) in blocks that applyImport frees as it goes.
class ImportPlan {
 public:
  // Records were matched by position: the table's ids are not unique (one
  // of them is repeatedId), or a record's id text cannot be stored (that
  // record is unreadableRow).
  bool byPosition = false;
  std::optional<int32_t> repeatedId;
  int32_t unreadableRow = 0;
  int64_t csvRecords = 0;  // records the file holds
  ImportSummary summary;

  int64_t cells() const { return changes_.cells; }      // cells changed
  int64_t records() const { return changes_.records; }  // records with a changed cell
  int64_t heldBack() const { return held_.cells; }      // cells held back
  bool empty() const { return changes_.cells == 0 && held_.cells == 0; }
  // f(row, column, gbkText) for every change, in file order.
  template <typename F> void forEachChange(F&& f) const {
    changes_.forEach([&](int32_t r, int32_t c, uint8_t, std::string_view t) { f(r, c, t); });
  }
  // f(row, column, Rewrite, gbkText) for every cell held back, in file order.
  template <typename F> void forEachHeldBack(F&& f) const {
    held_.forEach([&](int32_t r, int32_t c, uint8_t why, std::string_view t) { f(r, c, static_cast<Rewrite>(why), t); });
  }
  void clear();

 private:
  friend class ImportPlanner;
  friend ImportCounts applyImport(ImportPlan&, Sheet&, HistoryStep*, bool,
                                  const std::function<bool(int32_t, int32_t)>&);
  // Changes grouped by record: varint row, varint n, then n x (varint
  // column, tag byte, varint length, bytes).
  struct Blocks {
    std::vector<std::string> blocks;
    int64_t cells = 0, records = 0;
    void add(int32_t row, uint64_t n, std::string_view changes);
    template <typename F> void forEach(F&& f) const {
      for (const std::string& b : blocks) forEachIn(b, f);
    }
    template <typename F> static void forEachIn(std::string_view b, F&& f);
  };
  Blocks changes_, held_;
};

struct ImportResult {
  enum class Status { Planned, Refused, Cancelled };
  Status status = Status::Refused;
  std::string reason;  // UTF-8; empty when planned
  // Refused for its cells: how many cannot be imported, and where the first
  // stands (line or row of the file, 1-based field).
  int64_t badCells = 0;
  uint64_t firstBadLine = 0;
  int32_t firstBadField = 0;
  bool ok() const { return status == Status::Planned; }
};

// Whether a file's text (as GBK) leaves a cell that shows `shown` as it is:
// the same bytes, or, in a numeric field or _RowID, a text that reads as the
// same number (NaN equals NaN, -0 equals 0).
bool keepsCell(FieldKind kind, std::string_view shown, std::string_view gbk);

// Reads rows from their start. Progress counts bytes of the file. On
// anything but Planned the plan is left empty.
ImportResult planImport(const TableState& state, const Sheet& sheet, RowSource& rows, ImportPlan& plan,
                        const ImportOptions& options = {}, Progress* progress = nullptr);
// A CSV from a byte source, its encoding detected unless the options give
// it (the source is read a second time when its first reading as UTF-8
// meets a byte that is not).
ImportResult planCsvImport(const TableState& state, const Sheet& sheet, ByteSource& in, ImportPlan& plan,
                           const ImportOptions& options = {}, Progress* progress = nullptr);
// The same from a CSV in a known encoding (what the window's dialogs give).
ImportResult planImport(const TableState& state, const Sheet& sheet, ByteSource& in, CsvEncoding encoding,
                        ImportPlan& plan, Progress* progress = nullptr);
// A file, CSV or workbook by its extension (or as format says).
ImportResult planImportFile(const TableState& state, const Sheet& sheet, const std::string& fsPath,
                            ImportPlan& plan, const ImportOptions& options, Progress* progress = nullptr,
                            std::optional<ImportFormat> format = std::nullopt);
ImportResult planImportFile(const TableState& state, const Sheet& sheet, const std::string& fsCsvPath,
                            CsvEncoding encoding, ImportPlan& plan, Progress* progress = nullptr);

// Writes every change of the plan into the sheet and returns how many cells
// and records changed; cells held back go in too where takeHeld(row, column)
// says so. With undo, each cell's previous state is recorded first (one step
// for the whole import); with highlight, changed cells get the highlight
// colour, as a batch run gives them. The plan is consumed (empty
// afterwards). Cannot fail.
ImportCounts applyImport(ImportPlan& plan, Sheet& sheet, HistoryStep* undo = nullptr, bool highlight = false,
                         const std::function<bool(int32_t, int32_t)>& takeHeld = nullptr);

template <typename F> void ImportPlan::Blocks::forEachIn(std::string_view b, F&& f) {
  size_t at = 0;
  auto varint = [&] {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
      const unsigned char c = static_cast<unsigned char>(b[at++]);
      v |= static_cast<uint64_t>(c & 0x7F) << shift;
      if (!(c & 0x80)) return v;
    }
  };
  while (at < b.size()) {
    const int32_t row = static_cast<int32_t>(varint());
    for (uint64_t n = varint(); n > 0; --n) {
      const int32_t col = static_cast<int32_t>(varint());
      const uint8_t tag = static_cast<uint8_t>(b[at++]);
      const size_t len = static_cast<size_t>(varint());
      f(row, col, tag, b.substr(at, len));
      at += len;
    }
  }
}

}  // namespace dnt
