#include "exchange/import.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "exchange/cell_values.h"
#include "exchange/csv_rows.h"
#include "exchange/row_ids.h"
#include "exchange/xlsx_reader.h"
#include "modify/engine.h"
#include "platform/gbk.h"
#include "sheet/value_check.h"
#include "sheet/value_rules.h"
#include "tablefile/loaded_table.h"

namespace dnt {

namespace {

constexpr size_t kBlockBytes = size_t(1) << 20;
constexpr int64_t kProgressEvery = 1024;  // records

void putVarint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// The value of a numeric cell text: a whole number, or one of the words the
// grid shows for non-finite singles; nullopt for anything else.
std::optional<double> numericValue(std::string_view gbk) {
  if (isWholeNumber(gbk)) return readNumber(gbk);
  if (!isNonFiniteWord(gbk)) return std::nullopt;
  uint32_t word = 0;
  checkStorable(FieldKind::Real, gbk, &word);
  float f;
  std::memcpy(&f, &word, 4);
  return f;
}

std::string notUtf8(uint64_t line) {
  return "第 " + std::to_string(line) +
         " 行不是有效的 UTF-8 文本。如果这是 GBK 编码的 CSV（中文 Windows 上的电子表格常这样保存），请用 GBK "
         "编码导入（--encoding gbk）。";
}

// The first character of a UTF-8 text that GBK cannot hold, as "U+2122 (™)".
std::string firstNotGbk(std::string_view s) {
  std::string gbk;
  for (size_t i = 0; i < s.size();) {
    const size_t n = utf8SequenceLength(s.substr(i));
    if (n == 0) return "";
    const std::string_view ch = s.substr(i, n);
    if (!utf8ToGbk(ch, gbk)) {
      uint32_t c = static_cast<unsigned char>(ch[0]) & (n == 1 ? 0x7F : n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
      for (size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(ch[k]) & 0x3F);
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", c);
      // The character itself too, unless it draws nothing.
      const bool visible = c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0x200B && c <= 0x200F) &&
                           !(c >= 0x2028 && c <= 0x202E) && c != 0xFEFF;
      return std::string(hex) + (visible ? " (" + std::string(ch) + ")" : "");
    }
    i += n;
  }
  return "";
}

// Multibyte sequences of a text that is wholly UTF-8; -1 when it is not.
int64_t utf8Sequences(std::string_view s) {
  if (invalidUtf8At(s) != std::string_view::npos) return -1;
  int64_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) == 0xC0) ++n;
  return n;
}

const char* kRefusedNothingChanged = "没有改动任何单元格。";

}  // namespace

ImportFormat importFormatOf(std::string_view path) {
  if (path.size() < 5) return ImportFormat::Csv;
  std::string ext(path.substr(path.size() - 5));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext == ".xlsx" ? ImportFormat::Xlsx : ImportFormat::Csv;
}

bool keepsCell(FieldKind kind, std::string_view shown, std::string_view gbk) {
  if (shown == gbk) return true;
  if (kind != FieldKind::RowId && kind != FieldKind::Integer && kind != FieldKind::Real) return false;
  const std::optional<double> x = numericValue(shown), y = numericValue(gbk);
  return x && y && (*x == *y || (std::isnan(*x) && std::isnan(*y)));
}

void ImportPlan::Blocks::add(int32_t row, uint64_t n, std::string_view changes) {
  std::string head;
  putVarint(head, static_cast<uint64_t>(row));
  putVarint(head, n);
  const size_t need = head.size() + changes.size();
  if (blocks.empty() || blocks.back().size() + need > blocks.back().capacity()) {
    // Blocks grow from 4 KiB to kBlockBytes, so a small plan stays small
    // and a large one wastes at most the unused end of one block.
    const size_t size = std::min(kBlockBytes, size_t(4096) << std::min<size_t>(blocks.size(), 8));
    blocks.emplace_back();
    blocks.back().reserve(std::max(size, need));
  }
  blocks.back().append(head).append(changes);
  cells += static_cast<int64_t>(n);
  ++records;
}

void ImportPlan::clear() { *this = ImportPlan(); }

