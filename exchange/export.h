// Export: the table of a document as a CSV file, for spreadsheets. The first
// line is the header row from "_RowID" on (the field names), then one line
// per record in file order; every cell is written with the text the grid
// shows, whatever a view filters or sorts.
//
// UTF-8 starts with a byte order mark (spreadsheets on Windows need it to
// read the Chinese right) and holds each text converted from GBK; a text
// that would not come back as the same bytes refuses the whole export,
// naming the first such cell and their count. GBK writes the texts' bytes as
// they are, without a mark, and never refuses a cell.
//
// With textQuoted, every cell of a text field (and every name of the header)
// is quoted, so that a spreadsheet told to take quoted fields as text
// ("Format quoted field as text") keeps "00123" or "1e5" as they are.
//
// The file is written through an AtomicFile: under its name there is either
// the whole CSV or nothing new. The document is only read. The words for the
// user are app/'s (app/exchange_messages.h).
#pragma once

#include <cstdint>
#include <string>

#include "exchange/csv_encoding.h"
#include "exchange/progress.h"
#include "platform/atomic_file.h"
#include "table/document.h"

namespace dnt {

struct ExportResult {
  enum class Status { Written, Refused, Cancelled, WriteFailed };
  enum class Format { Csv, Xlsx };
  // Refused: a table the format cannot hold (a workbook's rows or
  // columns), or cells it cannot write without loss.
  enum class Refusal { LossyCells, TooManyRecords, TooManyFields };
  Status status = Status::Refused;
  Format format = Format::Csv;
  Refusal refusal = Refusal::LossyCells;
  int64_t records = 0;
  // Refused (UTF-8 CSV, workbooks): the cells (header included) whose text
  // cannot be written without loss, and the first of them in file order.
  int64_t lossyCells = 0;
  int32_t firstLossyRow = 0, firstLossyColumn = 0;
  // WriteFailed: the system's words and what kind of failure it was (a
  // workbook that could not be compressed has no system words).
  std::string systemText;
  FileError errorKind = FileError::None;
  bool compressFailed = false;
  bool ok() const { return status == Status::Written; }
};

// Progress counts records (the header included).
ExportResult exportCsv(const TableDocument& doc, const std::string& fsPath, CsvEncoding encoding,
                       Progress* progress = nullptr, bool textQuoted = false);

}  // namespace dnt
