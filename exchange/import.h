// Import: a CSV or a workbook (as export writes them, or as a spreadsheet
// saved them back) turned into changes of a table, in two steps.
//
// planImport reads and checks the whole file through a RowSource (one code
// path for every format) and lists the cell changes it makes, writing
// nothing. The header names _RowID and any of the table's fields, in any
// order, each once; fields it leaves out stay as they are (in a record
// added, blank: an empty text or 0). A header as export writes it (every
// field in the table's order) is matched by position, so fields that share
// a name still come back; any other by name, where a name several fields
// share is refused. Records are matched by _RowID (each id must be a
// record's, once; records the file leaves out stay as they are and are
// counted), or by position when the table's own ids are not unique (the
// file must then hold every record). No record is added or removed unless
// the options ask: addRecords appends the file's records whose ids the
// table lacks (in file order, each field as the file gives it, _RowID as
// the number it holds); deleteRecords deletes the records the file lacks.
// Either needs ids that tell records apart, in the table and in the file.
//
// A cell is no change when its text is the text the grid shows, nor, in a
// numeric field or _RowID, when it reads as the same number (a spreadsheet
// writes "1.235E-05" for "1.235e-005"; NaN equals NaN), nor, in a single
// field, when it reads as the single the cell holds: such a cell keeps its
// loaded bytes, so importing an untouched export changes nothing at all.
// Every change must pass the check of an in-place edit (checkTyped), be GBK,
// and hold no zero byte; a spreadsheet's error value (#DIV/0!, Err:502) is
// refused where it differs from the cell. One bad cell refuses the whole
// import, naming the first (its line, field and record's _RowID) and the
// count.
//
// What a spreadsheet did by itself is told apart (exchange/rewrites.h): such
// changes are held back in the plan, listed, and applied only when asked
// for. An integer field given a fraction takes its whole part, counted.
// A spreadsheet's harmless leftovers (empty columns after the last field,
// in the header and the records alike; empty rows at the end) are passed
// over and counted.
//
// The plan's changes are one edit (cells, and the records added), and the
// records deleted another; applyImport writes both into the table, deletes
// first, optionally as one undo step with the changed cells highlighted.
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
#include "platform/varint.h"
#include "sheet/value_check.h"
#include "table/document.h"
#include "table/edit.h"
#include "table/edit_application.h"
#include "table/history.h"

namespace dnt {

struct ImportCounts {
  int64_t cells = 0, records = 0;  // cells changed in the table's records, and those records
  int64_t added = 0, deleted = 0;  // records added and deleted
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
  // Records of the file that the table lacks are appended (else refused);
  // records of the table that the file lacks are deleted (else kept).
  bool addRecords = false;
  bool deleteRecords = false;
};
inline constexpr int64_t kUtf8LookAlike = 8;

// The changes an import makes: one edit of the cells, the cells held back
// (kept compactly, a few bytes per cell besides its text, in blocks that
// applyImport frees as it goes), and what the user is told of them.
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
  // The cells changed, in file order, and the records added (at the end,
  // with their cells that differ from a blank record's).
  Edit edit;
  // The records deleted; applied before edit.
  Edit deletions;

  int64_t cells() const { return static_cast<int64_t>(edit.cells.cells()) - newCells_; }  // cells changed
  int64_t records() const { return records_; }  // records with a changed cell
  int64_t added() const { return static_cast<int64_t>(edit.records.count()); }
  int64_t deleted() const { return static_cast<int64_t>(deletions.records.count()); }
  int64_t heldBack() const { return held_.cells; }  // cells held back
  bool empty() const { return edit.empty() && deletions.empty() && held_.cells == 0; }
  // f(row, column, gbkText) for every change, column by column; rows are the
  // records' places in doc, the table the plan was made for (0 for the
  // cells of records added).
  template <typename F> void forEachChange(const TableDocument& doc, F&& f) const {
    edit.cells.forEachCell([&](int32_t col, RecordKey key, const std::optional<std::string_view>& text) {
      f(doc.indexOf(key), col, text.value_or(std::string_view()));
    });
  }
  // f(row, column, Rewrite, gbkText) for every cell held back, in file order.
  template <typename F> void forEachHeldBack(F&& f) const {
    for (const std::string& b : held_.blocks) forEachHeldIn(b, f);
  }
  void clear();

