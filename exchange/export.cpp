/*
 * Builds the CSV in memory one record at a time, hands it to an AtomicFile in pieces of about 1
 * MiB, and commits only after the last record. Every cell goes through one lambda, which adds the
 * comma, chooses the quoting and, for UTF-8, converts the GBK text, counting cells that fail to
 * convert instead of writing them.
 */
#include "exchange/export.h"

#include <vector>

#include "exchange/csv_writer.h"
#include "table/table_cells.h"

namespace dnt {

namespace {
constexpr int32_t kProgressEvery = 4096;
constexpr size_t kWriteEvery = size_t(1) << 20;
}  // namespace

ExportResult exportCsv(const TableDocument& doc, const std::string& fsPath, CsvEncoding encoding,
                       Progress* progress, bool textQuoted) {
  ExportResult result;
  const int32_t R = doc.recordCount(), last = columnsFor(doc.fieldCount()) - 1;
  AtomicFile file(fsPath);
  const bool utf8 = encoding == CsvEncoding::Utf8;
  std::string out, scratch, text, converted;
  if (utf8) out.append(kUtf8Bom);
  // Columns quoted whatever they hold: with textQuoted, the text fields (and
  // the header, all of it).
  std::vector<bool> quoted(static_cast<size_t>(last) + 1, false);
  for (int32_t c = kFirstFieldColumn; c <= last && textQuoted; ++c)
    quoted[static_cast<size_t>(c)] = doc.columnKind(c) == FieldKind::Text;
  auto field = [&](int32_t row, int32_t col, std::string_view shown) {
    // Every column after _RowID is preceded by a comma, so a line never starts or ends with one.
    if (col > kRowIdColumn) out.push_back(',');
    const bool always = textQuoted && (row == 0 || quoted[static_cast<size_t>(col)]);
    // ASCII text reads the same in GBK and UTF-8, so it needs no conversion.
    if (!utf8 || isAscii(shown)) {
      appendCsvField(out, shown, always);
    } else if (gbkToUtf8Exact(shown, converted)) {
      appendCsvField(out, converted, always);
    } else if (result.lossyCells++ == 0) {
      result.firstLossyRow = row;
      result.firstLossyColumn = col;
    }
  };
  for (int32_t c = kRowIdColumn; c <= last; ++c) {
    doc.getCell(0, c, text);
    field(0, c, text);
  }
  out.append(kCsvLineEnd);
  const TableCells cells(doc);
  for (int32_t r = 1; r <= R && file.ok(); ++r) {
    cells.forEachCell(r, kRowIdColumn, last, scratch, [&](int32_t c, const TableCells::Cell& cell) {
      if (cell.form == TableCells::Cell::Form::Text) return field(r, c, cell.text);
      text.clear();
      TableCells::appendText(cell, text);
      field(r, c, text);
    });
    out.append(kCsvLineEnd);
    // Once a cell is lost the file is abandoned; the rest is only counted.
    if (result.lossyCells > 0) out.clear();
    if (out.size() >= kWriteEvery) {
      file.write(out);
      out.clear();
    }
    // The total is R + 1 because the header line counts as one record.
    if (r % kProgressEvery == 0 && !stepProgress(progress, static_cast<uint64_t>(r), uint64_t(R) + 1)) {
      result.status = ExportResult::Status::Cancelled;
      return result;
    }
  }
  // status and refusal still hold their defaults, Refused and LossyCells.
  if (result.lossyCells > 0) return result;  // Refused
  file.write(out);
  if (!file.commit()) {
    result.status = ExportResult::Status::WriteFailed;
    result.systemText = file.error();
    result.errorKind = file.errorKind();
    return result;
  }
  stepProgress(progress, uint64_t(R) + 1, uint64_t(R) + 1);
  result.status = ExportResult::Status::Written;
  result.records = R;
  return result;
}

}  // namespace dnt
