#include "app/load_texts.h"

#include "modify/engine.h"
#include "sheet/value_rules.h"

namespace dnt {

// Tarnel DNT 文件解析器 V1.0 【Tarnel出品】 - 当前正在编辑的文件为：
const char kTitlePrefix[] =
    "Tarnel DNT \xCE\xC4\xBC\xFE\xBD\xE2\xCE\xF6\xC6\xF7 V1.0 \xA1\xBETarnel\xB3\xF6\xC6\xB7"
    "\xA1\xBF - \xB5\xB1\xC7\xB0\xD5\xFD\xD4\xDA\xB1\xE0\xBC\xAD\xB5\xC4\xCE\xC4\xBC\xFE"
    "\xCE\xAA\xA3\xBA";

namespace {

const char kInitialising[] = "\xD5\xFD\xD4\xDA\xB3\xF5\xCA\xBC\xBB\xAF\xB6\xFE\xCE\xAC\xB1\xED";  // 正在初始化二维表
const char kReading[] = "\xB6\xC1\xC8\xA1\xD6\xD0\xA3\xBA";           // 读取中：
const char kReadDone[] = "\xB6\xC1\xC8\xA1\xCD\xEA\xB3\xC9\xA3\xBA";  // 读取完成：
const char kFieldsPane[] = "\xD7\xD6\xB6\xCE\xC1\xBF\xA3\xBA";         // 字段量：
const char kRowsPane[] = "\xCA\xFD\xBE\xDD\xC1\xBF\xA3\xBA";           // 数据量：
const char kCorner[] = "\xCF\xEE\xC4\xBF\xC3\xFB\xB3\xC6";             // 项目名称
constexpr uint32_t kReadingBar = 255;

// The reading strip's text for record r of R: "读取中：r/R  p%", or
// "读取完成：..." at 100%. Drawn once per record, so the text is kept and
// only the digits of r are counted up in place; it is built afresh only
// when the percentage or the number of digits changes.
class ReadingStripText {
 public:
  explicit ReadingStripText(int32_t rows) : rows_(rows) {}

  std::string_view at(int32_t r) {
    const int64_t p = static_cast<int64_t>(r) * 100 / rows_;
    if (p != percent_ || r != next_ || !countUp()) build(r, p);
    next_ = r + 1;
    return text_;
  }

 private:
  // Adds one to the digits of r; false when that needs another digit.
  bool countUp() {
    for (size_t i = digitsEnd_; i-- > digitsBegin_;) {
      if (text_[i] != '9') {
        ++text_[i];
        return true;
      }
      text_[i] = '0';
    }
    return false;
  }
  void build(int32_t r, int64_t p) {
    percent_ = p;
    text_.assign(p == 100 ? kReadDone : kReading);
    digitsBegin_ = text_.size();
    appendIntegerText(text_, r);
    digitsEnd_ = text_.size();
    text_ += '/';
    appendIntegerText(text_, rows_);
    text_ += "  ";
    appendIntegerText(text_, p);
    text_ += '%';
  }

