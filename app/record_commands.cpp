/*
 * Implements the record commands on a Workspace. Each command builds one Edit (blank records,
 * copies, removals, or a clear made here), passes it to applyEdit, and reports in the status bar
 * or a message box. Before the table grows, growthRefusal measures the grown table against the
 * load limits, and firstNewId takes a contiguous run of _RowIDs above the current largest.
 * withinTable first clamps selections to 1..recordCount, sorts them and removes repeats.
 * Duplication is split into planDuplicate and duplicated so the copies can be written in between
 * by other code.
 */
#include "app/record_commands.h"

#include <algorithm>
#include <climits>

#include "app/editing.h"
#include "modify/engine.h"
#include "sheet/value_rules.h"
#include "table/record_edits.h"

namespace dnt {

namespace {

const char kLargestId[] = "2147483647";

// The ids for n new records, or why there are none.
std::optional<int32_t> firstNewId(Workspace& ws, Window& window, int64_t n, const char* title) {
  const std::optional<int32_t> largest = ws.view.ids().largest(ws.doc);
  // Computed in 64 bits so largest + n cannot overflow. With largest 2147483640, n = 5 ends at
  // 2147483645 and is accepted, while n = 10 ends at 2147483650 and is refused.
  const int64_t first = largest ? static_cast<int64_t>(*largest) + 1 : 1;
  if (first + n - 1 <= INT32_MAX) return static_cast<int32_t>(first);
  // A single id, or a first id already past the limit, gets the short message; otherwise the
  // message names the overflowing range.
  if (n == 1 || first > INT32_MAX)
    window.messageBox("表格中最大的 _RowID 已是 32 位整数的最大值 " + std::string(kLargestId) +
                          "，无法再给新记录分配 _RowID。",
                      title);
  else
    window.messageBox("新的 " + std::to_string(n) + " 条记录需要 _RowID " + std::to_string(first) + " 到 " +
                          std::to_string(first + n - 1) + "，超过了 32 位整数的最大值 " + kLargestId + "。",
                      title);
  return std::nullopt;
}

std::vector<int32_t> idsFrom(int32_t first, int64_t n) {
  std::vector<int32_t> ids(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) ids[static_cast<size_t>(i)] = static_cast<int32_t>(first + i);
  return ids;
}

std::vector<RecordIndex> withinTable(const TableDocument& doc, std::vector<RecordIndex> records) {
  // Out-of-range places are dropped without a message. Sorting and unique then give an ascending
  // list without repeats, which front() and back() callers rely on.
  records.erase(std::remove_if(records.begin(), records.end(),
                               [&](RecordIndex r) { return r < 1 || r > doc.recordCount(); }),
                records.end());
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  return records;
}

std::string count(int64_t n) { return std::to_string(n); }

}  // namespace

uint64_t recordBytes(const TableDocument& doc, RecordIndex loaded) {
  const LoadedTable& t = *doc.loaded();
  // Place 0 means a blank record: 4 bytes plus each field's fixed width for its type code.
  // Otherwise the size is the record's extent in the loaded file.
  if (loaded >= 1) return t.recordEnd(loaded) - t.recordOffset(loaded);
  uint64_t n = 4;
  for (uint8_t type : doc.typeCodes()) n += static_cast<uint64_t>(LoadedTable::fixedWidth(type));
  return n;
}

std::optional<std::string> growthRefusal(const TableDocument& doc, int64_t records, uint64_t bytes,
                                         const LoadLimits& limits) {
  // The table as a load would meet it: about the loaded file's size plus
  // the new records' bytes, and one more column of ids than fields.
  const uint64_t fileBytes = (doc.loaded() ? doc.loaded()->fileSize() : 0) + bytes;
  const int64_t rows = static_cast<int64_t>(doc.recordCount()) + records;
  // The +1 counts the id column: 1,000 records plus 1 new, with 9 fields, is 1,001 × 10 = 10,010
  // cells.
  const uint64_t cells = static_cast<uint64_t>(rows) * static_cast<uint64_t>(doc.fieldCount() + 1);
  // The budget scales with file bytes but never drops below minCellBudget.
  const uint64_t budget = std::max(limits.minCellBudget, limits.cellsPerFileByte * fileBytes);
  if (fileBytes > limits.maxFileBytes)
    return "表格将超过 " + std::to_string(limits.maxFileBytes >> 20) + " MiB，保存后无法再打开。";
  if (rows >= INT32_MAX || cells > budget)
    return "表格将有 " + std::to_string(rows) + " 条记录、" + std::to_string(cells) +
           " 个单元格，超过了打开一个表格时所能容纳的数量。";
  return std::nullopt;
}

RecordOutcome insertRecord(Workspace& ws, Window& window, RecordIndex anchor, InsertSide side,
                           const LoadLimits& limits) {
  const char* title = "无法插入记录";
  TableDocument& doc = ws.doc;
  if (!doc.hasTable()) return {};
  RecordIndex at = doc.recordCount() + 1;
  // An anchor outside 1..recordCount, including 0, appends. With 10 records and anchor 4, Above
  // gives place 4 and Below gives place 5.
  if (anchor >= 1 && anchor <= doc.recordCount()) at = side == InsertSide::Above ? anchor : anchor + 1;
  // Checked before ids are taken, so a refused insert shows only the size message.
  if (const auto why = growthRefusal(doc, 1, recordBytes(doc, 0), limits)) {
    window.messageBox(*why, title);
    return {};
  }
  const std::optional<int32_t> id = firstNewId(ws, window, 1, title);
  if (!id) return {};
  if (applyEdit(ws, window, insertBlankRecords(doc, at, 1, {*id})) != EditProblem::None) return {};
  window.showStatusMessage("已插入 1 条记录，_RowID " + std::to_string(*id) + "（Ctrl+Z 撤销）。");
  return {true, at};
}

std::optional<DuplicatePlan> planDuplicate(Workspace& ws, Window& window, std::vector<RecordIndex> records,
                                           const LoadLimits& limits) {
  const char* title = "无法创建副本";
  TableDocument& doc = ws.doc;
  records = withinTable(doc, std::move(records));
  if (records.empty()) return std::nullopt;
  const int64_t n = static_cast<int64_t>(records.size());
  uint64_t bytes = 0;
  // Each copy is sized through its key's loaded record.
  for (RecordIndex r : records) bytes += recordBytes(doc, doc.loadedRecordOf(doc.keyOf(r)));
  if (const auto why = growthRefusal(doc, n, bytes, limits)) {
    window.messageBox(*why, title);
    return std::nullopt;
  }
  const std::optional<int32_t> first = firstNewId(ws, window, n, title);
  if (!first) return std::nullopt;
  // Copies follow the last selected record: records 3, 7 and 8 put the first copy at 9.
  const RecordIndex at = records.back() + 1;
  return DuplicatePlan{std::move(records), at, idsFrom(*first, n)};
}

RecordOutcome duplicated(Window& window, const DuplicatePlan& plan) {
  window.showStatusMessage("已创建 " + count(static_cast<int64_t>(plan.records.size())) + " 条记录的副本（Ctrl+Z 撤销）。");
  return {true, plan.at};
}

RecordOutcome duplicateRecords(Workspace& ws, Window& window, std::vector<RecordIndex> records,
                               const LoadLimits& limits) {
  const std::optional<DuplicatePlan> plan = planDuplicate(ws, window, std::move(records), limits);
  if (!plan) return {};
  if (applyEdit(ws, window, insertCopies(ws.doc, plan->records, plan->at, plan->ids)) != EditProblem::None) return {};
  return duplicated(window, *plan);
}

RecordOutcome deleteRecords(Workspace& ws, Window& window, std::vector<RecordIndex> records) {
  TableDocument& doc = ws.doc;
  records = withinTable(doc, std::move(records));
  if (records.empty()) return {};
  const int64_t n = static_cast<int64_t>(records.size());
  // A single record is deleted without asking; declining the question returns an empty outcome.
  if (n > 1 && !window.askYesNo("删除 " + count(n) + " 条记录？", "删除记录")) return {};
  // Read before records is moved into removeRecords.
  const RecordIndex first = records.front();
  if (applyEdit(ws, window, removeRecords(doc, std::move(records))) != EditProblem::None) return {};
  window.showStatusMessage("已删除 " + count(n) + " 条记录（Ctrl+Z 撤销）。");
  // If the deletion reached the end, focus falls back to the new last record, or to 0 when the
  // table is empty. With 10 records, deleting 9 and 10 leaves 8 records and focus 8.
  return {true, first <= doc.recordCount() ? first : doc.recordCount()};
}

RecordOutcome clearCells(Workspace& ws, Window& window, const std::vector<RecordIndex>& records, int32_t first,
                         int32_t last) {
  TableDocument& doc = ws.doc;
  if (!doc.hasTable()) return {};
  // An inverted range after clamping adds no cells and ends in the "already empty" note.
  first = std::max(first, kFirstFieldColumn);
  last = std::min(last, doc.columnCount() - 1);
  Edit edit(EditLabel{EditKind::Clear, 0});
  edit.highlight = kHighlight;
  std::string shown;
  for (int32_t col = first; col <= last; ++col) {
    const char* cleared = doc.columnKind(col) == FieldKind::Text ? "" : "0";
    for (RecordIndex r : records) {
      // A cell that already shows the value is no write, as in a paste.
      if (!doc.getCell(r, col, shown) || shown == cleared) continue;
      edit.cells.add(col, doc.keyOf(r), cleared);
    }
  }
  const int64_t cells = static_cast<int64_t>(edit.cells.cells());
  if (cells == 0) {
    window.showStatusMessage("所选单元格已是空的，没有改变。");
    return {};
  }
  edit.label.count = cells;
  if (applyEdit(ws, window, std::move(edit)) != EditProblem::None) return {};
  window.showStatusMessage("已清除 " + count(cells) + " 个单元格（Ctrl+Z 撤销）。");
  // records.front() is the caller's first record, since this list is not sorted here.
  return {true, records.empty() ? 0 : records.front()};
}

std::string repeatedIdsText(int64_t n) { return "_RowID 重复：" + count(n) + " 个"; }

}  // namespace dnt
