// Import: a CSV (as export writes it, or as a spreadsheet saved it back)
// turned into changes of the table on a sheet, in two steps.
//
// planImport reads and checks the whole CSV and lists the cell changes it
// makes, writing nothing: the header must be "_RowID" and the field names in
// the table's order; records are matched by _RowID (each CSV id must be a
// record's, once; records the CSV leaves out stay as they are), or by
// position when the table's own ids are not unique (the CSV must then hold
// every record). No record is added or removed.
//
// A cell is no change when its CSV text is the text the grid shows, nor, in
// a numeric field or _RowID, when it reads as the same number (a spreadsheet
// writes "1.235E-05" for "1.235e-005"; NaN equals NaN): such a cell keeps its
// loaded bytes, so importing an untouched export changes nothing at all.
// Every change must pass the check of an in-place edit (checkTyped), be GBK,
// and hold no zero byte; one bad cell refuses the whole import, naming the
// first (CSV line and field) and the count.
//
// applyImport then writes the plan into the sheet, optionally as one undo
// step with the changed cells highlighted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/csv_encoding.h"
#include "exchange/csv_reader.h"
#include "exchange/progress.h"
#include "modify/history.h"
#include "sheet/value_check.h"
#include "sheet/sheet.h"
#include "tablefile/table_state.h"

namespace dnt {

struct ImportCounts {
  int64_t cells = 0, records = 0;
};

// The changes an import makes, in CSV order, kept compactly (a few bytes per
// change besides its text) in blocks that applyImport frees as it goes.
class ImportPlan {
 public:
  // Records were matched by position: the table's ids are not unique (one
  // of them is repeatedId), or a record's id text cannot be stored (that
  // record is unreadableRow).
  bool byPosition = false;
  std::optional<int32_t> repeatedId;
  int32_t unreadableRow = 0;
  int64_t csvRecords = 0;  // records the CSV holds

  int64_t cells() const { return cells_; }      // cells changed
  int64_t records() const { return records_; }  // records with a changed cell
  bool empty() const { return cells_ == 0; }
  // f(row, column, gbkText) for every change, in CSV order.
  template <typename F> void forEachChange(F&& f) const;
  void clear();

 private:
  friend class ImportPlanner;
  friend ImportCounts applyImport(ImportPlan& plan, Sheet& sheet, HistoryStep* undo, bool highlight);
  // changes: n x (varint column, varint length, bytes).
  void addRecord(int32_t row, uint64_t n, std::string_view changes);
  template <typename F> static void forEachIn(std::string_view block, F&& f);

  std::vector<std::string> blocks_;  // varint row, varint n, n x (varint col, varint len, bytes)
  int64_t cells_ = 0, records_ = 0;
};

struct ImportResult {
  enum class Status { Planned, Refused, Cancelled };
  Status status = Status::Refused;
  std::string reason;  // UTF-8; empty when planned
  // Refused for its cells: how many cannot be imported, and where the first
  // stands (CSV line, 1-based field).
  int64_t badCells = 0;
  uint64_t firstBadLine = 0;
  int32_t firstBadField = 0;
  bool ok() const { return status == Status::Planned; }
};

// Whether a CSV text (as GBK) leaves a cell that shows `shown` as it is: the
// same bytes, or, in a numeric field or _RowID, a text that reads as the same
// number (NaN equals NaN, -0 equals 0).
bool keepsCell(FieldKind kind, std::string_view shown, std::string_view gbk);

// Reads in from its start. Progress counts bytes of the CSV. On anything but
// Planned the plan is left empty.
ImportResult planImport(const TableState& state, const Sheet& sheet, CsvSource& in, CsvEncoding encoding,
                        ImportPlan& plan, Progress* progress = nullptr);
ImportResult planImportFile(const TableState& state, const Sheet& sheet, const std::string& fsCsvPath,
                            CsvEncoding encoding, ImportPlan& plan, Progress* progress = nullptr);

// Writes every change of the plan into the sheet and returns how many cells
// and records changed. With undo, each cell's previous state is recorded
// first (one step for the whole import); with highlight, changed cells get
// the highlight colour, as a batch run gives them. The plan is consumed
// (empty afterwards). Cannot fail.
ImportCounts applyImport(ImportPlan& plan, Sheet& sheet, HistoryStep* undo = nullptr, bool highlight = false);

template <typename F> void ImportPlan::forEachIn(std::string_view b, F&& f) {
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
      const size_t len = static_cast<size_t>(varint());
      f(row, col, b.substr(at, len));
      at += len;
    }
  }
}

template <typename F> void ImportPlan::forEachChange(F&& f) const {
  for (const std::string& b : blocks_) forEachIn(b, f);
}

}  // namespace dnt