// One run of planImport: the rows, the table and what has been found.
class ImportPlanner {
 public:
  ImportPlanner(const TableState& state, const Sheet& sheet, RowSource& rows, ImportPlan& plan,
                const ImportOptions& options, Progress* progress)
      : state_(state), sheet_(sheet), rows_(rows), utf8_(rows.utf8()), plan_(plan), options_(options),
        progress_(progress), F_(state.fieldCount), R_(state.rowCount), values_(state, sheet) {}

  ImportResult run();
  // A run that met a byte that is not UTF-8 while the encoding was being
  // guessed: read the file again as GBK.
  bool metNonUtf8 = false;
  bool guessing = false;

 private:
  ImportResult refuse(std::string why) {
    ImportResult r;
    r.reason = std::move(why);
    plan_.clear();
    return r;
  }
  // A field as GBK, in conv_ when converted; false when a UTF-8 character
  // has no GBK form.
  bool gbkOf(std::string_view field, std::string_view& gbk) {
    if (!utf8_ || isAscii(field)) {
      gbk = field;
      return true;
    }
    if (!utf8ToGbk(field, conv_)) return false;
    gbk = conv_;
    return true;
  }
  // A field quoted for a message, whatever its encoding.
  std::string quoted(std::string_view field) const { return utf8_ ? quotedUtf8ForMessage(field) : quotedForMessage(field); }
  std::string fieldName(int32_t i) const {  // i counts from 0, _RowID first
    if (i == 0) return "“_RowID”";
    std::string name;
    sheet_.getCell(0, i + 1, name);
    return quotedForMessage(name);
  }
  // The line of the first byte that is not UTF-8, or 0 when all are. For a
  // GBK file, notes whether it could be UTF-8.
  uint64_t notUtf8Line() {
    const size_t n = std::min(rows_.size(), static_cast<size_t>(F_) + 1);
    if (!utf8_) {
      for (size_t i = 0; i < n && lookAlike_ >= 0; ++i) {
        const std::string_view f = rows_.field(i);
        if (isAscii(f)) continue;
        const int64_t k = utf8Sequences(f);
        lookAlike_ = k < 0 ? -1 : lookAlike_ + k;
      }
      return 0;
    }
    for (size_t i = 0; i < n; ++i) {
      const size_t at = invalidUtf8At(rows_.field(i));
      if (at != std::string_view::npos) return rows_.lineAt(i, at);
    }
    return 0;
  }
  std::string checkHeader();
  // Why the record cannot be matched; empty when row_ is set.
  std::string matchRecord(int64_t k);
  void cell(int32_t i);
  void badCell(int32_t i, std::string what);
  std::string where() const { return "第 " + std::to_string(rows_.line()) + " 行"; }

  const TableState& state_;
  const Sheet& sheet_;
  RowSource& rows_;
  const bool utf8_;
  ImportPlan& plan_;
  const ImportOptions& options_;
  Progress* progress_;
  const int32_t F_, R_;
  const CellValues values_;

  std::optional<RowIds> ids_;
  // By record, matching by id: the line it was on; lines past 32 bits are
  // noted as seen without their number.
  static constexpr uint32_t kSeenPastLines = UINT32_MAX;
  std::vector<uint32_t> seenOnLine_;
  int32_t row_ = 0, lastRow_ = 0;
  std::string conv_, shown_, text_, changes_, held_;
  uint64_t changed_ = 0, heldCount_ = 0;
  size_t headerFields_ = 0;  // empty columns after the last field included
  int64_t lookAlike_ = 0;  // UTF-8 multibyte sequences of a GBK file; -1 once it cannot be UTF-8
  ImportResult bad_;
};

