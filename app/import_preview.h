// ImportPreview: an import that has been read and planned but not applied,
// as the window shows it before the user says 应用 or 取消. It owns the plan
// and promises:
//
// - marked(record, column): the cells of the open table the import would
//   change (the plan's changed cells, every cell of a record it deletes,
//   and the held-back cells ticked to go in), for the grid's tint. Built
//   from the plan's edit in one pass, a bit per record in each column that
//   changes, so a preview of half a million cells appears at once.
// - lines(): the summary in the words of importReport (per-field counts,
//   records added, deleted and missing), without the held-back cells, which
//   listed() gives one by one (the first kListed of them; the rest are
//   counted) for the user to tick.
// - takeHeld(): which held-back cells go in: every one when all are ticked,
//   else the listed ones ticked.
//
// The plan is made for the table as it stands; nothing may change the table
// while a preview lasts (the window refuses edits meanwhile).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exchange/import.h"
#include "table/document.h"

namespace dnt {

class ImportPreview {
 public:
  static constexpr size_t kListed = 1000;

  struct HeldCell {
    int32_t record = 0;   // place in the table, file order
    int32_t column = 0;   // sheet column
    std::string utf8Line;  // as heldBackLine words it (app/import_report.h)
  };

  // fsPath: the file read, as format with options (a new plan for other
  // record options reads it again with them).
  ImportPreview(const TableDocument& doc, std::string fsPath, ImportFormat format, ImportOptions options,
                ImportPlan plan);

  const std::string& path() const { return path_; }
  ImportFormat format() const { return format_; }
  const ImportOptions& options() const { return options_; }
  ImportPlan& plan() { return plan_; }
  const ImportPlan& plan() const { return plan_; }

  bool marked(int32_t record, int32_t column) const;

  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<HeldCell>& listed() const { return listed_; }
  int64_t heldBack() const { return plan_.heldBack(); }
  int64_t unlisted() const { return plan_.heldBack() - static_cast<int64_t>(listed_.size()); }
  // "……另有 n 个没有列出" after the listed cells; empty when all are listed.
  std::string unlistedLine() const;

  // Listed cell i ticked or not; ticking all takes every held-back cell,
  // listed or not.
  void tick(size_t i, bool on);
  bool ticked(size_t i) const;
  void tickAll(bool on);
  bool allTicked() const { return all_; }
  // Ticks of another preview of the same file and table (made for other
  // record options): the same cells stay ticked.
  void takeTicks(const ImportPreview& from);
  // Held-back cells that go in.
  int64_t heldTaken() const;
  std::function<bool(RecordIndex, int32_t)> takeHeld() const;

  // Cells that change when applied (ticked held-back cells included).
  int64_t cells() const { return plan_.cells() + heldTaken(); }
  // "将修改 n 个单元格，新增 m 条记录，删除 k 条记录"
  std::string countsLine() const;
  // Nothing would change, even with every held-back cell ticked.
  bool nothingToApply() const { return plan_.cells() == 0 && plan_.added() == 0 && plan_.deleted() == 0 && heldTaken() == 0; }

 private:
  // Held-back cells never share a cell with a change, so one set holds both.
  void mark(int32_t record, int32_t column, bool on);
  bool tickedOne(size_t i) const;  // listed cell i ticked by itself

  std::string path_;
  ImportFormat format_;
  ImportOptions options_;
  ImportPlan plan_;
  std::vector<std::string> lines_;
  std::vector<HeldCell> listed_;
  std::set<std::pair<int32_t, int32_t>> tickedCells_;  // (record, column) of the listed cells ticked
  bool all_ = false;
  // By sheet column, a bit per record (empty: no mark in the column); the
  // records the import deletes are marked whole.
  std::vector<std::vector<uint64_t>> bits_;
  std::vector<uint64_t> wholeRecords_;
  int32_t records_ = 0;
};

}  // namespace dnt
