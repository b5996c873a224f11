// TableView: what the window shows of the table: the filters and the order
// the user chose, the row map they last produced, and the id index for go
// to. One per window, reset at each load. Choosing a filter or an order
// changes nothing shown until the job from apply() is done and its map is
// installed; until then the old map stays, as it does through edits, runs
// and undo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "table/document.h"
#include "table/id_index.h"
#include "view/filter_set.h"
#include "view/row_map.h"
#include "view/row_map_job.h"
#include "view/sort_order.h"

namespace dnt {

class TableView {
 public:
  TableView() { reset(0); }

  // A new table of this many records: no filter, file order, a new index.
  void reset(int32_t records);

  FilterSet& filters() { return filters_; }
  const FilterSet& filters() const { return filters_; }
  SortOrder& order() { return order_; }
  const SortOrder& order() const { return order_; }

  // The job that makes the map of the current filters and order.
  std::unique_ptr<RowMapJob> apply(const TableDocument& doc) const;
  // Shows the map a finished job made.
  void install(RowMapJob& done);
  // Makes the map of the current filters and order at once and shows it: a
  // run over the filtered rows must cover the records that pass now, not
  // those that passed when the filters were last applied. Returns the
  // records shown, in file order.
  std::vector<int32_t> applyNow(const TableDocument& doc);
  // Records came in at places at (cameIn) or went from there: the map shown
  // follows them (followRecords); records is the table's count now.
  void followRecords(bool cameIn, const std::vector<int32_t>& at, int32_t records);

  const std::shared_ptr<const RowMap>& map() const { return map_; }
  // Whether the map shown came from filters (even ones that hide nothing).
  bool filterOn() const { return filterOn_; }
  // "显示 n / 共 m 行" (GBK) while a filter is on; empty otherwise.
  std::string shownRowsText() const;

  IdIndex& ids() { return ids_; }

 private:
  FilterSet filters_;
  SortOrder order_;
  std::shared_ptr<const RowMap> map_;
  bool filterOn_ = false;
  IdIndex ids_;
};

}  // namespace dnt
