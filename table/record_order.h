// RecordOrder: which record stands at each place in file order. Until the
// first insert or delete the records are the loaded ones, record r with key
// r, and the order costs nothing; from then on it is one key per record (4
// bytes), changed in one pass however many records come or go.
#pragma once

#include <cstdint>
#include <vector>

#include "table/indexes.h"

namespace dnt {

class RecordOrder {
 public:
  // records 1..count, record r holding key r.
  explicit RecordOrder(int32_t count = 0) : count_(count) {}

  int32_t size() const { return count_; }
  bool isIdentity() const { return keys_.empty(); }
  // r in 1..size().
  RecordKey keyAt(RecordIndex r) const {
    return keys_.empty() ? RecordKey{static_cast<uint32_t>(r)} : keys_[static_cast<size_t>(r) - 1];
  }
  // The place of a key, 0 when no record holds it. After a change the first
  // call makes a key-to-place table (4 bytes per key ever given).
  RecordIndex indexOf(RecordKey key) const;

  // Puts keys[i] at place at[i] of the order that results; at must ascend,
  // every place within 1..size() + keys.size().
  void insert(const std::vector<RecordIndex>& at, const std::vector<RecordKey>& keys);
  // Takes out the records at the given places (ascending, each within
  // 1..size()) and returns their keys in that order.
  std::vector<RecordKey> remove(const std::vector<RecordIndex>& at);

  size_t memoryBytes() const { return (keys_.capacity() + places_.capacity()) * sizeof(uint32_t); }

 private:
  void materialise();

  int32_t count_ = 0;
  std::vector<RecordKey> keys_;            // empty while key == place
  mutable std::vector<int32_t> places_;    // by key: place, 0 when gone; empty until asked
  mutable bool placesValid_ = false;
};

}  // namespace dnt
