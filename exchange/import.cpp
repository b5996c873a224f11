#include "exchange/import.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "exchange/cell_values.h"
#include "exchange/csv_rows.h"
#include "exchange/xlsx_reader.h"
#include "modify/engine.h"
#include "platform/gbk.h"
#include "platform/varint.h"
#include "sheet/value_check.h"
#include "sheet/value_rules.h"
#include "table/id_index.h"
#include "table/record_edits.h"
#include "tablefile/loaded_table.h"

namespace dnt {

namespace {

constexpr size_t kBlockBytes = size_t(1) << 20;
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

void ImportPlan::Blocks::add(RecordIndex row, uint64_t n, std::string_view changes) {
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
}

void ImportPlan::clear() { *this = ImportPlan(); }

// One run of planImport: the rows, the table and what has been found.
class ImportPlanner {
 public:
  ImportPlanner(const TableDocument& doc, RowSource& rows, ImportPlan& plan, const ImportOptions& options,
                Progress* progress)
      : doc_(doc), rows_(rows), utf8_(rows.utf8()), plan_(plan), options_(options), progress_(progress),
        F_(doc.fieldCount()), R_(doc.recordCount()), values_(doc) {}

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
  ImportResult refuseNotUtf8(uint64_t line) {
    metNonUtf8 = guessing;
    ImportResult r = refuse({});
    r.notUtf8Line = line;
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
  std::string columnName(int32_t col) const {  // a sheet column's
    if (col == kRowIdColumn) return "“_RowID”";
    std::string name;
    doc_.getCell(0, col, name);
    return quotedForMessage(name);
  }
  // The line of the first byte that is not UTF-8 in the first n fields, or 0
  // when all are. For a GBK file, notes whether it could be UTF-8.
  uint64_t notUtf8Line(size_t n) {
    n = std::min(rows_.size(), n);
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
  std::string matchNames(size_t named);
  std::string nearName(std::string_view field);
  // Why the record cannot be matched; empty when row_ is set.
  std::string matchRecord(int64_t k);
  void cell(size_t i);  // i: the file's column
  void badCell(size_t i, std::string what);
  std::string where() const { return "第 " + std::to_string(rows_.line()) + " 行"; }

  const TableDocument& doc_;
  RowSource& rows_;
  const bool utf8_;
  ImportPlan& plan_;
  const ImportOptions& options_;
  Progress* progress_;
  const int32_t F_, R_;
  const CellValues values_;

  // The header: by column of the file, the sheet column it fills (the
  // named columns only); where _RowID is.
  std::vector<int32_t> colAt_;
  size_t idAt_ = 0;

  IdIndex ids_;
  // By record, matching by id: the line it was on; lines past 32 bits are
  // noted as seen without their number.
  static constexpr uint32_t kSeenPastLines = UINT32_MAX;
  std::vector<uint32_t> seenOnLine_;
  int32_t row_ = 0, lastRow_ = 0;
  // The record being read is one the table lacks (addRecords): its id and
  // the key it will get. The ids of such records, with the line of each.
  bool newRecord_ = false;
  int32_t newId_ = 0;
  RecordKey newKey_;
  std::unordered_map<int32_t, uint64_t> newIds_;
  bool unknownId_ = false;
  std::string conv_, shown_, text_, held_;
  uint64_t changed_ = 0, heldCount_ = 0;
  int64_t lookAlike_ = 0;  // UTF-8 multibyte sequences of a GBK file; -1 once it cannot be UTF-8
  ImportResult bad_;
};

std::string ImportPlanner::checkHeader() {
  const size_t full = static_cast<size_t>(F_) + 1;
  const size_t have = rows_.fieldsInRecord();
  const size_t named = rows_.filledFields();
  // The table's own header, as export writes it: every column by position,
  // so fields of one name, or of none, still find their columns.
  bool asExported = have >= full && named <= full;
  std::string expected;
  for (size_t i = 0; i < full && asExported; ++i) {
    expected = "_RowID";
    if (i > 0) doc_.getCell(0, static_cast<int32_t>(i) + 1, expected);
    std::string_view gbk;
    asExported = gbkOf(rows_.field(i), gbk) && gbk == expected;
  }
  if (asExported) {
    for (size_t i = 0; i < full; ++i) colAt_.push_back(static_cast<int32_t>(i) + 1);
    plan_.summary.trailingEmptyColumns = static_cast<int64_t>(have - full);
    return {};
  }
  // Empty columns after the last name are a spreadsheet's leftovers.
  plan_.summary.trailingEmptyColumns = static_cast<int64_t>(have - named);
  return matchNames(named);
}

// A header of some of the fields, in any order: each name must be one
// column's, once.
std::string ImportPlanner::matchNames(size_t named) {
  const std::string rule = "标题行必须有 _RowID，再加上表格的字段名（可以只有一部分，顺序不限），每个只出现一次。";
  struct Name {
    int32_t col = 0;       // the sheet column of this name
    int32_t columns = 0;   // how many columns of the table have it
    size_t fileAt = 0;     // 1 + the file column that gave it, once given
  };
  std::unordered_map<std::string, Name> names;
  names["_RowID"] = {kRowIdColumn, 1, 0};
  std::string name;
  for (int32_t col = kFirstFieldColumn; col <= F_ + 1; ++col) {
    doc_.getCell(0, col, name);
    Name& n = names[name];
    if (n.columns++ == 0) n.col = col;
  }
  bool id = false;
  for (size_t i = 0; i < named; ++i) {
    // More named columns than the table has: a name repeats or is unknown
    // among those kept.
    if (i >= rows_.size()) return "标题行有 " + std::to_string(named) + " 列，比表格的列还多。" + rule;
    const std::string_view field = rows_.field(i);
    const std::string at = "标题行第 " + std::to_string(i + 1) + " 列";
    std::string_view gbk;
    const auto it = gbkOf(field, gbk) ? names.find(std::string(gbk)) : names.end();
    if (it == names.end()) {
      if (field.empty()) return at + "是空的，而它后面还有字段名。" + rule;
      return at + "是" + quoted(field) + "，表格没有这个字段" + nearName(field) + "。" + rule;
    }
    Name& n = it->second;
    if (n.fileAt != 0)
      return at + "的" + quoted(field) + "在第 " + std::to_string(n.fileAt) + " 列已经出现过。" + rule;
    if (n.columns > 1)
      return at + "是" + quoted(field) + "，而表格有 " + std::to_string(n.columns) +
             " 个字段叫这个名字，分不出是哪一个。请让标题行按表格的顺序列出全部字段（导出的文件就是这样）。";
    n.fileAt = i + 1;
    if (n.col == kRowIdColumn) {
      id = true;
      idAt_ = i;
    }
    colAt_.push_back(n.col);
  }
  if (!id)
    return std::string("标题行没有 _RowID 列：导入按 _RowID 找到每条记录，文件必须有这一列。") + rule;
  return {};
}

// "（表格有字段“HP”）" when a field's name differs from the given one only
// in the case of its letters or in spaces around it, as hand edits make.
std::string ImportPlanner::nearName(std::string_view field) {
  auto folded = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    std::string out(s);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  };
  std::string_view gbk;
  if (!gbkOf(field, gbk)) return {};
  const std::string want = folded(gbk);
  if (want == "_rowid") return "（应为“_RowID”）";
  std::string name;
  for (int32_t col = kFirstFieldColumn; col <= F_ + 1; ++col) {
    doc_.getCell(0, col, name);
    if (folded(name) == want) return "（表格有字段" + quotedForMessage(name) + "）";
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
  const std::string_view field = rows_.field(idAt_);
  std::string_view gbk;
  std::optional<double> v;
  if (gbkOf(field, gbk) && isWholeNumber(gbk)) v = readNumber(gbk);
  if (!v || *v != std::trunc(*v) || *v < INT32_MIN || *v > INT32_MAX)
    return line + "的 _RowID " + quoted(field) + "不是一个 32 位整数。";
  const int32_t id = static_cast<int32_t>(*v);
  row_ = ids_.recordOf(doc_, id, lastRow_ + 1);
  newRecord_ = row_ == 0;
  if (newRecord_) {
    if (!options_.addRecords) {
      unknownId_ = true;
      return line + "的 _RowID " + quoted(field) + "在表格里没有对应的记录。导入不会添加记录。";
    }
    // A record the table lacks: the next new one, unless the file named
    // its id before.
    const auto [at, fresh] = newIds_.emplace(id, rows_.line());
    if (!fresh)
      return line + "的 _RowID " + quoted(field) + "在第 " + std::to_string(at->second) +
             " 行已经出现过，每条记录只能出现一次：文件中的 _RowID 不唯一，无法新增记录。";
    newId_ = id;
    newKey_ = RecordKey{doc_.nextKey().value + static_cast<uint32_t>(newIds_.size() - 1)};
    if (plan_.summary.addedIds.size() < ImportSummary::kListed) plan_.summary.addedIds.push_back(id);
    return {};
  }
  uint32_t& seen = seenOnLine_[static_cast<size_t>(row_)];
  if (seen == kSeenPastLines) return line + "的 _RowID " + quoted(field) + "在前面已经出现过，每条记录只能出现一次。";
  if (seen != 0)
    return line + "的 _RowID " + quoted(field) + "在第 " + std::to_string(seen) + " 行已经出现过，每条记录只能出现一次。";
  seen = static_cast<uint32_t>(std::min<uint64_t>(rows_.line(), kSeenPastLines));
  lastRow_ = row_;
  return {};
}

void ImportPlanner::badCell(size_t i, std::string what) {
  if (bad_.badCells++ > 0) return;
  bad_.firstBadLine = rows_.lineAt(i, 0);
  bad_.firstBadField = static_cast<int32_t>(i) + 1;
  // The record's id as the table holds it (a new record's as the file
  // gives it): the line alone is hard to find in a spreadsheet.
  if (newRecord_) {
    bad_.firstBadId = std::to_string(newId_);
  } else {
    std::string id;
    doc_.getCell(row_, kRowIdColumn, id);
    bad_.firstBadId = gbkToUtf8(id);
  }
  bad_.reason = "第 " + std::to_string(bad_.firstBadLine) + " 行（_RowID " + bad_.firstBadId + "）的第 " +
                std::to_string(i + 1) + " 个字段（" + columnName(colAt_[i]) + "）" + what;
}

void ImportPlanner::cell(size_t i) {
  const int32_t col = colAt_[i];
  if (newRecord_ && col == kRowIdColumn) {
    // The id as the number it holds, as the record is found by it.
    if (newId_ != 0) {
      plan_.edit.cells.add(col, newKey_, integerText(newId_));
      ++plan_.newCells_;
    }
    return;
  }
  const std::string_view field = rows_.field(i);
  const RowSource::Kind given = rows_.kind(i);
  std::string_view gbk;
  const bool convertible = gbkOf(field, gbk);
  if (newRecord_) {
    // What a blank record shows: an empty text, or 0.
    const FieldKind k = doc_.columnKind(col);
    shown_ = k == FieldKind::Integer || k == FieldKind::Real ? "0" : "";
  } else {
    doc_.getCell(row_, col, shown_);
  }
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
  const FieldKind kind = doc_.columnKind(col);
  const bool numeric = kind == FieldKind::Integer || kind == FieldKind::Real || kind == FieldKind::RowId;
  text_.assign(gbk);
  if (given == RowSource::Kind::Boolean && numeric) text_ = field == "TRUE" ? "1" : "0";
  if (keepsCell(kind, shown_, text_)) return;
  if (kind == FieldKind::Real && isWholeNumber(text_) && !newRecord_) {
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
    badCell(i, "属于类型码为 " + std::to_string(doc_.typeCode(FieldIndex(col - kFirstFieldColumn))) +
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
  if (newRecord_) {
    // A new record takes the file's texts as they are: there is no earlier
    // text a spreadsheet could have rewritten.
    plan_.edit.cells.add(col, newKey_, text_);
    ++plan_.newCells_;
    return;
  }
  const Rewrite why = classifyRewrite(kind, shown_, text_);
  if (why == Rewrite::None) {
    plan_.edit.cells.add(col, doc_.keyOf(row_), text_);
    ++changed_;
    ++tally.changed;
  } else {
    putVarint(held_, static_cast<uint64_t>(col));
    held_.push_back(static_cast<char>(why));
    putVarint(held_, text_.size());
    held_.append(text_);
    ++heldCount_;
    ++tally.heldBack;
  }
}

ImportResult ImportPlanner::run() {
  plan_.clear();
  plan_.edit = Edit(EditLabel{EditKind::Import, 0});
  plan_.summary.columns.assign(static_cast<size_t>(columnsFor(F_)), FieldTally{});

  RowSource::Step step = rows_.next();
  if (step == RowSource::Step::Failed) return refuse(rows_.error());
  if (step == RowSource::Step::End) return refuse("文件是空的，没有标题行。");
  if (const uint64_t line = notUtf8Line(rows_.size())) return refuseNotUtf8(line);
  if (std::string why = checkHeader(); !why.empty()) return refuse(why);

  const IdUniqueness ids = ids_.uniqueness(doc_);
  if (!ids.unique && (options_.addRecords || options_.deleteRecords)) {
    const std::string why =
        ids.repeated ? "表格的 _RowID 不唯一（" + std::to_string(*ids.repeated) + " 出现不止一次）"
                     : "表格第 " + std::to_string(ids.unreadable) + " 条记录的 _RowID 不是文件能存的数";
    return refuse(why + "，记录无法按 _RowID 对应，所以不能新增或删除记录。" + kRefusedNothingChanged);
  }
  if (!ids.unique) {
    plan_.byPosition = true;
    plan_.repeatedId = ids.repeated;
    plan_.unreadableRow = ids.unreadable;
  } else {
    seenOnLine_.assign(static_cast<size_t>(R_) + 1, 0);
  }

  const size_t want = colAt_.size();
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
    // Empty fields past the last are a spreadsheet's leftover only where the
    // header has them too; else they are a text's comma that shifted the
    // record's fields.
    const size_t leftover = static_cast<size_t>(plan_.summary.trailingEmptyColumns);
    if (have != want && !(have > want && have <= want + leftover && rows_.filledFields() <= want))
      return refuse(where() + "有 " + std::to_string(have) + " 个字段，标题行有 " + std::to_string(want) + " 个。");
    if (const uint64_t line = notUtf8Line(want)) return refuseNotUtf8(line);
    if (std::string why = matchRecord(k); !why.empty()) {
      ImportResult r = refuse(why);
      r.unknownId = unknownId_;
      return r;
    }
    held_.clear();
    changed_ = heldCount_ = 0;
    // Matched by id, the id cell is the key itself and never changes; a
    // new record's is written. Fields the file lacks stay as they are (a
    // new record's blank).
    for (size_t i = 0; i < want; ++i)
      if (i != idAt_ || plan_.byPosition || newRecord_) cell(i);
    if (changed_ > 0) ++plan_.records_;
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
  std::vector<RecordIndex> gone;
  if (!plan_.byPosition) {
    for (int32_t r = 1; r <= R_; ++r)
      if (seenOnLine_[static_cast<size_t>(r)] == 0) {
        if (s.missingIds.size() < ImportSummary::kListed) s.missingIds.push_back(ids_.idOf(doc_, r).value_or(0));
        if (options_.deleteRecords)
          gone.push_back(r);
        else
          ++s.recordsMissing;
      }
  }
  const EditLabel label{EditKind::Import, plan_.cells(), static_cast<int64_t>(newIds_.size()),
                        static_cast<int64_t>(gone.size())};
  if (!gone.empty()) {
    plan_.deletions = removeRecords(doc_, std::move(gone));
    plan_.deletions.label = label;
  }
  if (!newIds_.empty()) {
    // Appended once the deleted records have gone; their keys were given
    // in file order as they were read.
    const RecordIndex at = R_ - static_cast<RecordIndex>(plan_.deleted()) + 1;
    plan_.edit.records = insertBlankRecords(doc_, at, static_cast<int32_t>(newIds_.size())).records;
  }
  plan_.edit.label = label;
  plan_.edit.cells.finish();
  s.recordsInFile = k;
  s.trailingEmptyRows = empties;
  s.cellsChanged = plan_.cells();
  s.recordsChanged = plan_.records();
  s.heldBack = plan_.heldBack();
  s.recordsAdded = plan_.added();
  s.recordsDeleted = plan_.deleted();
  stepProgress(progress_, rows_.totalBytes(), rows_.totalBytes());
  ImportResult r;
  r.status = ImportResult::Status::Planned;
  return r;
}

ImportResult planImport(const TableDocument& doc, RowSource& rows, ImportPlan& plan,
                        const ImportOptions& options, Progress* progress) {
  return ImportPlanner(doc, rows, plan, options, progress).run();
}

ImportResult planCsvImport(const TableDocument& doc, ByteSource& in, ImportPlan& plan,
                           const ImportOptions& options, Progress* progress) {
  const size_t maxFields = static_cast<size_t>(doc.fieldCount()) + 2;
  const bool guess = !options.encoding;
  CsvRows rows(in, options.encoding.value_or(CsvEncoding::Utf8), maxFields);
  ImportPlanner planner(doc, rows, plan, options, progress);
  planner.guessing = guess;
  ImportResult r = planner.run();
  ImportSummary::Source source = rows.utf8() ? ImportSummary::Source::CsvUtf8 : ImportSummary::Source::CsvGbk;
  if (planner.metNonUtf8 && !rows.hadBom()) {
    // Not UTF-8 after all: GBK.
    if (!in.rewind()) return r;
    CsvRows gbk(in, CsvEncoding::Gbk, maxFields);
    ImportPlanner again(doc, gbk, plan, options, progress);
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

ImportResult planImport(const TableDocument& doc, ByteSource& in, CsvEncoding encoding,
                        ImportPlan& plan, Progress* progress) {
  ImportOptions options;
  options.encoding = encoding;
  return planCsvImport(doc, in, plan, options, progress);
}

ImportResult planImportFile(const TableDocument& doc, const std::string& fsPath, ImportPlan& plan,
                            const ImportOptions& options, Progress* progress, std::optional<ImportFormat> format) {
  if (format.value_or(importFormatOf(fsPath)) == ImportFormat::Xlsx) {
    uint64_t budget = options.memoryBudget;
    if (doc.loaded()) budget = std::max(budget, 2 * doc.loaded()->fileSize());
    XlsxRows rows(fsPath, static_cast<size_t>(doc.fieldCount()) + 2, budget);
    if (!rows.ok()) {
      plan.clear();
      ImportResult r;
      r.reason = rows.error();
      return r;
    }
    ImportResult r = planImport(doc, rows, plan, options, progress);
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
  return planCsvImport(doc, in, plan, options, progress);
}

ImportResult planImportFile(const TableDocument& doc, const std::string& fsCsvPath,
                            CsvEncoding encoding, ImportPlan& plan, Progress* progress) {
  ImportOptions options;
  options.encoding = encoding;
  return planImportFile(doc, fsCsvPath, plan, options, progress, ImportFormat::Csv);
}

ImportCounts applyImport(ImportPlan& plan, TableDocument& doc, History* history, bool highlight,
                         EditListener* listener, const std::function<bool(RecordIndex, int32_t)>& takeHeld) {
  ImportCounts counts{plan.cells(), plan.records(), plan.added(), plan.deleted()};
  if (takeHeld && plan.heldBack() > 0) {
    // Records count once, whether their cells changed, were held back and
    // taken, or both.
    std::vector<bool> touched(static_cast<size_t>(doc.recordCount()) + 1);
    plan.edit.cells.forEachCell([&](int32_t, RecordKey key, const std::optional<std::string_view>&) {
      touched[static_cast<size_t>(doc.indexOf(key))] = true;
    });
    for (std::string& block : plan.held_.blocks) {
      ImportPlan::forEachHeldIn(block, [&](RecordIndex row, int32_t col, Rewrite, std::string_view text) {
        if (!takeHeld(row, col)) return;
        plan.edit.cells.add(col, doc.keyOf(row), text);
        if (!touched[static_cast<size_t>(row)]) {
          touched[static_cast<size_t>(row)] = true;
          ++counts.records;
        }
        ++counts.cells;
      });
      std::string().swap(block);  // the memory goes back as the plan is used up
    }
    plan.edit.label.count = counts.cells;
    plan.deletions.label.count = counts.cells;
    plan.edit.cells.finish();
  }
  if (highlight) plan.edit.highlight = kHighlight;
  // The deletes first (the places of the records added follow from them),
  // then the cells and the records added: one undo step of two parts.
  bool joined = false;
  for (Edit* part : {&plan.deletions, &plan.edit}) {
    if (part->empty()) continue;
    part->withPrevious = joined;
    applyEdit(doc, history, std::move(*part), listener);
    joined = true;
  }
  plan.clear();
  return counts;
}

}  // namespace dnt
