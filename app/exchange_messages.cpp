/*
 * Composes the UTF-8 messages for an export or import that did not go through. Most say what went
 * wrong, often naming the first offending cell through describeCell, and then how to get past it.
 * gbkChoice and csvChoice word that last part for the surface: a dialog choice in the window, or
 * an option on the command line.
 */
#include "app/exchange_messages.h"

#include "app/cell_names.h"
#include "app/edit_texts.h"
#include "exchange/xlsx_writer.h"

namespace dnt {

namespace {

std::string gbkChoice(MessageSurface surface) {
  return surface == MessageSurface::Window ? "（在文件对话框中选择 GBK 编码）" : "（--encoding gbk）";
}

// How to pick CSV instead of a workbook (and GBK, with gbk).
std::string csvChoice(MessageSurface surface, bool gbk = false) {
  if (surface == MessageSurface::Window)
    return gbk ? "（在文件对话框中选择文件类型“CSV 文件，GBK 编码”）" : "（在文件对话框中选择 CSV 文件类型）";
  return gbk ? "（--format csv --encoding gbk）" : "（--format csv）";
}

std::string writeFailedText(const ExportResult& r) {
  const std::string what = r.format == ExportResult::Format::Xlsx ? "xlsx" : "CSV";
  // A compression failure is reported ahead of any file error, whatever errorKind holds.
  if (r.compressFailed) return "压缩 xlsx 文件失败。";
  // A file in use gets advice to close the other program. Any other error shows the system's text
  // alone.
  if (r.errorKind == FileError::InUse)
    return "无法写入 " + what +
           " 文件：文件正被其他程序使用（杀毒软件、索引服务或电子表格可能正打开着它），关闭它后再试一次。（系统信息：" +
           r.systemText + "）";
  return "无法写入 " + what + " 文件：" + r.systemText;
}

std::string xlsxRefusalText(const TableDocument& doc, const ExportResult& r, MessageSurface surface) {
  switch (r.refusal) {
    case ExportResult::Refusal::TooManyRecords:
      // Both limits count a header: one sheet row holds the field names and one column holds
      // _RowID, so the records and fields allowed are each one fewer than the sheet allows.
      return "表格有 " + groupedNumber(doc.recordCount()) + " 条记录，而 xlsx 工作表最多有 " + groupedNumber(kXlsxMaxRows) +
             " 行（标题行占一行，最多 " + groupedNumber(kXlsxMaxRows - 1) + " 条记录）。请导出为 CSV" + csvChoice(surface) +
             "，CSV 没有行数限制。没有写入任何文件。";
    case ExportResult::Refusal::TooManyFields:
      return "表格有 " + groupedNumber(doc.fieldCount()) + " 个字段，而 xlsx 工作表最多有 " + groupedNumber(kXlsxMaxColumns) +
             " 列（_RowID 占一列，最多 " + groupedNumber(kXlsxMaxColumns - 1) + " 个字段）。请导出为 CSV" +
             csvChoice(surface) + "，CSV 没有列数限制。没有写入任何文件。";
    // LossyCells falls through to the text below, which names the first such cell and gives the
    // total.
    case ExportResult::Refusal::LossyCells: break;
  }
  return describeCell(doc, r.firstLossyRow, r.firstLossyColumn) +
         "含有不是 GBK 字符的字节，xlsx 文件只能保存字符，无法保存这些字节；这样的单元格共有 " +
         std::to_string(r.lossyCells) + " 个。请导出为 GBK 编码的 CSV" + csvChoice(surface, /*gbk=*/true) +
         "，它原样保留这些字节。没有写入任何文件。";
}

}  // namespace

std::string exportRefusalText(const TableDocument& doc, const ExportResult& r, MessageSurface surface) {
  switch (r.status) {
    case ExportResult::Status::Cancelled: return "导出已取消，没有写入任何文件。";
    case ExportResult::Status::WriteFailed: return writeFailedText(r);
    case ExportResult::Status::Refused:
      if (r.format == ExportResult::Format::Xlsx) return xlsxRefusalText(doc, r, surface);
      // Only a refused CSV export gets here: bytes that are not GBK characters and that UTF-8
      // would lose.
      return describeCell(doc, r.firstLossyRow, r.firstLossyColumn) +
             "含有不是 GBK 字符的字节，写成 UTF-8 会丢失它们；这样的单元格共有 " + std::to_string(r.lossyCells) +
             " 个。以 GBK 编码导出" + gbkChoice(surface) + "可以原样保留它们。没有写入任何文件。";
    case ExportResult::Status::Written: break;
  }
  return {};
}

std::string importRefusalText(const ImportResult& r, MessageSurface surface) {
  // An unknown id is reported ahead of a bad UTF-8 line. A notUtf8Line of 0 means there is no such
  // line, and the reason is shown as it is.
  if (r.unknownId)
    return r.reason + (surface == MessageSurface::Window
                           ? "要新增文件中的新记录，请在导入对话框中勾选“新增文件中的新记录”（勾选“删除文件中缺少的记录”则删除文件中没有的记录）。"
                           : "要新增文件中的新记录，加上 --add（加上 --delete 则删除文件中没有的记录）。");
  if (r.notUtf8Line == 0) return r.reason;
  return "第 " + std::to_string(r.notUtf8Line) +
         " 行不是有效的 UTF-8 文本。如果这是 GBK 编码的 CSV（中文 Windows 上的电子表格常这样保存），请用 GBK 编码导入" +
         gbkChoice(surface) + "。";
}

}  // namespace dnt
