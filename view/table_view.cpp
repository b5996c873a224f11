/*
 * Keeps the window's filters, order and shown map. Each reset, install or record change puts a new
 * shared RowMap in place rather than changing the old one, so holders of the old pointer keep the
 * map they had. applyNow runs a RowMapJob to its end in one call.
 */
#include "view/table_view.h"

#include <algorithm>

#include "view/row_map_records.h"

namespace dnt {

namespace {
const char kShowing[] = "\xCF\xD4\xCA\xBE ";  // "显示 "
const char kOf[] = " / \xB9\xB2 ";            // " / 共 "
const char kRows[] = " \xD0\xD0";             // " 行"
}  // namespace

void TableView::reset(int32_t records) {
  filters_.clearAll();
  order_ = SortOrder{};
  map_ = std::make_shared<const RowMap>(RowMap::identity(records));
  filterOn_ = false;
  ids_.reset();
}

std::unique_ptr<RowMapJob> TableView::apply(const TableDocument& doc) const {
  return std::make_unique<RowMapJob>(doc, filters_, order_);
}

void TableView::install(RowMapJob& done) {
  map_ = std::make_shared<const RowMap>(done.takeMap());
  filterOn_ = done.filtered();
}

std::vector<int32_t> TableView::applyNow(const TableDocument& doc) {
  std::unique_ptr<RowMapJob> job = apply(doc);
  // With Deadline::never() each step runs unbounded, and the loop repeats until the job reports
  // the map made.
  while (!job->step(Deadline::never())) {
  }
  install(*job);
  const RowMap& m = *map_;
  std::vector<int32_t> records(static_cast<size_t>(m.rowCount()));
  for (int32_t v = 1; v <= m.rowCount(); ++v) records[static_cast<size_t>(v) - 1] = m.record(v);
  // A sorted map lists the records in sort order, so they are sorted back into file order.
  if (!m.inFileOrder()) std::sort(records.begin(), records.end());
  return records;
}

void TableView::followRecords(bool cameIn, const std::vector<int32_t>& at, int32_t records) {
  map_ = std::make_shared<const RowMap>(dnt::followRecords(*map_, cameIn, at, records));
}

std::string TableView::shownRowsText() const {
  // filterOn_ keeps the text shown even when the filters hide nothing.
  if (!filterOn_) return {};
  return kShowing + std::to_string(map_->rowCount()) + kOf + std::to_string(map_->recordCount()) + kRows;
}

}  // namespace dnt
