#include "app/comparison.h"

#include <algorithm>
#include <optional>

#include "platform/gbk.h"
#include "platform/paths.h"
#include "tablefile/loader.h"

namespace dnt {

namespace {

// Texts are written here in UTF-8 and kept in GBK, as the sheet's are.
std::string gbk(std::string_view utf8) { return utf8ToGbkLossy(utf8); }
std::string number(int64_t n) { return std::to_string(n); }

// Part `part` (from 0) of `parts` of a longer job, reported as a share of
// the whole.
class PartProgress final : public Progress {
 public:
  PartProgress(Progress* whole, uint64_t part, uint64_t parts) : whole_(whole), part_(part), parts_(parts) {}
  bool step(uint64_t done, uint64_t total) override {
    if (total == 0) return stepProgress(whole_, part_, parts_);
    return stepProgress(whole_, part_ * total + done, parts_ * total);
  }

 private:
  Progress* whole_;
  uint64_t part_, parts_;
};

// Where the other table's load reports: no window, only its reading strip,
// which becomes progress.
class LoadDisplay final : public QuietDisplay {
 public:
  explicit LoadDisplay(Progress& progress) : progress_(progress) {}
  void drawProgressStrip(Canvas, int32_t total, int32_t current, std::optional<uint32_t>, int32_t, int32_t,
                         std::string_view) override {
    // Drawn once per record: pass on a few.
    if (total <= 0 || (current % 4096 != 0 && current != total)) return;
    if (!progress_.step(static_cast<uint64_t>(current), static_cast<uint64_t>(total))) cancelled = true;
  }
  bool cancelled = false;

