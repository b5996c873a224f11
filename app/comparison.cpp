/*
 * Loads a second table and boils its comparison with the open one down to a Comparison the window
 * keeps. Comparison::run does the load and then compareTables under one progress, split into two
 * halves. It turns removed records and removed fields into bit lists and differing rows into a
 * 64-records-per-word mask. Field changes and listed ids become texts, and the row lists are
 * dropped. tinted and recordTinted answer from those lists alone, while statusText and reportText
 * write sentences from the counts, the matching and the kept texts.
 */
#include "app/comparison.h"

#include <algorithm>
#include <optional>

#include "app/load_texts.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "table/load.h"

namespace dnt {

namespace {

// The words are UTF-8; the tables' own texts (names, ids) are GBK and turned
// into UTF-8 as they go into a sentence.
std::string number(int64_t n) { return std::to_string(n); }

// Part `part` (from 0) of `parts` of a longer job, reported as a share of
// the whole.
class PartProgress final : public Progress {
 public:
  // Maps a step inside this part onto the whole job: done of total in part p of parts becomes
  // p*total+done of parts*total. For example, part 1 of 2 at 30 of 100 reports 130 of 200.
  PartProgress(Progress* whole, uint64_t part, uint64_t parts) : whole_(whole), part_(part), parts_(parts) {}
  bool step(uint64_t done, uint64_t total) override {
    if (total == 0) return stepProgress(whole_, part_, parts_);
    return stepProgress(whole_, part_ * total + done, parts_ * total);
  }

 private:
  Progress* whole_;
  uint64_t part_, parts_;
};

std::string cellOf(const TableDocument& doc, int32_t row, int32_t col) {
  std::string s;
  doc.getCell(row, col, s);
  return s;
}

// The first kListedIds records of rows, as their id cells show them.
std::vector<std::string> listedIds(const TableDocument& doc, const std::vector<int32_t>& rows, bool byPosition) {
  // rows are record numbers in doc. Each id stays as the raw GBK cell text, and joinedIds converts
  // it to UTF-8 only when the report is written.
  std::vector<std::string> ids;
  const size_t n = std::min(rows.size(), Comparison::kListedIds);
  ids.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    std::string id = cellOf(doc, rows[i], kRowIdColumn);
    // When records are matched by position, the record number leads the label, so record 7 with id
    // 1005 is listed as "#7 (1005)".
    if (byPosition) {
      // Appended piece by piece: "#" + ... trips a false -Wrestrict in g++ 12.
      std::string label("#");
      label.append(number(rows[i])).append(" (").append(id).append(")");
      id = std::move(label);
    }
    ids.push_back(std::move(id));
  }
  return ids;
}

// Each name is read from the header row (row 0) of the table that has the field. An added field
// exists only in b and a removed one only in a; a retyped field is named from a and shows both
// type codes.
std::string fieldLine(const FieldChange& f, const TableDocument& a, const TableDocument& b) {
  const std::string t = "（类型 ";
  switch (f.kind) {
    case FieldChange::Kind::Added:
      return std::string("新增字段“") + gbkToUtf8(cellOf(b, 0, f.columnB)) + std::string("”") + t + number(f.typeB) + std::string("）");
    case FieldChange::Kind::Removed:
      return std::string("删除字段“") + gbkToUtf8(cellOf(a, 0, f.columnA)) + std::string("”") + t + number(f.typeA) + std::string("）");
    case FieldChange::Kind::Retyped:
      break;
  }
  return std::string("字段“") + gbkToUtf8(cellOf(a, 0, f.columnA)) + std::string("”的类型不同（") + number(f.typeA) + " -> " +
         number(f.typeB) + std::string("）");
}

std::string joinedIds(const std::vector<std::string>& ids) {
  std::string s;
  for (const std::string& id : ids) {
    if (!s.empty()) s += ", ";
    s += gbkToUtf8(id);
  }
  return s;
}

}  // namespace