std::string ImportPlanner::checkHeader() {
  const size_t want = static_cast<size_t>(F_) + 1;
  const size_t have = rows_.fieldsInRecord();
  headerFields_ = have;
  const std::string columns = "表格有 _RowID 和 " + std::to_string(F_) + " 个字段，共 " + std::to_string(want) + " 列";
  for (size_t i = 0; i < std::min(have, want); ++i) {
    const std::string_view field = rows_.field(i);
    std::string expected = "_RowID";
    if (i > 0) sheet_.getCell(0, static_cast<int32_t>(i) + 1, expected);
    std::string_view gbk;
    if (!gbkOf(field, gbk) || gbk != expected)
      return "标题行第 " + std::to_string(i + 1) + " 列是" + quoted(field) + "，表格的第 " + std::to_string(i + 1) +
             " 列是" + quotedForMessage(expected) + "。标题行必须是 _RowID 和表格的字段名，顺序相同。";
  }
  if (have < want)
    return "标题行只有 " + std::to_string(have) + " 列，缺少第 " + std::to_string(have + 1) + " 列" +
           fieldName(static_cast<int32_t>(have)) + "（" + columns + "）。";
  if (have > want) {
    // Empty columns after the last field: what a spreadsheet leaves.
    if (rows_.filledFields() <= want) {
      plan_.summary.trailingEmptyColumns = static_cast<int64_t>(have - want);
      return {};
    }
    return "标题行有 " + std::to_string(have) + " 列，多出的第 " + std::to_string(want + 1) + " 列是" +
           quoted(rows_.field(want)) + "（" + columns + "）。";
  }
  return {};
}

std::string ImportPlanner::matchRecord(int64_t k) {
  const std::string line = where();
  if (plan_.byPosition) {
    if (k > R_)
      return line + "是第 " + std::to_string(k) + " 条记录，而表格只有 " + std::to_string(R_) +
             " 条。表格的 _RowID 不唯一，记录按位置对应，文件必须正好包含每一条记录。";
    row_ = static_cast<int32_t>(k);
    return {};
  }
  const std::string_view field = rows_.field(0);
  std::string_view gbk;
  std::optional<double> v;
  if (gbkOf(field, gbk) && isWholeNumber(gbk)) v = readNumber(gbk);
  if (!v || *v != std::trunc(*v) || *v < INT32_MIN || *v > INT32_MAX)
    return line + "的 _RowID " + quoted(field) + "不是一个 32 位整数。";
  const int32_t id = static_cast<int32_t>(*v);
  row_ = ids_->find(id, lastRow_ + 1);
  if (row_ == 0) return line + "的 _RowID " + quoted(field) + "在表格里没有对应的记录。导入不会添加记录。";
  uint32_t& seen = seenOnLine_[static_cast<size_t>(row_)];
  if (seen == kSeenPastLines) return line + "的 _RowID " + quoted(field) + "在前面已经出现过，每条记录只能出现一次。";
  if (seen != 0)
    return line + "的 _RowID " + quoted(field) + "在第 " + std::to_string(seen) + " 行已经出现过，每条记录只能出现一次。";
  seen = static_cast<uint32_t>(std::min<uint64_t>(rows_.line(), kSeenPastLines));
  lastRow_ = row_;
  return {};
}

void ImportPlanner::badCell(int32_t i, std::string what) {
  if (bad_.badCells++ > 0) return;
  bad_.firstBadLine = rows_.lineAt(static_cast<size_t>(i), 0);
  bad_.firstBadField = i + 1;
  bad_.reason = "第 " + std::to_string(bad_.firstBadLine) + " 行第 " + std::to_string(i + 1) + " 个字段（" +
                fieldName(i) + "）" + what;
}

