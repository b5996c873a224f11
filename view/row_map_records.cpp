#include "view/row_map_records.h"

#include <algorithm>

namespace dnt {

namespace {

RowMap withoutRecords(const RowMap& map, const std::vector<int32_t>& at, int32_t records) {
  std::vector<int32_t> shown;
  shown.reserve(static_cast<size_t>(map.rowCount()));
  for (int32_t v = 1; v <= map.rowCount(); ++v) {
    const int32_t r = map.record(v);
    const auto it = std::lower_bound(at.begin(), at.end(), r);
    if (it != at.end() && *it == r) continue;
    shown.push_back(r - static_cast<int32_t>(it - at.begin()));
  }
  return RowMap::of(records, std::move(shown), map.inFileOrder());
}

RowMap withRecords(const RowMap& map, const std::vector<int32_t>& at, int32_t records) {
  // The i-th new record has at[i] - 1 - i old records before it; an old
  // record r moves down by the number of new ones with fewer than r before
  // them (bound[i] = at[i] - i <= r).
  std::vector<int32_t> bound(at.size());
  for (size_t i = 0; i < at.size(); ++i) bound[i] = at[i] - static_cast<int32_t>(i);
  auto newPlace = [&](int32_t old) {
    return old + static_cast<int32_t>(std::upper_bound(bound.begin(), bound.end(), old) - bound.begin());
  };
  // Runs of new records next to one another, each placed after a view row
  // (0: before the first).
  struct Run {
    int32_t after;
    size_t first, end;
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < at.size();) {
    size_t j = i + 1;
    while (j < at.size() && at[j] == at[j - 1] + 1) ++j;
    const int32_t previous = bound[i] - 1;  // the old record right before the run; 0 when none
    const int32_t next = bound[i];          // the old record right after it
    int32_t after = map.rowCount();
    if (previous >= 1 && map.viewRow(previous) != 0)
      after = map.viewRow(previous);
    else if (next <= map.recordCount() && map.viewRow(next) != 0)
      after = map.viewRow(next) - 1;
    runs.push_back({after, i, j});
    i = j;
  }
  std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.after < b.after; });
  std::vector<int32_t> shown;
  shown.reserve(static_cast<size_t>(map.rowCount()) + at.size());
  size_t k = 0;
  for (int32_t v = 0; v <= map.rowCount(); ++v) {
    if (v >= 1) shown.push_back(newPlace(map.record(v)));
    for (; k < runs.size() && runs[k].after == v; ++k)
      for (size_t i = runs[k].first; i < runs[k].end; ++i) shown.push_back(at[i]);
  }
  const bool ascending = std::is_sorted(shown.begin(), shown.end());
  return RowMap::of(records, std::move(shown), map.inFileOrder() && ascending);
}

}  // namespace

RowMap followRecords(const RowMap& map, bool cameIn, const std::vector<int32_t>& at, int32_t records) {
  if (map.isIdentity()) return RowMap::identity(records);
  return cameIn ? withRecords(map, at, records) : withoutRecords(map, at, records);
}

}  // namespace dnt