Comparison::Result Comparison::run(const Workspace& ws, const std::string& fsPathB, Progress* progress) {
  Result result;
  // docB lives only for this call: only the bits, counts and texts taken from it outlast it.
  TableDocument docB;
  // The load reads and walks the whole file in one go and cannot stop: a
  // cancel asked for as it starts takes effect once it is done.
  const bool cancelled = !stepProgress(progress, 0, 2);
  const LoadResult loaded = loadTable(fsPathB, docB);
  if (!loaded.ok()) {
    result.reason = loadRefusalText(loaded);
    return result;
  }
  // A cancel asked for before or during the load still lets a failed load report its refusal
  // first; otherwise both cases end as Cancelled.
  if (cancelled || !stepProgress(progress, 1, 2)) {
    result.status = Result::Status::Cancelled;
    return result;
  }

  // The constructor is private, so std::make_unique could not call it, but new inside this static
  // member can.
  std::unique_ptr<Comparison> c(new Comparison);
  c->pathA_ = ws.openedPath;
  c->pathB_ = fsPathB;
  c->truncatedB_ = loaded.status == LoadResult::Status::Truncated;
  PartProgress comparing(progress, 1, 2);
  const DiffResult r = compareTables(ws.doc, docB, c->cells_, &comparing);
  if (r.cancelled) {
    result.status = Result::Status::Cancelled;
    return result;
  }
  c->matching_ = r.matching;
  c->counts_ = r.counts;

  DiffSummary& s = c->cells_;
  if (!s.removedRowsA.empty()) {
    // Sized recordCount()+1 so that records, numbered from 1, index it directly. It is left empty
    // when no record is missing, and tinted then skips it.
    c->recordMissing_.assign(static_cast<size_t>(ws.doc.recordCount()) + 1, false);
    for (int32_t row : s.removedRowsA) c->recordMissing_[static_cast<size_t>(row)] = true;
  }
  for (const FieldChange& f : s.fields) {
    c->fieldLines_.push_back(fieldLine(f, ws.doc, docB));
    if (f.kind != FieldChange::Kind::Removed) continue;
    // Grown only as far as the highest removed column, so any column past its end reads as
    // present.
    if (c->columnMissing_.size() <= static_cast<size_t>(f.columnA))
      c->columnMissing_.resize(static_cast<size_t>(f.columnA) + 1, false);
    c->columnMissing_[static_cast<size_t>(f.columnA)] = true;
  }
  c->rowsDiffering_ = s.differingRows();
  c->addedIds_ = listedIds(docB, s.addedRowsB, r.matching.byPosition);
  c->removedIds_ = listedIds(ws.doc, s.removedRowsA, r.matching.byPosition);
  // What the lists held is in the bits and the listed ids now.
  std::vector<int32_t>().swap(s.addedRowsB);
  std::vector<int32_t>().swap(s.removedRowsA);
  std::vector<FieldChange>().swap(s.fields);

  result.status = Result::Status::Compared;
  result.comparison = std::move(c);
  return result;
}

// Row 0 and column 0 are never tinted. A missing record or a missing field tints its whole row or
// column before the per-cell bits are consulted.
bool Comparison::tinted(int32_t record, int32_t column) const {
  if (record < 1 || column < 1) return false;
  if (static_cast<size_t>(record) < recordMissing_.size() && recordMissing_[static_cast<size_t>(record)]) return true;
  if (static_cast<size_t>(column) < columnMissing_.size() && columnMissing_[static_cast<size_t>(column)]) return true;
  return cells_.differs(record, column);
}

bool Comparison::recordTinted(int32_t record) const {
  if (record < 1) return false;
  const size_t r = static_cast<size_t>(record);
  if (r < recordMissing_.size() && recordMissing_[r]) return true;
  // A field the other table lacks is tinted in every record (the list
  // grows only to mark one).
  if (!columnMissing_.empty()) return true;
  // 64 records per word: record 130 is word 130>>6 = 2, bit 130&63 = 2.
  const size_t w = r >> 6;
  return w < rowsDiffering_.size() && (rowsDiffering_[w] >> (r & 63) & 1);
}