 private:
  friend class ImportPlanner;
  friend ImportCounts applyImport(ImportPlan&, TableDocument&, History*, bool, EditListener*,
                                  const std::function<bool(RecordIndex, int32_t)>&);
  // Cells held back, grouped by record: varint row, varint n, then n x
  // (varint column, Rewrite byte, varint length, bytes).
  struct Blocks {
    std::vector<std::string> blocks;
    int64_t cells = 0;
    void add(RecordIndex row, uint64_t n, std::string_view cells);
  };
  template <typename F> static void forEachHeldIn(std::string_view b, F&& f);
  Blocks held_;
  int64_t records_ = 0;
  int64_t newCells_ = 0;  // cells of edit that belong to records added
};

struct ImportResult {
  enum class Status { Planned, Refused, Cancelled };
  Status status = Status::Refused;
  // Refused because a line is not UTF-8 (the reader may mean GBK): which.
  // Then the reason is empty; the caller says how to pick GBK.
  uint64_t notUtf8Line = 0;
  std::string reason;  // UTF-8; empty when planned
  // Refused for its cells: how many cannot be imported, and where the first
  // stands (line or row of the file, 1-based field of the file, and the
  // _RowID of its record, UTF-8; reason names all three).
  int64_t badCells = 0;
  uint64_t firstBadLine = 0;
  int32_t firstBadField = 0;
  std::string firstBadId;
  // Refused for an id the table lacks, without addRecords: the caller says
  // how to ask for records to be added.
  bool unknownId = false;
  bool ok() const { return status == Status::Planned; }
};

// Whether a file's text (as GBK) leaves a cell that shows `shown` as it is:
// the same bytes, or, in a numeric field or _RowID, a text that reads as the
// same number (NaN equals NaN, -0 equals 0).
bool keepsCell(FieldKind kind, std::string_view shown, std::string_view gbk);

// Reads rows from their start. Progress counts bytes of the file. On
// anything but Planned the plan is left empty.
ImportResult planImport(const TableDocument& doc, RowSource& rows, ImportPlan& plan,
                        const ImportOptions& options = {}, Progress* progress = nullptr);
// A CSV from a byte source, its encoding detected unless the options give
// it (the source is read a second time when its first reading as UTF-8
// meets a byte that is not).
ImportResult planCsvImport(const TableDocument& doc, ByteSource& in, ImportPlan& plan,
                           const ImportOptions& options = {}, Progress* progress = nullptr);
// The same from a CSV in a known encoding (what the window's dialogs give).
ImportResult planImport(const TableDocument& doc, ByteSource& in, CsvEncoding encoding,
                        ImportPlan& plan, Progress* progress = nullptr);
// A file, CSV or workbook by its extension (or as format says).
ImportResult planImportFile(const TableDocument& doc, const std::string& fsPath,
                            ImportPlan& plan, const ImportOptions& options, Progress* progress = nullptr,
                            std::optional<ImportFormat> format = std::nullopt);
ImportResult planImportFile(const TableDocument& doc, const std::string& fsCsvPath,
                            CsvEncoding encoding, ImportPlan& plan, Progress* progress = nullptr);

// Writes the plan's edits into the table and returns how many cells and
// records changed; cells held back go in too where takeHeld(row, column)
// says so. With a history the import is its newest step (one step, though
// it deletes and adds records); with highlight,
// changed cells get the highlight colour, as a batch run gives them. The
// plan is consumed (empty afterwards). Cannot fail.
ImportCounts applyImport(ImportPlan& plan, TableDocument& doc, History* history = nullptr, bool highlight = false,
                         EditListener* listener = nullptr,
                         const std::function<bool(RecordIndex, int32_t)>& takeHeld = nullptr);

template <typename F> void ImportPlan::forEachHeldIn(std::string_view b, F&& f) {
  size_t at = 0;
  while (at < b.size()) {
    const RecordIndex row = static_cast<RecordIndex>(getVarint(b.data(), at));
    for (uint64_t n = getVarint(b.data(), at); n > 0; --n) {
      const int32_t col = static_cast<int32_t>(getVarint(b.data(), at));
      const auto why = static_cast<Rewrite>(static_cast<uint8_t>(b[at++]));
      const size_t len = static_cast<size_t>(getVarint(b.data(), at));
      f(row, col, why, b.substr(at, len));
      at += len;
    }
  }
}

}  // namespace dnt