void ImportPlanner::cell(int32_t i) {
  const int32_t col = i + 1;
  const std::string_view field = rows_.field(static_cast<size_t>(i));
  const RowSource::Kind given = rows_.kind(static_cast<size_t>(i));
  std::string_view gbk;
  const bool convertible = gbkOf(field, gbk);
  sheet_.getCell(row_, col, shown_);
  if (convertible && gbk == shown_) return;
  // Given back as the grid shows it, replacement characters and all: the
  // cell's bytes are not GBK, and they stay as they are.
  if (utf8_ && !isAscii(shown_) && field == gbkToUtf8(shown_)) return;
  if (given == RowSource::Kind::Error) {
    badCell(i, "是电子表格的错误值" + quoted(field) + "（公式没有算出结果），不能导入");
    return;
  }
  if (!convertible) {
    const std::string c = firstNotGbk(field);
    badCell(i, "的文本" + quoted(field) + "含有 GBK 无法表示的字符" + (c.empty() ? "" : " " + c));
    return;
  }
  const FieldKind kind = fieldKindOfColumn(state_.columnTypes, col);
  const bool numeric = kind == FieldKind::Integer || kind == FieldKind::Real || kind == FieldKind::RowId;
  text_.assign(gbk);
  if (given == RowSource::Kind::Boolean && numeric) text_ = field == "TRUE" ? "1" : "0";
  if (keepsCell(kind, shown_, text_)) return;
  if (kind == FieldKind::Real && isWholeNumber(text_)) {
    // The single the cell holds, written with all its digits.
    uint32_t w = 0;
    if (checkStorable(kind, text_, &w) == ValueProblem::None && values_.word(row_, col, &shown_) == w) return;
  }
  FieldTally& tally = plan_.summary.columns[static_cast<size_t>(col)];
  if (kind == FieldKind::Integer && isWholeNumber(text_)) {
    const double v = readNumber(text_);
    if (std::isfinite(v) && v != std::trunc(v) && std::abs(v) < 4294967296.0) {
      // A spreadsheet's fraction in an integer field: its whole part, as
      // the saver would store it, but counted.
      ++tally.truncated;
      ++plan_.summary.truncated;
      text_ = std::to_string(static_cast<int64_t>(std::trunc(v)));
      if (keepsCell(kind, shown_, text_)) return;
    }
  }
  if (kind == FieldKind::None) {
    badCell(i, "属于类型码为 " + std::to_string(state_.columnTypes[static_cast<size_t>(col) - 2]) +
                   " 的字段，表格文件不保存这种字段的值，它只能是空的");
    return;
  }
  if (text_.find('\0') != std::string::npos) {
    badCell(i, "的文本含有零字节");
    return;
  }
  const ValueProblem p = checkTyped(kind, text_);
  if (p != ValueProblem::None) {
    badCell(i, describeValueProblem(p, text_));
    return;
  }
  if (!isExactGbk(text_)) {
    badCell(i, "的文本" + quoted(field) + "含有不是 GBK 字符的字节");
    return;
  }
  if (bad_.badCells > 0) return;  // nothing more is kept once the import is refused
  const Rewrite why = classifyRewrite(kind, shown_, text_);
  std::string& into = why == Rewrite::None ? changes_ : held_;
  putVarint(into, static_cast<uint64_t>(col));
  into.push_back(static_cast<char>(why));
  putVarint(into, text_.size());
  into.append(text_);
  if (why == Rewrite::None) {
    ++changed_;
    ++tally.changed;
  } else {
    ++heldCount_;
    ++tally.heldBack;
  }
}

