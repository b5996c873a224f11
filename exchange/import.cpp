#include "exchange/import.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "modify/engine.h"
#include "platform/gbk.h"
#include "platform/varint.h"
#include "table/id_index.h"
#include "sheet/value_check.h"
#include "sheet/value_rules.h"

namespace dnt {

namespace {

constexpr int64_t kProgressEvery = 1024;  // records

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


}  // namespace

bool keepsCell(FieldKind kind, std::string_view shown, std::string_view gbk) {
  if (shown == gbk) return true;
  if (kind != FieldKind::RowId && kind != FieldKind::Integer && kind != FieldKind::Real) return false;
  const std::optional<double> x = numericValue(shown), y = numericValue(gbk);
  return x && y && (*x == *y || (std::isnan(*x) && std::isnan(*y)));
}

// One run of planImport: the reader, the table and what has been found.
class ImportPlanner {
 public:
  ImportPlanner(const TableDocument& doc, CsvSource& in, CsvEncoding encoding, ImportPlan& plan, Progress* progress)
      : doc_(doc), in_(in), utf8_(encoding == CsvEncoding::Utf8), plan_(plan), progress_(progress),
        F_(doc.fieldCount()), R_(doc.recordCount()), reader_(in, static_cast<size_t>(std::max(F_, 0)) + 2) {}

  ImportResult run();

 private:
  ImportResult refuse(std::string why) {
    ImportResult r;
    r.reason = std::move(why);
    plan_.clear();
    return r;
  }
  ImportResult refuseNotUtf8(uint64_t line) {
    ImportResult r = refuse({});
    r.notUtf8Line = line;
    return r;
  }
  // A CSV field as GBK, in conv_ when converted; false when a UTF-8
  // character has no GBK form.
  bool gbkOf(std::string_view csv, std::string_view& gbk) {
    if (!utf8_ || isAscii(csv)) {
      gbk = csv;
      return true;
    }
    if (!utf8ToGbk(csv, conv_)) return false;
    gbk = conv_;
    return true;
  }
  // A CSV text quoted for a message, whatever its encoding.
  std::string quoted(std::string_view csv) const { return quotedForMessage(utf8_ ? utf8ToGbkLossy(csv) : std::string(csv)); }
  std::string fieldName(int32_t i) const {  // i counts from 0, _RowID first
    if (i == 0) return "“_RowID”";
    std::string name;
    doc_.getCell(0, i + 1, name);
    return quotedForMessage(name);
  }
  // The line of the first byte that is not UTF-8, or 0 when all are.
  uint64_t notUtf8Line() const {
    if (!utf8_) return 0;
    for (size_t i = 0; i < reader_.size(); ++i) {
      const size_t at = invalidUtf8At(reader_.field(i));
      if (at != std::string_view::npos) return reader_.lineAt(i, at);
    }
    return 0;
  }
  std::string checkHeader();
  // Why the record cannot be matched; empty when row_ is set.
  std::string matchRecord(int64_t k);
  void cell(int32_t i);
  void badCell(int32_t i, std::string what);

  const TableDocument& doc_;
  CsvSource& in_;
  const bool utf8_;
  ImportPlan& plan_;
  Progress* progress_;
  const int32_t F_, R_;
  CsvReader reader_;

