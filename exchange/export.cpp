#include "exchange/export.h"

#include <vector>

#include "exchange/csv_writer.h"
#include "platform/atomic_file.h"
#include "sheet/value_check.h"

namespace dnt {

namespace {
constexpr int32_t kProgressEvery = 4096;
constexpr size_t kWriteEvery = size_t(1) << 20;
}  // namespace

ExportResult exportCsv(const TableState& state, const Sheet& sheet, const std::string& fsPath,
                       CsvEncoding encoding, Progress* progress, bool textQuoted) {
  ExportResult result;
  const int32_t F = state.fieldCount, R = state.rowCount;
  if (F < 0 || R < 0 || sheet.rowCount() <= R || sheet.columnCount() < F + 2) {
    result.reason = "表格状态无效（字段数 " + std::to_string(F) + "，记录数 " + std::to_string(R) + "），无法导出。";
    return result;
  }
  AtomicFile file(fsPath);
  const bool utf8 = encoding == CsvEncoding::Utf8;
  std::string out, text, converted;
  if (utf8) out.append(kUtf8Bom);
  // Columns quoted whatever they hold: with textQuoted, the text fields (and
  // the header, all of it).
  std::vector<bool> quoted(static_cast<size_t>(F) + 2, false);
  for (int32_t c = 2; c <= F + 1 && textQuoted; ++c)
    quoted[static_cast<size_t>(c)] = fieldKindOfColumn(state.columnTypes, c) == FieldKind::Text;
  for (int32_t r = 0; r <= R && file.ok(); ++r) {
    for (int32_t c = 1; c <= F + 1; ++c) {
      if (c > 1) out.push_back(',');
      sheet.getCell(r, c, text);
      const bool always = textQuoted && (r == 0 || quoted[static_cast<size_t>(c)]);
      if (!utf8 || isAscii(text)) {
        appendCsvField(out, text, always);
      } else if (gbkToUtf8Exact(text, converted)) {
        appendCsvField(out, converted, always);
      } else if (result.lossyCells++ == 0) {
        result.firstLossyRow = r;
        result.firstLossyColumn = c;
      }
    }
    out.append(kCsvLineEnd);
    // Once a cell is lost the file is abandoned; the rest is only counted.
    if (result.lossyCells > 0) out.clear();
    if (out.size() >= kWriteEvery) {
      file.write(out);
      out.clear();
    }
    if (r % kProgressEvery == 0 && r > 0 && !stepProgress(progress, static_cast<uint64_t>(r), uint64_t(R) + 1)) {
      result.status = ExportResult::Status::Cancelled;
      result.reason = "导出已取消，没有写入任何文件。";
      return result;
    }
  }
  if (result.lossyCells > 0) {
    result.reason = describeCell(sheet, result.firstLossyRow, result.firstLossyColumn) +
                    "含有不是 GBK 字符的字节，写成 UTF-8 会丢失它们；这样的单元格共有 " +
                    std::to_string(result.lossyCells) +
                    " 个。以 GBK 编码导出（--encoding gbk）可以原样保留它们。没有写入任何文件。";
    return result;
  }
  file.write(out);
  if (!file.commit()) {
    result.status = ExportResult::Status::WriteFailed;
    result.reason = file.errorKind() == FileError::InUse
                        ? "无法写入 CSV 文件：文件正被其他程序使用（杀毒软件、索引服务或电子表格可能正打开着它），"
                          "关闭它后再试一次。（系统信息：" + file.error() + "）"
                        : "无法写入 CSV 文件：" + file.error();
    return result;
  }
  stepProgress(progress, uint64_t(R) + 1, uint64_t(R) + 1);
  result.status = ExportResult::Status::Written;
  result.records = R;
  return result;
}

}  // namespace dnt
