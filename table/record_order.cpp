/*
 * Keeps the order implicitly, with key equal to place, until the first insert or remove turns it
 * into an explicit key per place. indexOf answers from a key-to-place table built on demand; every
 * insert or remove marks that table stale, so the next lookup rebuilds it in one pass over keys_.
 */
#include "table/record_order.h"

#include <algorithm>

namespace dnt {

void RecordOrder::materialise() {
  // Nothing to do once explicit; an empty order stays identity.
  if (!keys_.empty() || count_ == 0) return;
  keys_.resize(static_cast<size_t>(count_));
  for (int32_t r = 1; r <= count_; ++r) keys_[static_cast<size_t>(r) - 1] = RecordKey{static_cast<uint32_t>(r)};
}

RecordIndex RecordOrder::indexOf(RecordKey key) const {
  // Identity: key r stands at place r, and any other key is absent.
  if (keys_.empty()) return key.value >= 1 && key.value <= static_cast<uint32_t>(count_) ? static_cast<RecordIndex>(key.value) : 0;
  if (!placesValid_) {
    uint32_t largest = 0;
    for (RecordKey k : keys_) largest = std::max(largest, k.value);
    // Sized by the largest key rather than the count, since keys given by inserts can exceed it:
    // keys {1, 5} need 6 entries.
    places_.assign(static_cast<size_t>(largest) + 1, 0);
    for (size_t i = 0; i < keys_.size(); ++i) places_[keys_[i].value] = static_cast<int32_t>(i + 1);
    placesValid_ = true;
  }
  return key.value < places_.size() ? places_[key.value] : 0;
}

void RecordOrder::insert(const std::vector<RecordIndex>& at, const std::vector<RecordKey>& keys) {
  if (keys.empty()) return;
  materialise();
  const size_t n = keys.size(), before = keys_.size();
  keys_.resize(before + n);
  // From the back: each old record moves up by the number of new ones
  // placed before it.
  size_t from = before, k = n;
  // Example: [A, B, C] with at {2, 4} and keys {X, Y} fills place 5 with C, 4 with Y, 3 with B, 2
  // with X and 1 with A, giving A X B Y C.
  for (size_t to = before + n; to-- > 0;) {
    if (k > 0 && static_cast<size_t>(at[k - 1]) == to + 1)
      keys_[to] = keys[--k];
    else
      keys_[to] = keys_[--from];
  }
  count_ = static_cast<int32_t>(keys_.size());
  placesValid_ = false;
}

std::vector<RecordKey> RecordOrder::remove(const std::vector<RecordIndex>& at) {
  std::vector<RecordKey> removed;
  if (at.empty()) return removed;
  materialise();
  removed.reserve(at.size());
  // Records before the first removed place stay where they are.
  size_t to = static_cast<size_t>(at[0]) - 1, k = 0;
  for (size_t from = to; from < keys_.size(); ++from) {
    if (k < at.size() && static_cast<size_t>(at[k]) == from + 1) {
      removed.push_back(keys_[from]);
      ++k;
      continue;
    }
    // Survivors slide down over the gaps, keeping their order.
    keys_[to++] = keys_[from];
  }
  keys_.resize(to);
  count_ = static_cast<int32_t>(keys_.size());
  placesValid_ = false;
  return removed;
}

}  // namespace dnt
