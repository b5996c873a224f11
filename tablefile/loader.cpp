#include "tablefile/loader.h"

#include <new>

#include "platform/files.h"
#include "sheet/value_rules.h"
#include "tablefile/loaded_table.h"

namespace dnt {

// Tarnel DNT 文件解析器 V1.0 【Tarnel出品】 - 当前正在编辑的文件为：
const char kTitlePrefix[] =
    "Tarnel DNT \xCE\xC4\xBC\xFE\xBD\xE2\xCE\xF6\xC6\xF7 V1.0 \xA1\xBETarnel\xB3\xF6\xC6\xB7"
    "\xA1\xBF - \xB5\xB1\xC7\xB0\xD5\xFD\xD4\xDA\xB1\xE0\xBC\xAD\xB5\xC4\xCE\xC4\xBC\xFE"
    "\xCE\xAA\xA3\xBA";
const char kFieldItemMarker[] = "  \xC1\xD0\xBA\xC5\xA3\xBA";  // "  列号："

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

// Why a file cannot be loaded, for the message box and stderr.
std::string refusalText(const ReadFailure& f, const LoadLimits& limits) {
  using Kind = ReadFailure::Kind;
  switch (f.kind) {
    case Kind::Folder:
      return f.systemText.empty() ? "这是一个文件夹，不是表格文件。"
                                  : "这是一个文件夹，不是表格文件：" + f.systemText;
    case Kind::NotDiskFile:
      return "这不是普通文件（管道、设备等），无法作为表格打开。";
    case Kind::TooLarge:
      return "文件过大（超过 " + std::to_string(limits.maxFileBytes >> 20) + " MiB），无法打开。";
    case Kind::CannotQuery:
      return "无法读取文件信息：" + f.systemText;
    case Kind::CannotRead:
      return "读取文件失败：" + f.systemText;
    case Kind::ChangedWhileRead:
      return "文件在读取时被修改（另一个程序正在写它），无法打开。请等它写完后再打开。";
    case Kind::Missing:
    case Kind::CannotOpen:
      break;
  }
  return "无法打开文件：" + f.systemText;
}

namespace {

LoadResult refused(LoadResult::Cause cause, std::string reason) {
  LoadResult r;
  r.cause = cause;
  r.reason = std::move(reason);
  return r;
}

// Reads and decodes the file: every large allocation of a load is made here,
// before anything the caller sees changes.
std::shared_ptr<LoadedTable> readTable(const std::string& path, const LoadLimits& limits, LoadResult& result) {
  FileImage image;
  ReadFailure failure;
  try {
    if (!readFileImage(path, limits.maxFileBytes, image, failure)) {
      result = refused(failure.kind == ReadFailure::Kind::ChangedWhileRead ? LoadResult::Cause::ChangedWhileRead
                                                                          : LoadResult::Cause::File,
                       refusalText(failure, limits));
      return nullptr;
    }
    std::string reason;
    std::shared_ptr<LoadedTable> table = LoadedTable::parse(std::move(image), limits, reason);
    if (!table) result = refused(LoadResult::Cause::Format, std::move(reason));
    return table;
  } catch (const std::bad_alloc&) {
    result = refused(LoadResult::Cause::OutOfMemory, "内存不足：无法打开这个表格。关闭其他程序、释放内存后再试。");
    return nullptr;
  }
}

}  // namespace

LoadResult loadTable(const std::string& path, TableState& state, Sheet& sheet, Display& display,
                     const LoadLimits& limits) {
  LoadResult result;
  std::shared_ptr<LoadedTable> table = readTable(path, limits, result);
  if (!table) return result;
  const uint64_t size = table->fileSize();
  result.fileSize = size;
  result.extent = table->extent();
  result.status = table->truncated() ? LoadResult::Status::Truncated : LoadResult::Status::Loaded;

  const int32_t F = table->fieldCount();
  const int32_t R = table->rowCount();
  display.clearFieldList();
  display.setTitle(kTitlePrefix, path);
  display.drawProgressStrip(Canvas::Reading, state.rowCount, 0, kReadingBar, 1, 1, kInitialising);

  std::string text;
  state.fieldCount = static_cast<int16_t>(F);
  text = kFieldsPane;
  appendRealText(text, F + 1);
  display.setStatusPane(1, text);
  state.rowCount = R;
  text = kRowsPane;
  appendIntegerText(text, R);
  display.setStatusPane(2, text);

  sheet.colourCells(1, 1, R, F + 1, 0);
  sheet.setColumnCount(F + 2);
  sheet.setRowCount(R + 1);
  sheet.setCell(0, 0, kCorner);
  state.columnTypes.assign(static_cast<size_t>(F), 0);

  const bool autoWidth = display.autoColumnWidth();
  for (int32_t i = 1; i <= F; ++i) {
    uint64_t at = table->descriptorOffset(i - 1);
    uint16_t n = table->u16At(at);
    text.clear();
    table->appendText(0, i + 1, text);
    std::string item = text;
    item += kFieldItemMarker;
    appendIntegerText(item, i + 1);
    display.appendFieldListItem(item);
    if (autoWidth && n - 4.0 > 0.0000001) sheet.setColumnWidth(i + 1, static_cast<int32_t>(n * 9.888));
    state.columnTypes[i - 1] = table->types()[i - 1];
  }

  // The strip's text for every record, as each would be drawn before reading
  // it; the cells themselves come from the table on demand.
  ReadingStripText strip(R);
  for (int32_t r = 1; r <= R; ++r)
    display.drawProgressStrip(Canvas::Reading, R, r, kReadingBar, 1, 1, strip.at(r));
  sheet.setBase(table);
  state.loaded = std::move(table);
  return result;
}

}  // namespace dnt
