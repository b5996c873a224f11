/*
 * Wraps CsvReader as a RowSource, marking fields that read as spreadsheet errors and checking the
 * first record before any record is handed on.
 */
#include "exchange/csv_rows.h"

#include "exchange/spreadsheet_values.h"

namespace dnt {

CsvRows::CsvRows(ByteSource& in, CsvEncoding encoding, size_t maxFields)
    : reader_(in, maxFields), encoding_(encoding), total_(in.size()) {}

RowSource::Kind CsvRows::kind(size_t i) const {
  const std::string_view f = reader_.field(i);
  // Only fields starting with '#' or 'E' reach isSpreadsheetError; every other field is text.
  return !f.empty() && (f[0] == '#' || f[0] == 'E') && isSpreadsheetError(f) ? Kind::Error : Kind::Text;
}

RowSource::Step CsvRows::next() {
  const CsvReader::Step step = reader_.next();
  // Only the first call runs the checks below; later steps are passed on as they are.
  if (started_) return static_cast<Step>(step);
  started_ = true;
  // This is checked before the reader's own failure or end, so a file with a UTF-16 mark is always
  // reported as UTF-16.
  if (reader_.bom() == CsvReader::Bom::Utf16Le || reader_.bom() == CsvReader::Bom::Utf16Be) {
    error_ = "这是 UTF-16 编码的文件，无法导入。请把它另存为 UTF-8 或 GBK 编码的 CSV。";
    return Step::Failed;
  }
  if (step == CsvReader::Step::Failed) return Step::Failed;
  if (step == CsvReader::Step::End) {
    error_ = reader_.bom() == CsvReader::Bom::Utf8 ? "CSV 文件只有一个字节顺序标记，没有标题行。" : "CSV 文件是空的，没有标题行。";
    return Step::Failed;
  }
  if (encoding_ == CsvEncoding::Gbk && reader_.bom() == CsvReader::Bom::Utf8) {
    error_ = "文件以 UTF-8 的字节顺序标记开头，是 UTF-8 编码的；请按 UTF-8 导入（不要选 GBK）。";
    return Step::Failed;
  }
  // UTF-16 without a mark puts a zero byte beside each ASCII character, which shows up in the
  // first header field.
  if (reader_.field(0).find('\0') != std::string_view::npos) {
    error_ = "标题行含有零字节，这像是 UTF-16 编码的文件，无法导入。请把它另存为 UTF-8 或 GBK 编码的 CSV。";
    return Step::Failed;
  }
  return Step::Record;
}

}  // namespace dnt
