// ImportSummary: what an import found, as data for whoever shows it (the
// command-line tool prints it; the window's preview shows it): cells changed
// and held back per field, integers whose fraction was dropped, records the
// file lacks, the spreadsheet's harmless leftovers that were passed over,
// and how the file was read. The words live in one place (app/import_report.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace dnt {

struct FieldTally {
  int64_t changed = 0;    // cells that change
  int64_t heldBack = 0;   // cells a spreadsheet rewrote by itself, not applied
  int64_t truncated = 0;  // integers given with a fraction, cut to the whole part
};

struct ImportSummary {
  static constexpr size_t kListed = 1000;  // ids of missing and added records kept

  enum class Source { CsvUtf8, CsvGbk, Workbook };
  Source source = Source::CsvUtf8;
  bool encodingDetected = false;  // a CSV's encoding was not given but found

  std::vector<FieldTally> columns;  // by sheet column: 1 is _RowID, i + 2 field i
  int64_t cellsChanged = 0, recordsChanged = 0, heldBack = 0, truncated = 0;

  int64_t recordsInFile = 0;
  // Records of the table the file does not hold (matched by id): they stay,
  // or with deleteRecords they are deleted (recordsDeleted).
  int64_t recordsMissing = 0;
  std::vector<int32_t> missingIds;  // the first kListed, in the table's order
  // With the record options: records the file adds, and records it deletes.
  int64_t recordsAdded = 0, recordsDeleted = 0;
  std::vector<int32_t> addedIds;  // the first kListed, in file order

  // A spreadsheet's leftovers, passed over: empty columns after the last
  // field, and rows that are empty or hold only separators at the end.
  int64_t trailingEmptyColumns = 0, trailingEmptyRows = 0;
};

}  // namespace dnt
