// RowMapJob: makes the row map of a filter set and a sort order, in slices.
// It reads every record's filtered cells, then the sort column of the
// records kept, then sorts them; its result is the view's next RowMap.
//
// A change to the table between slices (an edit, an undo) starts the work
// over, so the map always describes one state of the table. With neither a
// filter nor a sort the result is the identity and costs nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/deadline.h"
#include "table/document.h"
#include "view/filter_set.h"
#include "view/merge_sort.h"
#include "view/row_map.h"
#include "view/sort_order.h"

namespace dnt {

class RowMapJob {
 public:
  // The document must outlive the job; the job keeps a copy of the filters
  // and the order.
  RowMapJob(const TableDocument& doc, FilterSet filters, SortOrder order);
  ~RowMapJob();

  // True once the map is made.
  bool step(Deadline deadline);
  bool done() const { return phase_ == Phase::Done; }
  WorkDone progress() const;
  // The map, once done (moved out).
  RowMap takeMap() { return std::move(map_); }
  // Whether the map comes from filters (a filter that hides nothing too).
  bool filtered() const { return !filters_.empty(); }

 private:
  enum class Phase { Filter, Keys, Sort, MakeMap, Done };
  struct NumberItem {
    uint64_t key;
    int32_t record;
  };
  struct TextItem {  // a text as a pointer and a length, to stay trivial
    const char* text;
    uint32_t size;
    int32_t record;
  };
  struct NumberLess {
    bool operator()(const NumberItem& a, const NumberItem& b) const { return a.key < b.key; }
  };
  struct TextLess {
    bool descending;
    bool operator()(const TextItem& a, const TextItem& b) const;
  };
  using NumberSort = SlicedMergeSort<NumberItem, NumberLess>;
  using TextSort = SlicedMergeSort<TextItem, TextLess>;

  void restart();
  void finish(std::vector<int32_t> shown, bool inFileOrder);

  const TableDocument& doc_;
  FilterSet filters_;
  SortOrder order_;
  uint64_t revision_ = 0;
  int32_t records_ = 0;

  Phase phase_ = Phase::Filter;
  int32_t next_ = 1;             // the next record to filter, or index to key
  std::vector<int32_t> kept_;    // records that pass the filters
  std::vector<NumberItem> numbers_;
  std::vector<TextItem> texts_;
  std::deque<std::string> madeTexts_;  // texts the walk had to make
  std::unique_ptr<NumberSort> numberSort_;
  std::unique_ptr<TextSort> textSort_;
  RowMap map_;
};

}  // namespace dnt
