// Import: a CSV (as export writes it, or as a spreadsheet saved it back)
// turned into changes of a table, in two steps.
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
// The plan's changes are one edit; applyImport writes it into the table,
// optionally as one undo step with the changed cells highlighted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/csv_encoding.h"
#include "exchange/csv_reader.h"
#include "exchange/progress.h"
#include "sheet/value_check.h"
#include "table/document.h"
#include "table/edit.h"
#include "table/edit_application.h"
#include "table/history.h"

namespace dnt {

struct ImportCounts {
  int64_t cells = 0, records = 0;
};

// The changes an import makes: one edit of the cells, and what the user is
// told of them.
struct ImportPlan {
  // Records were matched by position: the table's ids are not unique (one
  // of them is repeatedId), or a record's id text cannot be stored (that
  // record is unreadableRow).
  bool byPosition = false;
  std::optional<int32_t> repeatedId;
  int32_t unreadableRow = 0;
  int64_t csvRecords = 0;  // records the CSV holds
  int64_t records = 0;     // records with a changed cell
  Edit edit;               // the cells changed, in CSV order

  int64_t cells() const { return static_cast<int64_t>(edit.cells.cells()); }
  bool empty() const { return edit.cells.empty(); }
  void clear() { *this = ImportPlan(); }
};

struct ImportResult {
  enum class Status { Planned, Refused, Cancelled };
  Status status = Status::Refused;
  // Refused because a line is not UTF-8 (the reader may mean GBK): which.
  // Then the reason is empty; the caller says how to pick GBK.
  uint64_t notUtf8Line = 0;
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
ImportResult planImport(const TableDocument& doc, CsvSource& in, CsvEncoding encoding, ImportPlan& plan,
                        Progress* progress = nullptr);
ImportResult planImportFile(const TableDocument& doc, const std::string& fsCsvPath, CsvEncoding encoding,
                            ImportPlan& plan, Progress* progress = nullptr);

// Writes the plan's edit into the table and returns how many cells and
// records changed. With a history the import is its newest step; with
// highlight, changed cells get the highlight colour, as a batch run gives
// them. The plan is consumed (empty afterwards). Cannot fail.
ImportCounts applyImport(ImportPlan& plan, TableDocument& doc, History* history = nullptr, bool highlight = false,
                         EditListener* listener = nullptr);

}  // namespace dnt