ImportResult ImportPlanner::run() {
  plan_.clear();
  if (F_ < 0 || R_ < 0 || state_.columnTypes.size() < static_cast<size_t>(F_) || sheet_.rowCount() <= R_ ||
      sheet_.columnCount() < F_ + 2)
    return refuse("表格状态无效（字段数 " + std::to_string(F_) + "，记录数 " + std::to_string(R_) + "），无法导入。");
  plan_.summary.columns.assign(static_cast<size_t>(F_) + 2, FieldTally{});

  RowSource::Step step = rows_.next();
  if (step == RowSource::Step::Failed) return refuse(rows_.error());
  if (step == RowSource::Step::End) return refuse("文件是空的，没有标题行。");
  if (const uint64_t line = notUtf8Line()) {
    metNonUtf8 = guessing;
    return refuse(notUtf8(line));
  }
  if (std::string why = checkHeader(); !why.empty()) return refuse(why);

  ids_.emplace(state_, sheet_);
  if (!ids_->unique()) {
    plan_.byPosition = true;
    plan_.repeatedId = ids_->repeated();
    plan_.unreadableRow = ids_->unreadableRow();
  } else {
    seenOnLine_.assign(static_cast<size_t>(R_) + 1, 0);
  }

  const size_t want = static_cast<size_t>(F_) + 1;
  int64_t k = 0;
  uint64_t emptyFrom = 0;  // the line of the first of the empty rows read last
  int64_t empties = 0;
  while ((step = rows_.next()) == RowSource::Step::Record) {
    if (rows_.filledFields() == 0) {
      // Empty, or separators only: passed over at the end of the file.
      if (empties++ == 0) emptyFrom = rows_.line();
      continue;
    }
    if (empties > 0)
      return refuse("第 " + std::to_string(emptyFrom) + " 行是空的（或只有分隔符），而它后面还有记录。每一行都必须是一条记录。");
    ++k;
    const size_t have = rows_.fieldsInRecord();
    // Empty fields past the last one only where the header has empty
    // columns too: a text's unquoted comma adds a field to its record alone.
    if (have != want && !(have > want && have <= headerFields_ && rows_.filledFields() <= want))
      return refuse(where() + "有 " + std::to_string(have) + " 个字段，标题行有 " + std::to_string(want) + " 个。");
    if (const uint64_t line = notUtf8Line()) {
      metNonUtf8 = guessing;
      return refuse(notUtf8(line));
    }
    if (std::string why = matchRecord(k); !why.empty()) return refuse(why);
    changes_.clear();
    held_.clear();
    changed_ = heldCount_ = 0;
    // Matched by id, the id cell is the key itself and never changes.
    for (int32_t i = plan_.byPosition ? 0 : 1; i <= F_; ++i) cell(i);
    if (changed_ > 0) plan_.changes_.add(row_, changed_, changes_);
    if (heldCount_ > 0) plan_.held_.add(row_, heldCount_, held_);
    if (k % kProgressEvery == 0 && !stepProgress(progress_, rows_.bytesRead(), rows_.totalBytes())) {
      ImportResult r = refuse("导入已取消，没有改动任何单元格。");
      r.status = ImportResult::Status::Cancelled;
      return r;
    }
  }
  if (step == RowSource::Step::Failed) return refuse(rows_.error());
  if (plan_.byPosition && k < R_)
    return refuse("文件只有 " + std::to_string(k) + " 条记录，表格有 " + std::to_string(R_) +
                  " 条。表格的 _RowID 不唯一，记录按位置对应，文件必须包含每一条记录。");
  if (bad_.badCells > 0) {
    ImportResult r = bad_;
    r.reason += "；不能导入的单元格共有 " + std::to_string(bad_.badCells) + " 个。" + kRefusedNothingChanged;
    plan_.clear();
    return r;
  }
  if (!utf8_ && !guessing && !options_.forceEncoding && lookAlike_ >= kUtf8LookAlike)
    return refuse("这个文件按 GBK 导入，但它看起来是 UTF-8 编码的：它整个都是有效的 UTF-8，有 " +
                  std::to_string(lookAlike_) +
                  " 处多字节字符（GBK 编码的中文文本几乎不会这样）。按 GBK 读会得到乱码。请按 UTF-8 导入；确实是 GBK "
                  "时，加上 --force-encoding。" + kRefusedNothingChanged);
  plan_.csvRecords = k;
  ImportSummary& s = plan_.summary;
  s.recordsInFile = k;
  s.trailingEmptyRows = empties;
  s.cellsChanged = plan_.cells();
  s.recordsChanged = plan_.records();
  s.heldBack = plan_.heldBack();
  if (!plan_.byPosition) {
    for (int32_t r = 1; r <= R_; ++r)
      if (seenOnLine_[static_cast<size_t>(r)] == 0) {
        if (s.missingIds.size() < ImportSummary::kListed) s.missingIds.push_back(ids_->idOf(r));
        ++s.recordsMissing;
      }
  }
  stepProgress(progress_, rows_.totalBytes(), rows_.totalBytes());
  ImportResult r;
  r.status = ImportResult::Status::Planned;
  return r;
}

ImportResult planImport(const TableState& state, const Sheet& sheet, RowSource& rows, ImportPlan& plan,
                        const ImportOptions& options, Progress* progress) {
  return ImportPlanner(state, sheet, rows, plan, options, progress).run();
}