  IdIndex ids_;
  // By record, matching by id: the line it was on; lines past 32 bits are
  // noted as seen without their number.
  static constexpr uint32_t kSeenPastLines = UINT32_MAX;
  std::vector<uint32_t> seenOnLine_;
  int32_t row_ = 0, lastRow_ = 0;
  std::string conv_, shown_;
  uint64_t changed_ = 0;
  ImportResult bad_;
};

std::string ImportPlanner::checkHeader() {
  const size_t want = static_cast<size_t>(F_) + 1;
  const size_t have = reader_.fieldsInRecord();
  const std::string columns = "表格有 _RowID 和 " + std::to_string(F_) + " 个字段，共 " + std::to_string(want) + " 列";
  for (size_t i = 0; i < std::min(have, want); ++i) {
    const std::string_view csv = reader_.field(i);
    std::string expected = "_RowID";
    if (i > 0) doc_.getCell(0, static_cast<int32_t>(i) + 1, expected);
    std::string_view gbk;
    if (!gbkOf(csv, gbk) || gbk != expected)
      return "标题行第 " + std::to_string(i + 1) + " 列是" + quoted(csv) + "，表格的第 " + std::to_string(i + 1) +
             " 列是" + quotedForMessage(expected) + "。标题行必须是 _RowID 和表格的字段名，顺序相同。";
  }
  if (have < want)
    return "标题行只有 " + std::to_string(have) + " 列，缺少第 " + std::to_string(have + 1) + " 列" +
           fieldName(static_cast<int32_t>(have)) + "（" + columns + "）。";
  if (have > want)
    return "标题行有 " + std::to_string(have) + " 列，多出的第 " + std::to_string(want + 1) + " 列是" +
           quoted(reader_.field(want)) + "（" + columns + "）。";
  return {};
}

std::string ImportPlanner::matchRecord(int64_t k) {
  const std::string line = "第 " + std::to_string(reader_.line()) + " 行";
  if (plan_.byPosition) {
    if (k > R_)
      return line + "是第 " + std::to_string(k) + " 条记录，而表格只有 " + std::to_string(R_) +
             " 条。表格的 _RowID 不唯一，记录按位置对应，CSV 必须正好包含每一条记录。";
    row_ = static_cast<int32_t>(k);
    return {};
  }
  const std::string_view csv = reader_.field(0);
  std::string_view gbk;
  std::optional<double> v;
  if (gbkOf(csv, gbk) && isWholeNumber(gbk)) v = readNumber(gbk);
  if (!v || *v != std::trunc(*v) || *v < INT32_MIN || *v > INT32_MAX)
    return line + "的 _RowID " + quoted(csv) + "不是一个 32 位整数。";
  const int32_t id = static_cast<int32_t>(*v);
  row_ = ids_.recordOf(doc_, id, lastRow_ + 1);
  if (row_ == 0) return line + "的 _RowID " + quoted(csv) + "在表格里没有对应的记录。导入不会添加记录。";
  uint32_t& seen = seenOnLine_[static_cast<size_t>(row_)];
  if (seen == kSeenPastLines) return line + "的 _RowID " + quoted(csv) + "在前面已经出现过，每条记录只能出现一次。";
  if (seen != 0)
    return line + "的 _RowID " + quoted(csv) + "在第 " + std::to_string(seen) + " 行已经出现过，每条记录只能出现一次。";
  seen = static_cast<uint32_t>(std::min<uint64_t>(reader_.line(), kSeenPastLines));
  lastRow_ = row_;
  return {};
}

void ImportPlanner::badCell(int32_t i, std::string what) {
  if (bad_.badCells++ > 0) return;
  bad_.firstBadLine = reader_.lineAt(static_cast<size_t>(i), 0);
  bad_.firstBadField = i + 1;
  bad_.reason = "第 " + std::to_string(bad_.firstBadLine) + " 行第 " + std::to_string(i + 1) + " 个字段（" +
                fieldName(i) + "）" + what;
}

void ImportPlanner::cell(int32_t i) {
  const int32_t col = i + 1;
  const std::string_view csv = reader_.field(static_cast<size_t>(i));
  std::string_view gbk;
  const bool convertible = gbkOf(csv, gbk);
  doc_.getCell(row_, col, shown_);
  if (convertible && gbk == shown_) return;
  // Given back as the grid shows it, replacement characters and all: the
  // cell's bytes are not GBK, and they stay as they are.
  if (utf8_ && !isAscii(shown_) && csv == gbkToUtf8(shown_)) return;
  if (!convertible) {
    badCell(i, "的文本" + quoted(csv) + "含有 GBK 无法表示的字符");
    return;
  }
  const FieldKind kind = doc_.columnKind(col);
  if (keepsCell(kind, shown_, gbk)) return;
  if (kind == FieldKind::None) {
    badCell(i, "属于类型码为 " + std::to_string(doc_.typeCode(FieldIndex(col - kFirstFieldColumn))) +
                   " 的字段，表格文件不保存这种字段的值，它只能是空的");
    return;
  }
  if (gbk.find('\0') != std::string_view::npos) {
    badCell(i, "的文本含有零字节");
    return;
  }
  const ValueProblem p = checkTyped(kind, gbk);
  if (p != ValueProblem::None) {
    badCell(i, describeValueProblem(p, gbk));
    return;
  }
  if (!isExactGbk(gbk)) {
    badCell(i, "的文本" + quoted(csv) + "含有不是 GBK 字符的字节");
    return;
  }
  if (bad_.badCells > 0) return;  // nothing more is kept once the import is refused
  plan_.edit.cells.add(col, doc_.keyOf(row_), gbk);
  ++changed_;
}

ImportResult ImportPlanner::run() {
  plan_.clear();
  plan_.edit = Edit(EditLabel{EditKind::Import, 0});

  CsvReader::Step step = reader_.next();
  if (reader_.bom() == CsvReader::Bom::Utf16Le || reader_.bom() == CsvReader::Bom::Utf16Be)
    return refuse("这是 UTF-16 编码的文件，无法导入。请把它另存为 UTF-8 或 GBK 编码的 CSV。");
  if (step == CsvReader::Step::Failed) return refuse(reader_.error());
  if (step == CsvReader::Step::End)
    return refuse(reader_.bom() == CsvReader::Bom::Utf8 ? "CSV 文件只有一个字节顺序标记，没有标题行。"
                                                         : "CSV 文件是空的，没有标题行。");
  if (!utf8_ && reader_.bom() == CsvReader::Bom::Utf8)
    return refuse("文件以 UTF-8 的字节顺序标记开头，是 UTF-8 编码的；请按 UTF-8 导入（不要选 GBK）。");
  if (reader_.field(0).find('\0') != std::string_view::npos)
    return refuse("标题行含有零字节，这像是 UTF-16 编码的文件，无法导入。请把它另存为 UTF-8 或 GBK 编码的 CSV。");
  if (const uint64_t line = notUtf8Line()) return refuseNotUtf8(line);
  if (std::string why = checkHeader(); !why.empty()) return refuse(why);

  const IdUniqueness ids = ids_.uniqueness(doc_);
  if (!ids.unique) {
    plan_.byPosition = true;
    plan_.repeatedId = ids.repeated;
    plan_.unreadableRow = ids.unreadable;
  } else {
    seenOnLine_.assign(static_cast<size_t>(R_) + 1, 0);
  }

  const uint64_t total = in_.size();
  int64_t k = 0;
  while ((step = reader_.next()) == CsvReader::Step::Record) {
    ++k;
    if (reader_.fieldsInRecord() != static_cast<size_t>(F_) + 1)
      return refuse("第 " + std::to_string(reader_.line()) + " 行有 " + std::to_string(reader_.fieldsInRecord()) +
                    " 个字段，标题行有 " + std::to_string(F_ + 1) + " 个。");
    if (const uint64_t line = notUtf8Line()) return refuseNotUtf8(line);
    if (std::string why = matchRecord(k); !why.empty()) return refuse(why);
    changed_ = 0;
    // Matched by id, the id cell is the key itself and never changes.
    for (int32_t i = plan_.byPosition ? 0 : 1; i <= F_; ++i) cell(i);
    if (changed_ > 0) ++plan_.records;
    if (k % kProgressEvery == 0 && !stepProgress(progress_, reader_.bytesRead(), total)) {
      ImportResult r = refuse("导入已取消，没有改动任何单元格。");
      r.status = ImportResult::Status::Cancelled;
      return r;
    }
  }
  if (step == CsvReader::Step::Failed) return refuse(reader_.error());
  if (plan_.byPosition && k < R_)
    return refuse("CSV 只有 " + std::to_string(k) + " 条记录，表格有 " + std::to_string(R_) +
                  " 条。表格的 _RowID 不唯一，记录按位置对应，CSV 必须包含每一条记录。");
  if (bad_.badCells > 0) {
    ImportResult r = bad_;
    r.reason += "；不能导入的单元格共有 " + std::to_string(bad_.badCells) + " 个。没有改动任何单元格。";
    plan_.clear();
    return r;
  }
  plan_.csvRecords = k;
  plan_.edit.label.count = plan_.cells();
  plan_.edit.cells.finish();
  stepProgress(progress_, total, total);
  ImportResult r;
  r.status = ImportResult::Status::Planned;
  return r;
}

ImportResult planImport(const TableDocument& doc, CsvSource& in, CsvEncoding encoding, ImportPlan& plan,
                        Progress* progress) {
  return ImportPlanner(doc, in, encoding, plan, progress).run();
}

ImportResult planImportFile(const TableDocument& doc, const std::string& fsCsvPath, CsvEncoding encoding,
                            ImportPlan& plan, Progress* progress) {
  FileCsvSource in(fsCsvPath);
  if (!in.ok()) {
    plan.clear();
    ImportResult r;
    r.reason = "无法打开 CSV 文件：" + in.failure();
    return r;
  }
  return planImport(doc, in, encoding, plan, progress);
}

ImportCounts applyImport(ImportPlan& plan, TableDocument& doc, History* history, bool highlight,
                         EditListener* listener) {
  const ImportCounts counts{plan.cells(), plan.records};
  if (highlight) plan.edit.highlight = kHighlight;
  applyEdit(doc, history, std::move(plan.edit), listener);
  plan.clear();
  return counts;
}

}  // namespace dnt
