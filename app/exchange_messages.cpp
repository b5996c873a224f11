#include "app/exchange_messages.h"

#include "app/cell_names.h"

namespace dnt {

namespace {

std::string gbkChoice(MessageSurface surface) {
  return surface == MessageSurface::Window ? "（在文件对话框中选择 GBK 编码）" : "（--encoding gbk）";
}

}  // namespace

std::string exportRefusalText(const TableDocument& doc, const ExportResult& r, MessageSurface surface) {
  switch (r.status) {
    case ExportResult::Status::Cancelled: return "导出已取消，没有写入任何文件。";
    case ExportResult::Status::WriteFailed: return "无法写入 CSV 文件：" + r.systemText;
    case ExportResult::Status::Refused:
      return describeCell(doc, r.firstLossyRow, r.firstLossyColumn) +
             "含有不是 GBK 字符的字节，写成 UTF-8 会丢失它们；这样的单元格共有 " + std::to_string(r.lossyCells) +
             " 个。以 GBK 编码导出" + gbkChoice(surface) + "可以原样保留它们。没有写入任何文件。";
    case ExportResult::Status::Written: break;
  }
  return {};
}

std::string importRefusalText(const ImportResult& r, MessageSurface surface) {
  if (r.notUtf8Line == 0) return r.reason;
  return "第 " + std::to_string(r.notUtf8Line) +
         " 行不是有效的 UTF-8 文本。如果这是 GBK 编码的 CSV（中文 Windows 上的电子表格常这样保存），请用 GBK 编码导入" +
         gbkChoice(surface) + "。";
}

}  // namespace dnt