 private:
  Progress& progress_;
};

std::string cellOf(const Sheet& sheet, int32_t row, int32_t col) {
  std::string s;
  sheet.getCell(row, col, s);
  return s;
}

// The first kListedIds records of rows, as their id cells show them.
std::vector<std::string> listedIds(const Sheet& sheet, const std::vector<int32_t>& rows, bool byPosition) {
  std::vector<std::string> ids;
  const size_t n = std::min(rows.size(), Comparison::kListedIds);
  ids.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    std::string id = cellOf(sheet, rows[i], 1);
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

std::string fieldLine(const FieldChange& f, const Sheet& a, const Sheet& b) {
  const std::string t = gbk("（类型 ");
  switch (f.kind) {
    case FieldChange::Kind::Added:
      return gbk("新增字段“") + cellOf(b, 0, f.columnB) + gbk("”") + t + number(f.typeB) + gbk("）");
    case FieldChange::Kind::Removed:
      return gbk("删除字段“") + cellOf(a, 0, f.columnA) + gbk("”") + t + number(f.typeA) + gbk("）");
    case FieldChange::Kind::Retyped:
      break;
  }
  return gbk("字段“") + cellOf(a, 0, f.columnA) + gbk("”的类型不同（") + number(f.typeA) + " -> " +
         number(f.typeB) + gbk("）");
}

std::string joinedIds(const std::vector<std::string>& ids) {
  std::string s;
  for (const std::string& id : ids) {
    if (!s.empty()) s += ", ";
    s += id;
  }
  return s;
}

}  // namespace

Comparison::Result Comparison::run(const Workspace& ws, const std::string& fsPathB, Progress* progress) {
  Result result;
  TableState stateB;
  Sheet sheetB;
  PartProgress loading(progress, 0, 2);
  LoadDisplay display(loading);
  const LoadResult loaded = loadTable(fsPathB, stateB, sheetB, display);
  if (!loaded.ok()) {
    result.reason = loaded.reason;
    return result;
  }
  if (display.cancelled || !stepProgress(progress, 1, 2)) {
    result.status = Result::Status::Cancelled;
    return result;
  }

  std::unique_ptr<Comparison> c(new Comparison);
  c->pathA_ = ws.openedPath;
  c->pathB_ = fsPathB;
  c->truncatedB_ = loaded.status == LoadResult::Status::Truncated;
  PartProgress comparing(progress, 1, 2);
  const DiffResult r = compareTables({ws.state, ws.sheet}, {stateB, sheetB}, c->cells_, &comparing);
  if (r.cancelled) {
    result.status = Result::Status::Cancelled;
    return result;
  }
  c->matching_ = r.matching;
  c->counts_ = r.counts;

  DiffSummary& s = c->cells_;
  if (!s.removedRowsA.empty()) {
    c->recordMissing_.assign(static_cast<size_t>(ws.state.rowCount) + 1, false);
    for (int32_t row : s.removedRowsA) c->recordMissing_[static_cast<size_t>(row)] = true;
  }
  for (const FieldChange& f : s.fields) {
    c->fieldLines_.push_back(fieldLine(f, ws.sheet, sheetB));
    if (f.kind != FieldChange::Kind::Removed) continue;
    if (c->columnMissing_.size() <= static_cast<size_t>(f.columnA))
      c->columnMissing_.resize(static_cast<size_t>(f.columnA) + 1, false);
    c->columnMissing_[static_cast<size_t>(f.columnA)] = true;
  }
  c->addedIds_ = listedIds(sheetB, s.addedRowsB, r.matching.byPosition);
  c->removedIds_ = listedIds(ws.sheet, s.removedRowsA, r.matching.byPosition);
  // What the lists held is in the bits and the listed ids now.
  std::vector<int32_t>().swap(s.addedRowsB);
  std::vector<int32_t>().swap(s.removedRowsA);
  std::vector<FieldChange>().swap(s.fields);

  result.status = Result::Status::Compared;
  result.comparison = std::move(c);
  return result;
}

bool Comparison::tinted(int32_t record, int32_t column) const {
  if (record < 1 || column < 1) return false;
  if (static_cast<size_t>(record) < recordMissing_.size() && recordMissing_[static_cast<size_t>(record)]) return true;
  if (static_cast<size_t>(column) < columnMissing_.size() && columnMissing_[static_cast<size_t>(column)]) return true;
  return cells_.differs(record, column);
}

std::string Comparison::statusText() const {
  std::string s = gbk("与“") + gbk(fileNamePart(pathB_)) + gbk("”比较：");
  if (counts_.same()) return s + gbk("两个表格相同。");
  s += number(counts_.cells) + gbk(" 个单元格不同");
  auto part = [&](int64_t n, std::string_view before, std::string_view after) {
    if (n > 0) s += gbk("，") + gbk(before) + number(n) + gbk(after);
  };
  part(counts_.recordsAdded, "新增 ", " 条记录");
  part(counts_.recordsRemoved, "删除 ", " 条记录");
  part(counts_.fieldsAdded, "新增 ", " 个字段");
  part(counts_.fieldsRemoved, "删除 ", " 个字段");
  part(counts_.fieldsRetyped, "", " 个字段类型不同");
  if (matching_.byPosition) s += gbk("（记录按位置对应）");
  // Added records and fields have no cell in the open table to tint.
  if (counts_.cells + counts_.recordsRemoved + counts_.fieldsRemoved > 0) s += gbk("。不同之处已着色");
  return s + gbk("。");
}

std::string Comparison::reportText() const {
  const std::string nl = "\r\n";
  std::string s = gbk("当前表格：" + pathA_) + nl + gbk("比较的表格：" + pathB_) + nl +
                  gbk("“新增”指只在比较的表格中有，“删除”指只在当前表格中有。") + nl;
  if (truncatedB_) s += gbk("比较的表格文件不完整：缺失的数值按 0、缺失的文本按空文本比较。") + nl;
  if (matching_.byPosition) {
    s += gbk(matching_.table == 'A' ? "记录按位置对应：当前表格" : "记录按位置对应：比较的表格");
    s += matching_.repeatedId ? gbk("的 _RowID 不唯一（") + number(*matching_.repeatedId) + gbk(" 出现不止一次）。")
                              : gbk("第 ") + number(matching_.unreadableRow) + gbk(" 条记录的 _RowID 不是文件能存的数。");
    s += nl;
  }
  s += nl + gbk("不同的单元格：") + number(counts_.cells) + gbk(" 个");
  if (counts_.bitsOnlyCells > 0)
    s += gbk("，其中 ") + number(counts_.bitsOnlyCells) + gbk(" 个单精度数显示相同、存储的位不同");
  s += nl + nl;
  if (fieldLines_.empty()) {
    s += gbk("字段：相同") + nl;
  } else {
    s += gbk("字段的变化：") + number(static_cast<int64_t>(fieldLines_.size())) + gbk(" 处") + nl;
    for (const std::string& line : fieldLines_) s += "  " + line + nl;
  }
  auto records = [&](std::string_view what, int64_t count, const std::vector<std::string>& ids) {
    s += nl + gbk(what) + number(count) + gbk(" 条");
    if (count > static_cast<int64_t>(ids.size()))
      s += gbk("，只列出前 ") + number(static_cast<int64_t>(ids.size())) + gbk(" 条");
    s += nl;
    if (!ids.empty()) s += "  " + joinedIds(ids) + nl;
  };
  records("新增的记录：", counts_.recordsAdded, addedIds_);
  records("删除的记录：", counts_.recordsRemoved, removedIds_);
  s += nl + gbk("着色是比较那一刻的快照：之后的编辑、批量修改、导入和撤销都不改变它；"
                "“清除比较着色”或打开另一个表格会去掉它。");
  return s;
}

}  // namespace dnt