ImportResult planCsvImport(const TableState& state, const Sheet& sheet, ByteSource& in, ImportPlan& plan,
                           const ImportOptions& options, Progress* progress) {
  const size_t maxFields = static_cast<size_t>(std::max<int32_t>(state.fieldCount, 0)) + 2;
  const bool guess = !options.encoding;
  CsvRows rows(in, options.encoding.value_or(CsvEncoding::Utf8), maxFields);
  ImportPlanner planner(state, sheet, rows, plan, options, progress);
  planner.guessing = guess;
  ImportResult r = planner.run();
  ImportSummary::Source source = rows.utf8() ? ImportSummary::Source::CsvUtf8 : ImportSummary::Source::CsvGbk;
  if (planner.metNonUtf8 && !rows.hadBom()) {
    // Not UTF-8 after all: GBK.
    if (!in.rewind()) return r;
    CsvRows gbk(in, CsvEncoding::Gbk, maxFields);
    ImportPlanner again(state, sheet, gbk, plan, options, progress);
    again.guessing = true;
    r = again.run();
    source = ImportSummary::Source::CsvGbk;
  }
  if (r.ok()) {
    plan.summary.source = source;
    plan.summary.encodingDetected = guess;
  }
  return r;
}

ImportResult planImport(const TableState& state, const Sheet& sheet, ByteSource& in, CsvEncoding encoding,
                        ImportPlan& plan, Progress* progress) {
  ImportOptions options;
  options.encoding = encoding;
  return planCsvImport(state, sheet, in, plan, options, progress);
}

ImportResult planImportFile(const TableState& state, const Sheet& sheet, const std::string& fsPath, ImportPlan& plan,
                            const ImportOptions& options, Progress* progress, std::optional<ImportFormat> format) {
  if (format.value_or(importFormatOf(fsPath)) == ImportFormat::Xlsx) {
    uint64_t budget = options.memoryBudget;
    if (const LoadedTable* t = loadedBase(state, sheet)) budget = std::max(budget, 2 * t->fileSize());
    XlsxRows rows(fsPath, static_cast<size_t>(std::max<int32_t>(state.fieldCount, 0)) + 2, budget);
    if (!rows.ok()) {
      plan.clear();
      ImportResult r;
      r.reason = rows.error();
      return r;
    }
    ImportResult r = planImport(state, sheet, rows, plan, options, progress);
    if (r.ok()) plan.summary.source = ImportSummary::Source::Workbook;
    return r;
  }
  FileSource in(fsPath);
  if (!in.ok()) {
    plan.clear();
    ImportResult r;
    r.reason = "无法打开 CSV 文件：" + in.failure();
    return r;
  }
  return planCsvImport(state, sheet, in, plan, options, progress);
}

ImportResult planImportFile(const TableState& state, const Sheet& sheet, const std::string& fsCsvPath,
                            CsvEncoding encoding, ImportPlan& plan, Progress* progress) {
  ImportOptions options;
  options.encoding = encoding;
  return planImportFile(state, sheet, fsCsvPath, plan, options, progress, ImportFormat::Csv);
}

ImportCounts applyImport(ImportPlan& plan, Sheet& sheet, HistoryStep* undo, bool highlight,
                         const std::function<bool(int32_t, int32_t)>& takeHeld) {
  ImportCounts counts{0, 0};
  int32_t lastRow = -1;
  std::vector<bool> rowsTouched;  // only when held cells may join
  auto write = [&](int32_t row, int32_t col, std::string_view text) {
    if (undo) undo->recordCell(sheet, row, col);
    sheet.setCell(row, col, text);
    if (highlight) sheet.colourCells(row, col, row, col, kHighlight);
    ++counts.cells;
    if (takeHeld) {
      if (rowsTouched.size() <= static_cast<size_t>(row)) rowsTouched.resize(static_cast<size_t>(row) + 1);
      if (!rowsTouched[static_cast<size_t>(row)]) {
        rowsTouched[static_cast<size_t>(row)] = true;
        ++counts.records;
      }
    } else if (row != lastRow) {
      lastRow = row;
      ++counts.records;
    }
  };
  for (std::string& block : plan.changes_.blocks) {
    ImportPlan::Blocks::forEachIn(block, [&](int32_t row, int32_t col, uint8_t, std::string_view text) { write(row, col, text); });
    std::string().swap(block);  // the memory goes back as the plan is used up
  }
  if (takeHeld) {
    for (std::string& block : plan.held_.blocks) {
      ImportPlan::Blocks::forEachIn(block, [&](int32_t row, int32_t col, uint8_t, std::string_view text) {
        if (takeHeld(row, col)) write(row, col, text);
      });
      std::string().swap(block);
    }
  }
  plan.clear();
  return counts;
}

}  // namespace dnt
