// RowMap: which records a view shows and in what order. View rows count from
// 1 like sheet rows (row 0 stays the field names); record r is sheet row r,
// in file order.
//
// A map is a snapshot: it is made when a filter or sort is applied and stays
// as it is while cells change (a batch run, an edit, a paste or an undo shows
// the same rows in the same order) until the next one is applied. It costs
// nothing without a filter or sort, 4 bytes per shown row with a filter
// alone, and 4 bytes per shown row plus 4 per record once sorted: at most 8
// bytes per record, nothing per cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dnt {

class RowMap {
 public:
  // Every record in file order.
  static RowMap identity(int32_t records) { return RowMap(records); }
  // The records shown, in view order, each at most once, every one in
  // 1..records. With inFileOrder the list must ascend (a filter alone).
  static RowMap of(int32_t records, std::vector<int32_t> shown, bool inFileOrder);

  RowMap() = default;

  int32_t rowCount() const { return identity_ ? records_ : static_cast<int32_t>(shown_.size()); }
  int32_t recordCount() const { return records_; }
  bool isIdentity() const { return identity_; }
  bool inFileOrder() const { return identity_ || inverse_.empty(); }

  // The record shown in view row v; 0 for row 0 and outside 1..rowCount().
  int32_t record(int32_t v) const {
    if (v < 1 || v > rowCount()) return 0;
    return identity_ ? v : shown_[static_cast<size_t>(v) - 1];
  }
  // The view row showing record r; 0 when the view hides it (or outside).
  int32_t viewRow(int32_t r) const;

  size_t memoryBytes() const { return (shown_.capacity() + inverse_.capacity()) * sizeof(int32_t); }

 private:
  explicit RowMap(int32_t records) : records_(records), identity_(true) {}

  int32_t records_ = 0;
  bool identity_ = true;
  std::vector<int32_t> shown_;    // view row - 1 -> record
  std::vector<int32_t> inverse_;  // record - 1 -> view row or 0; empty while in file order
};

}  // namespace dnt
