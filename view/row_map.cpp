/*
 * Builds a RowMap from a list of shown records and answers record-to-view-row lookups. A sorted
 * view uses a direct inverse table; a filter alone uses binary search over its ascending list.
 */
#include "view/row_map.h"

#include <algorithm>

namespace dnt {

RowMap RowMap::of(int32_t records, std::vector<int32_t> shown, bool inFileOrder) {
  RowMap m(records);
  m.identity_ = false;
  m.shown_ = std::move(shown);
  m.shown_.shrink_to_fit();
  if (!inFileOrder) {
    // Hidden records keep 0. With shown = {5, 2}, inverse[4] = 1 and inverse[1] = 2.
    m.inverse_.assign(static_cast<size_t>(records), 0);
    for (size_t i = 0; i < m.shown_.size(); ++i)
      m.inverse_[static_cast<size_t>(m.shown_[i]) - 1] = static_cast<int32_t>(i + 1);
  }
  return m;
}

int32_t RowMap::viewRow(int32_t r) const {
  if (r < 1 || r > records_) return 0;
  if (identity_) return r;
  if (!inverse_.empty()) return inverse_[static_cast<size_t>(r) - 1];
  // A filter keeps file order: the shown records ascend.
  auto it = std::lower_bound(shown_.begin(), shown_.end(), r);
  return (it != shown_.end() && *it == r) ? static_cast<int32_t>(it - shown_.begin()) + 1 : 0;
}

}  // namespace dnt
