/*
 * Writes a document's table as an xlsx worksheet through XlsxWriter on an AtomicFile. After
 * checking the record and field limits, it builds the header from the field names converted from
 * GBK to UTF-8. It then walks each record's cells with TableCells::forEachCell, writing storable
 * numbers as number cells and everything else as UTF-8 text. The first cell that cannot be
 * converted exactly stops the writing; later cells are only counted, and the file is neither
 * finished nor committed. Progress is stepped every kProgressEvery records, and cancelling returns
 * before the commit.
 */
#include "exchange/xlsx_export.h"

#include <cmath>
#include <cstring>

#include "exchange/csv_encoding.h"
#include "exchange/spreadsheet_values.h"
#include "exchange/xlsx_writer.h"
#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "sheet/value_check.h"
#include "sheet/value_rules.h"
#include "table/table_cells.h"

namespace dnt {

namespace {
constexpr int32_t kProgressEvery = 4096;
}  // namespace

ExportResult exportXlsx(const TableDocument& doc, const std::string& fsPath, Progress* progress) {
  ExportResult result;
  result.format = ExportResult::Format::Xlsx;
  const int32_t F = doc.fieldCount(), R = doc.recordCount();
  // The sheet needs one row more than there are records, for the header; the count is widened to
  // 64 bits first.
  if (int64_t(R) + 1 > kXlsxMaxRows) {
    result.refusal = ExportResult::Refusal::TooManyRecords;
    return result;
  }
  if (int64_t(F) + 1 > kXlsxMaxColumns) {
    result.refusal = ExportResult::Refusal::TooManyFields;
    return result;
  }

  // The names first: a name that is not GBK refuses before anything is
  // written.
  std::vector<XlsxWriter::Column> columns;
  columns.reserve(static_cast<size_t>(F) + 1);
  std::string text, utf8;
  columns.push_back({"_RowID", false});
  const int32_t last = columnsFor(F) - 1;
  for (int32_t c = kFirstFieldColumn; c <= last; ++c) {
    doc.getCell(0, c, text);
    // Only the first lossy cell's position is kept; the header counts as row 0.
    if (!gbkToUtf8Exact(text, utf8) && result.lossyCells++ == 0) {
      result.firstLossyRow = 0;
      result.firstLossyColumn = c;
    }
    columns.push_back({utf8, doc.columnKind(c) == FieldKind::Text});
  }

  AtomicFile file(fsPath);
  XlsxWriter xlsx(file, "", columns);
  const TableCells cells(doc);
  // The kinds are cached by column index, so the per-cell callback makes no columnKind call;
  // columns below kRowIdColumn stay None.
  std::vector<FieldKind> kinds(static_cast<size_t>(last) + 1, FieldKind::None);
  for (int32_t c = kRowIdColumn; c <= last; ++c) kinds[static_cast<size_t>(c)] = doc.columnKind(c);
  std::string number, scratch;
  for (int32_t r = 1; r <= R && file.ok(); ++r) {
    // Once a cell is lost, no further row is begun or ended.
    if (result.lossyCells == 0) xlsx.beginRow();
    cells.forEachCell(r, kRowIdColumn, last, scratch, [&](int32_t c, const TableCells::Cell& cell) {
      const FieldKind kind = kinds[static_cast<size_t>(c)];
      // The value the saver stores for a number; a text otherwise.
      std::optional<uint32_t> word;
      // A number kind takes the cell's word when the cell is not a text. A text is parsed by
      // checkStorable; one it refuses leaves word empty and is written as text.
      if (kind != FieldKind::Text && kind != FieldKind::None) {
        uint32_t w = 0;
        if (cell.form != TableCells::Cell::Form::Text)
          word = cell.word;
        else if (checkStorable(kind, cell.text, &w) == ValueProblem::None)
          word = w;
      }
      std::string_view shown;
      if (word && kind == FieldKind::Real) {
        float f;
        std::memcpy(&f, &*word, 4);
        // Infinities and NaN have no number cell form, so they go out as the text
        // appendLoadedSingleText gives.
        if (!std::isfinite(f)) {
          word.reset();
          text.clear();
          appendLoadedSingleText(text, f);
          shown = text;
        }
      } else if (!word) {
        if (cell.form == TableCells::Cell::Form::Text) {
          shown = cell.text;
        } else {
          text.clear();
          TableCells::appendText(cell, text);
          shown = text;
        }
      }
      // Number cells are ASCII, so only text cells are tested for loss.
      if (result.lossyCells > 0) {
        // Once a cell is lost the file is abandoned; the rest is only counted.
        if (!word && !isExactGbk(shown)) ++result.lossyCells;
        return;
      }
      if (word) {
        number.clear();
        if (kind == FieldKind::Real) {
          float f;
          std::memcpy(&f, &*word, 4);
          number = shortestSingleText(f);
        } else {
          // Integer kinds and _RowID are written as the signed 32-bit value of the word.
          appendIntegerText(number, static_cast<int32_t>(*word));
        }
        xlsx.number(number);
      } else if (kind == FieldKind::None && shown.empty()) {
        // Only an empty text of a None column is skipped; a text in such a column still goes out
        // as text.
        xlsx.skip();  // a field whose values the file does not keep: no cell
      } else if (gbkToUtf8Exact(shown, utf8)) {
        xlsx.text(utf8);
      } else if (result.lossyCells++ == 0) {
        result.firstLossyRow = r;
        result.firstLossyColumn = c;
      }
    });
    if (result.lossyCells == 0) xlsx.endRow();
    if (r % kProgressEvery == 0 && !stepProgress(progress, static_cast<uint64_t>(r), uint64_t(R) + 1)) {
      result.status = ExportResult::Status::Cancelled;
      return result;
    }
  }
  if (result.lossyCells > 0) return result;  // Refused
  // A failure here is reported as a compression failure, with no system text.
  if (!xlsx.finish()) {
    result.status = ExportResult::Status::WriteFailed;
    result.compressFailed = true;
    return result;
  }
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
