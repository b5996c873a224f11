// SlicedMergeSort: a stable sort that works in slices, for sorting a million
// rows without holding the window up: blocks are sorted first, then merged
// pairwise pass by pass, and every merge can stop and resume at any element.
// Equal elements keep their order (left before right in every merge).
//
// T must be trivially copyable: the second buffer is left uninitialised, so
// its pages are touched (and, on a fresh allocation, faulted in) a merge
// slice at a time rather than all in one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "table/deadline.h"

namespace dnt {

template <typename T, typename Less>
class SlicedMergeSort {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

 public:
  SlicedMergeSort(std::vector<T> items, Less less) : a_(std::move(items)), less_(less) {
    src_ = a_.data();
    passes_ = 1;
    for (size_t w = kBlock; w < a_.size(); w *= 2) ++passes_;
  }

  // True once sorted; the result is then in items().
  bool step(Deadline deadline) {
    const size_t n = a_.size();
    while (!done()) {
      if (blockStart_ < n) {
        const size_t end = std::min(n, blockStart_ + kBlock);
        std::stable_sort(src_ + blockStart_, src_ + end, less_);
        work_ += end - blockStart_;
        blockStart_ = end;
      } else if (width_ < n) {
        mergeSome(kUnit);
      } else {
        // The last pass ended in the spare buffer: copy back, a unit a time.
        const size_t end = std::min(n, copied_ + kUnit);
        std::copy(src_ + copied_, src_ + end, a_.data() + copied_);
        copied_ = end;
        if (copied_ == n) src_ = a_.data();
      }
      if (deadline.passed()) break;
    }
    if (done()) spare_.reset();
    return done();
  }
  bool done() const { return blockStart_ >= a_.size() && width_ >= a_.size() && src_ == a_.data(); }
  std::vector<T>& items() { return a_; }
  // Elements placed so far against all the passes will place, roughly.
  WorkDone progress() const {
    const uint64_t total = static_cast<uint64_t>(passes_) * a_.size();
    return WorkDone{std::min<uint64_t>(work_, total), total};
  }

 private:
  static constexpr size_t kBlock = 512;
  static constexpr size_t kUnit = 8192;

  // Merges up to budget elements of the current pass from src_ into dst_,
  // resuming where the last call stopped; starts the next pass when this one
  // is through.
  void mergeSome(size_t budget) {
    const size_t n = a_.size();
    if (!spare_) {
      spare_.reset(new T[n]);  // uninitialised
      dst_ = spare_.get();
      j_ = std::min(n, width_);
    }
    while (budget > 0 && width_ < n) {
      const size_t mid = std::min(n, lo_ + width_), hi = std::min(n, lo_ + 2 * width_);
      while (budget > 0 && k_ < hi) {
        if (i_ < mid && (j_ >= hi || !less_(src_[j_], src_[i_])))
          dst_[k_++] = src_[i_++];
        else
          dst_[k_++] = src_[j_++];
        --budget;
        ++work_;
      }
      if (k_ < hi) return;
      lo_ = hi;
      if (lo_ >= n) {
        std::swap(src_, dst_);
        width_ *= 2;
        lo_ = 0;
      }
      i_ = k_ = lo_;
      j_ = std::min(n, lo_ + width_);
    }
  }

  std::vector<T> a_;
  std::unique_ptr<T[]> spare_;
  T* src_ = nullptr;  // the sorted runs so far: a_'s data or spare_
  T* dst_ = nullptr;
  Less less_;
  size_t passes_ = 1;
  size_t blockStart_ = 0;
  size_t width_ = kBlock;  // the length of the sorted runs being merged
  size_t lo_ = 0, i_ = 0, j_ = 0, k_ = 0;
  size_t copied_ = 0;
  uint64_t work_ = 0;
};

}  // namespace dnt