  const int32_t rows_;
  std::string text_;
  size_t digitsBegin_ = 0, digitsEnd_ = 0;
  int64_t percent_ = -1;
  int32_t next_ = -1;
};

}  // namespace

void showLoadedTable(TableDocument& doc, Display& display, std::string_view fsPath, int32_t previousRecords) {
  const int32_t F = doc.fieldCount(), R = doc.recordCount();
  display.clearFieldList();
  display.setTitle(kTitlePrefix, fsPath);
  display.drawProgressStrip(Canvas::Reading, previousRecords, 0, kReadingBar, 1, 1, kInitialising);

  std::string text = kFieldsPane;
  appendRealText(text, F + 1);
  display.setStatusPane(1, text);
  showRecordCount(display, R);
  doc.setCell(0, kRowHeaderColumn, kCorner);

  const bool autoWidth = display.autoColumnWidth();
  for (int32_t i = 0; i < F; ++i) {
    const FieldIndex field(i);
    doc.getCell(0, field.column(), text);
    text += kFieldItemMarker;
    appendIntegerText(text, field.column());
    display.appendFieldListItem(text);
    const uint16_t n = doc.storedNameLength(field);
    if (autoWidth && n - 4.0 > 0.0000001) doc.setColumnWidth(field.column(), static_cast<int32_t>(n * 9.888));
  }

  // The strip's text for every record, as each would be drawn before reading
  // it; the cells themselves come from the file's bytes on demand.
  ReadingStripText strip(R);
  for (int32_t r = 1; r <= R; ++r) display.drawProgressStrip(Canvas::Reading, R, r, kReadingBar, 1, 1, strip.at(r));
}

void showRecordCount(Display& display, int32_t records) {
  std::string text = kRowsPane;
  appendIntegerText(text, records);
  display.setStatusPane(2, text);
}

std::string loadRefusalText(const LoadResult& r) {
  if (r.cause == LoadResult::Cause::OutOfMemory) return "内存不足：无法打开这个表格。关闭其他程序、释放内存后再试。";
  if (r.readFailed) {
    const ReadFailure& f = r.readFailure;
    using Kind = ReadFailure::Kind;
    switch (f.kind) {
      case Kind::Folder:
        return f.systemText.empty() ? "这是一个文件夹，不是表格文件。" : "这是一个文件夹，不是表格文件：" + f.systemText;
      case Kind::NotDiskFile: return "这不是普通文件（管道、设备等），无法作为表格打开。";
      case Kind::TooLarge: return "文件过大（超过 " + std::to_string(r.maxFileBytes >> 20) + " MiB），无法打开。";
      case Kind::CannotQuery: return "无法读取文件信息：" + f.systemText;
      case Kind::CannotRead: return "读取文件失败：" + f.systemText;
      case Kind::ChangedWhileRead: return "文件在读取时被修改（另一个程序正在写它），无法打开。请等它写完后再打开。";
      case Kind::Missing:
      case Kind::CannotOpen: break;
    }
    return "无法打开文件：" + f.systemText;
  }
  const LayoutProblem& p = r.layout;
  using Kind = LayoutProblem::Kind;
  switch (p.kind) {
    case Kind::FieldCountOutOfFormat:
      return "字段数 " + std::to_string(p.storedFields) + " 超出格式允许的范围（最多 32767），文件已损坏或不是表格文件。";
    case Kind::NegativeRowCount:
      return "记录数为负（" + std::to_string(p.storedRows) + "），文件已损坏或不是表格文件。";
    case Kind::RowCountTooLarge: return "记录数 2147483647 超出表格能容纳的行数。";
    case Kind::TooManyCells:
      return "文件头声明了 " + std::to_string(p.storedRows) + " 条记录 × " + std::to_string(p.storedFields + 1) +
             " 列，远超文件本身（" + std::to_string(p.fileSize) + " 字节）所能容纳的数据，文件已损坏。";
    case Kind::NegativeTextLength:
      return "第 " + std::to_string(p.record) + " 条记录的第 " + std::to_string(p.field) + " 个字段（文件偏移 " +
             std::to_string(p.offset) + "）的文本长度为负（" + std::to_string(p.length) + "），文件已损坏。";
    case Kind::None: break;
  }
  return {};
}

std::string whereTruncatedTableEnds(const TableDocument& doc) {
  const LoadedTable& t = *doc.loaded();
  const uint64_t size = t.fileSize();
  if (size < 10) return "连 10 字节的文件头都不完整";
  const int32_t F = t.fieldCount(), R = t.rowCount();
  if (t.recordsOffset() > size) {
    int32_t i = 0;
    while (i + 1 < F && t.descriptorOffset(i + 1) <= size) ++i;
    return "文件在第 " + std::to_string(i + 1) + " 个字段的说明处就结束了，全部 " + std::to_string(R) +
           " 条记录都缺失";
  }
  // The first record that does not end inside the file.
  int32_t lo = 1, hi = R;
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (t.fieldOffset(mid, F) > size)
      hi = mid;
    else
      lo = mid + 1;
  }
  return "从第 " + std::to_string(lo) + " 条记录起（共 " + std::to_string(R) + " 条）数据不完整";
}

}  // namespace dnt
