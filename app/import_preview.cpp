/*
 * Turns an ImportPlan into what the preview window looks up: per-column bitsets of changed cells,
 * a bitset of deleted records, the report lines and up to kListed held-back cells. Ticks are kept
 * as a set of (record, column) plus an all-flag, and each change of ticks is mirrored into the
 * bitsets through mark, so marked stays a constant-time lookup for the grid.
 */
#include "app/import_preview.h"

#include <algorithm>

#include "app/edit_texts.h"
#include "app/import_report.h"

namespace dnt {

ImportPreview::ImportPreview(const TableDocument& doc, std::string fsPath, ImportFormat format, ImportOptions options,
                             ImportPlan plan)
    : path_(std::move(fsPath)), format_(format), options_(options), plan_(std::move(plan)), records_(doc.recordCount()) {
  plan_.forEachChange(doc, [&](int32_t row, int32_t col, std::string_view) {
    if (row > 0) mark(row, col, true);  // a record added has no row to tint yet
  });
  if (!plan_.deletions.records.at.empty()) {
    // records_ / 64 + 1 words cover record indexes 0 to records_: with 130 records that is 3
    // words, and record 130 is word 2, bit 2.
    wholeRecords_.assign(static_cast<size_t>(records_) / 64 + 1, 0);
    for (const RecordIndex r : plan_.deletions.records.at)
      wholeRecords_[static_cast<size_t>(r) >> 6] |= uint64_t(1) << (r & 63);
  }
  ImportReportOptions words;
  words.heldBackLines = false;
  lines_ = importReport(plan_, doc, words);
  listed_.reserve(static_cast<size_t>(std::min<int64_t>(plan_.heldBack(), kListed)));
  plan_.forEachHeldBack([&](int32_t row, int32_t col, Rewrite why, std::string_view text) {
    if (listed_.size() < kListed) listed_.push_back({row, col, heldBackLine(doc, row, col, why, text)});
  });
}

void ImportPreview::mark(int32_t record, int32_t column, bool on) {
  // Marks outside 1..records_ or in column 0 are dropped; a column's words are allocated only on
  // its first mark.
  if (record < 1 || record > records_ || column < 1) return;
  if (bits_.size() <= static_cast<size_t>(column)) bits_.resize(static_cast<size_t>(column) + 1);
  std::vector<uint64_t>& bits = bits_[static_cast<size_t>(column)];
  if (bits.empty()) bits.assign(static_cast<size_t>(records_) / 64 + 1, 0);
  const uint64_t bit = uint64_t(1) << (record & 63);
  if (on)
    bits[static_cast<size_t>(record) >> 6] |= bit;
  else
    bits[static_cast<size_t>(record) >> 6] &= ~bit;
}

bool ImportPreview::marked(int32_t record, int32_t column) const {
  if (record < 1 || record > records_ || column < 1) return false;
  const size_t w = static_cast<size_t>(record) >> 6;
  const uint64_t bit = uint64_t(1) << (record & 63);
  // A deleted record is marked in every column, whatever bits_ holds.
  if (!wholeRecords_.empty() && (wholeRecords_[w] & bit)) return true;
  if (static_cast<size_t>(column) >= bits_.size()) return false;
  const std::vector<uint64_t>& bits = bits_[static_cast<size_t>(column)];
  return !bits.empty() && (bits[w] & bit);
}

bool ImportPreview::tickedOne(size_t i) const {
  return i < listed_.size() && tickedCells_.count({listed_[i].record, listed_[i].column}) > 0;
}

void ImportPreview::tick(size_t i, bool on) {
  // Returning when nothing changes keeps the set and the marks in step.
  if (i >= listed_.size() || tickedOne(i) == on) return;
  const HeldCell& c = listed_[i];
  if (on)
    tickedCells_.emplace(c.record, c.column);
  else
    tickedCells_.erase({c.record, c.column});
  // While all_ is set every held-back cell is already marked, so only the set changes here;
  // tickAll restores the marks from the set when all is turned off.
  if (!all_) mark(c.record, c.column, on);
}

bool ImportPreview::ticked(size_t i) const { return all_ || tickedOne(i); }

void ImportPreview::tickAll(bool on) {
  if (all_ == on) return;
  all_ = on;
  // Every held-back cell, listed or not; unticking all leaves the cells
  // ticked one by one marked.
  plan_.forEachHeldBack([&](int32_t row, int32_t col, Rewrite, std::string_view) {
    mark(row, col, on || tickedCells_.count({row, col}) > 0);
  });
}

void ImportPreview::takeTicks(const ImportPreview& from) {
  for (size_t i = 0; i < listed_.size(); ++i)
    if (from.tickedCells_.count({listed_[i].record, listed_[i].column}) > 0) tick(i, true);
  // Single ticks are copied first so that, if from had all ticked and is later unticked, the same
  // cells stay marked.
  tickAll(from.all_);
}

int64_t ImportPreview::heldTaken() const {
  return all_ ? plan_.heldBack() : static_cast<int64_t>(tickedCells_.size());
}

std::function<bool(RecordIndex, int32_t)> ImportPreview::takeHeld() const {
  if (all_) return [](RecordIndex, int32_t) { return true; };
  // nullptr tells the caller that no held-back cell goes in; the lambda holds its own copy of the
  // set, so later ticks do not change it.
  if (tickedCells_.empty()) return nullptr;
  return [cells = tickedCells_](RecordIndex row, int32_t col) { return cells.count({row, col}) > 0; };
}

std::string ImportPreview::unlistedLine() const {
  return unlisted() > 0 ? "……另有 " + groupedNumber(unlisted()) + " 个没有列出" : std::string();
}

std::string ImportPreview::countsLine() const {
  return "将修改 " + groupedNumber(cells()) + " 个单元格，新增 " + groupedNumber(plan_.added()) + " 条记录，删除 " +
         groupedNumber(plan_.deleted()) + " 条记录";
}

}  // namespace dnt