std::string Comparison::statusText() const {
  std::string s = std::string("与“") + std::string(fileNamePart(pathB_)) + std::string("”比较：");
  if (counts_.same()) return s + std::string("两个表格相同。");
  s += number(counts_.cells) + std::string(" 个单元格不同");
  // Each nonzero count adds a clause and zero counts are left out. With only 3 added records the
  // sentence reads "0 个单元格不同，新增 3 条记录", and it gets no tint clause.
  auto part = [&](int64_t n, std::string_view before, std::string_view after) {
    if (n > 0) s += std::string("，") + std::string(before) + number(n) + std::string(after);
  };
  part(counts_.recordsAdded, "新增 ", " 条记录");
  part(counts_.recordsRemoved, "删除 ", " 条记录");
  part(counts_.fieldsAdded, "新增 ", " 个字段");
  part(counts_.fieldsRemoved, "删除 ", " 个字段");
  part(counts_.fieldsRetyped, "", " 个字段类型不同");
  if (matching_.byPosition) s += std::string("（记录按位置对应）");
  // Added records and fields have no cell in the open table to tint.
  if (counts_.cells + counts_.recordsRemoved + counts_.fieldsRemoved > 0) s += std::string("。不同之处已着色");
  return s + std::string("。");
}

std::string Comparison::reportText() const {
  const std::string nl = "\r\n";
  std::string s = std::string("当前表格：" + pathA_) + nl + std::string("比较的表格：" + pathB_) + nl +
                  std::string("“新增”指只在比较的表格中有，“删除”指只在当前表格中有。") + nl;
  if (truncatedB_) s += std::string("比较的表格文件不完整：缺失的数值按 0、缺失的文本按空文本比较。") + nl;
  if (matching_.byPosition) {
    // matching_.table names the table whose ids forced matching by position: 'A' is the open
    // table, and any other value is the compared one.
    s += std::string(matching_.table == 'A' ? "记录按位置对应：当前表格" : "记录按位置对应：比较的表格");
    s += matching_.repeatedId ? std::string("的 _RowID 不唯一（") + number(*matching_.repeatedId) + std::string(" 出现不止一次）。")
                              : std::string("第 ") + number(matching_.unreadableRow) + std::string(" 条记录的 _RowID 不是文件能存的数。");
    s += nl;
  }
  s += nl + std::string("不同的单元格：") + number(counts_.cells) + std::string(" 个");
  if (counts_.bitsOnlyCells > 0)
    s += std::string("，其中 ") + number(counts_.bitsOnlyCells) + std::string(" 个单精度数显示相同、存储的位不同");
  s += nl + nl;
  if (fieldLines_.empty()) {
    s += std::string("字段：相同") + nl;
  } else {
    s += std::string("字段的变化：") + number(static_cast<int64_t>(fieldLines_.size())) + std::string(" 处") + nl;
    for (const std::string& line : fieldLines_) s += "  " + line + nl;
  }
  // count is the diff's full total, while ids holds at most kListedIds entries, so a larger count
  // adds the note that only the first ones are listed.
  auto records = [&](std::string_view what, int64_t count, const std::vector<std::string>& ids) {
    s += nl + std::string(what) + number(count) + std::string(" 条");
    if (count > static_cast<int64_t>(ids.size()))
      s += std::string("，只列出前 ") + number(static_cast<int64_t>(ids.size())) + std::string(" 条");
    s += nl;
    if (!ids.empty()) s += "  " + joinedIds(ids) + nl;
  };
  records("新增的记录：", counts_.recordsAdded, addedIds_);
  records("删除的记录：", counts_.recordsRemoved, removedIds_);
  s += nl + std::string("着色是比较那一刻的快照：之后的编辑、批量修改、导入和撤销都不改变它；"
                "“清除比较着色”或打开另一个表格会去掉它。");
  return s;
}

}  // namespace dnt
