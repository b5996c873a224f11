#include "exchange/xlsx_export.h"

#include <cmath>
#include <cstring>

#include "exchange/cell_values.h"
#include "exchange/csv_encoding.h"
#include "exchange/spreadsheet_values.h"
#include "exchange/xlsx_writer.h"
#include "platform/atomic_file.h"
#include "platform/gbk.h"
#include "sheet/value_check.h"
#include "sheet/value_rules.h"

namespace dnt {

namespace {
constexpr int32_t kProgressEvery = 4096;

std::string grouped(int64_t n) {
  std::string s = std::to_string(n);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ",");
  return s;
}
}  // namespace

ExportResult exportXlsx(const TableState& state, const Sheet& sheet, const std::string& fsPath, Progress* progress) {
  ExportResult result;
  const int32_t F = state.fieldCount, R = state.rowCount;
  if (F < 0 || R < 0 || sheet.rowCount() <= R || sheet.columnCount() < F + 2) {
    result.reason = "表格状态无效（字段数 " + std::to_string(F) + "，记录数 " + std::to_string(R) + "），无法导出。";
    return result;
  }
  if (int64_t(R) + 1 > kXlsxMaxRows) {
    result.reason = "表格有 " + grouped(R) + " 条记录，而 xlsx 工作表最多有 " + grouped(kXlsxMaxRows) +
                    " 行（标题行占一行，最多 " + grouped(kXlsxMaxRows - 1) +
                    " 条记录）。请导出为 CSV（--format csv），CSV 没有行数限制。没有写入任何文件。";
    return result;
  }
  if (int64_t(F) + 1 > kXlsxMaxColumns) {
    result.reason = "表格有 " + grouped(F) + " 个字段，而 xlsx 工作表最多有 " + grouped(kXlsxMaxColumns) +
                    " 列（_RowID 占一列，最多 " + grouped(kXlsxMaxColumns - 1) +
                    " 个字段）。请导出为 CSV（--format csv），CSV 没有列数限制。没有写入任何文件。";
    return result;
  }

  // The names first: a name that is not GBK refuses before anything is
  // written.
  std::vector<XlsxWriter::Column> columns;
  columns.reserve(static_cast<size_t>(F) + 1);
  std::string text, utf8;
  columns.push_back({"_RowID", false});
  for (int32_t c = 2; c <= F + 1; ++c) {
    sheet.getCell(0, c, text);
    if (!gbkToUtf8Exact(text, utf8) && result.lossyCells++ == 0) {
      result.firstLossyRow = 0;
      result.firstLossyColumn = c;
    }
    columns.push_back({utf8, fieldKindOfColumn(state.columnTypes, c) == FieldKind::Text});
  }

  AtomicFile file(fsPath);
  XlsxWriter xlsx(file, gbkToUtf8(state.tableName), columns);
  const CellValues values(state, sheet);
  std::vector<FieldKind> kinds(static_cast<size_t>(F) + 2, FieldKind::None);
  for (int32_t c = 1; c <= F + 1; ++c) kinds[static_cast<size_t>(c)] = fieldKindOfColumn(state.columnTypes, c);
  std::string number;
  for (int32_t r = 1; r <= R && file.ok(); ++r) {
    if (result.lossyCells == 0) xlsx.beginRow();
    for (int32_t c = 1; c <= F + 1; ++c) {
      const FieldKind kind = kinds[static_cast<size_t>(c)];
      std::optional<uint32_t> word;
      if (kind != FieldKind::Text && kind != FieldKind::None) {
        if (values.original(r, c)) {
          word = values.word(r, c);
        } else {
          sheet.getCell(r, c, text);
          word = values.word(r, c, &text);
        }
      }
      if (word && kind == FieldKind::Real) {
        float f;
        std::memcpy(&f, &*word, 4);
        if (!std::isfinite(f)) {
          word.reset();
          text.clear();
          appendLoadedSingleText(text, f);
        }
      } else if (!word) {
        sheet.getCell(r, c, text);
      }
      if (result.lossyCells > 0) {
        // Once a cell is lost the file is abandoned; the rest is only counted.
        if (!word && !isExactGbk(text)) ++result.lossyCells;
        continue;
      }
      if (word) {
        number.clear();
        if (kind == FieldKind::Real) {
          float f;
          std::memcpy(&f, &*word, 4);
          number = shortestSingleText(f);
        } else {
          appendIntegerText(number, static_cast<int32_t>(*word));
        }
        xlsx.number(number);
      } else if (kind == FieldKind::None && text.empty()) {
        xlsx.skip();  // a field whose values the file does not keep: no cell
      } else if (gbkToUtf8Exact(text, utf8)) {
        xlsx.text(utf8);
      } else if (result.lossyCells++ == 0) {
        result.firstLossyRow = r;
        result.firstLossyColumn = c;
      }
    }
    if (result.lossyCells == 0) xlsx.endRow();
    if (r % kProgressEvery == 0 && !stepProgress(progress, static_cast<uint64_t>(r), uint64_t(R) + 1)) {
      result.status = ExportResult::Status::Cancelled;
      result.reason = "导出已取消，没有写入任何文件。";
      return result;
    }
  }
  if (result.lossyCells > 0) {
    result.reason = describeCell(sheet, result.firstLossyRow, result.firstLossyColumn) +
                    "含有不是 GBK 字符的字节，xlsx 文件只能保存字符，无法保存这些字节；这样的单元格共有 " +
                    std::to_string(result.lossyCells) +
                    " 个。请导出为 GBK 编码的 CSV（--format csv --encoding gbk），它原样保留这些字节。没有写入任何文件。";
    return result;
  }
  if (!xlsx.finish()) {
    result.status = ExportResult::Status::WriteFailed;
    result.reason = "压缩 xlsx 文件失败。";
    return result;
  }
  if (!file.commit()) {
    result.status = ExportResult::Status::WriteFailed;
    result.reason = "无法写入 xlsx 文件：" + file.error();
    return result;
  }
  stepProgress(progress, uint64_t(R) + 1, uint64_t(R) + 1);
  result.status = ExportResult::Status::Written;
  result.records = R;
  return result;
}

}  // namespace dnt
