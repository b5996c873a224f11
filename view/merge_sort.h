// SlicedMergeSort: a stable sort that works in slices, for sorting a million
// rows without holding the window up: blocks are sorted first, then merged
// pairwise pass by pass, and every merge can stop and resume at any element.
// Equal elements keep their order (left before right in every merge).
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "view/deadline.h"

namespace dnt {

template <typename T, typename Less>
class SlicedMergeSort {
 public:
  SlicedMergeSort(std::vector<T> items, Less less) : a_(std::move(items)), less_(less) {}

  // True once sorted; the result is then in items().
  bool step(Deadline deadline) {
    const size_t n = a_.size();
    while (!done()) {
      if (blockStart_ < n) {
        const size_t end = std::min(n, blockStart_ + kBlock);
        std::stable_sort(a_.begin() + static_cast<ptrdiff_t>(blockStart_),
                         a_.begin() + static_cast<ptrdiff_t>(end), less_);
        work_ += end - blockStart_;
        blockStart_ = end;
      } else {
        mergeSome(kUnit);
      }
      if (deadline.passed()) break;
    }
    return done();
  }
  bool done() const { return blockStart_ >= a_.size() && width_ >= a_.size(); }
  std::vector<T>& items() { return a_; }
  // Elements moved so far against all there are to move, roughly.
  Progress progress() const {
    size_t passes = 1;
    for (size_t w = kBlock; w < a_.size(); w *= 2) ++passes;
    return Progress{std::min<uint64_t>(work_, passes * a_.size()), passes * a_.size()};
  }

 private:
  static constexpr size_t kBlock = 512;
  static constexpr size_t kUnit = 8192;

  // Merges up to budget elements of the current pass, resuming where the
  // last call stopped; starts the next pass when this one is through.
  void mergeSome(size_t budget) {
    const size_t n = a_.size();
    if (b_.size() != n) b_.resize(n);
    while (budget > 0 && width_ < n) {
      const size_t mid = std::min(n, lo_ + width_), hi = std::min(n, lo_ + 2 * width_);
      while (budget > 0 && k_ < hi) {
        if (i_ < mid && (j_ >= hi || !less_(a_[j_], a_[i_])))
          b_[k_++] = std::move(a_[i_++]);
        else
          b_[k_++] = std::move(a_[j_++]);
        --budget;
        ++work_;
      }
      if (k_ < hi) return;
      lo_ = hi;
      if (lo_ >= n) {
        a_.swap(b_);
        width_ *= 2;
        lo_ = 0;
      }
      i_ = k_ = lo_;
      j_ = std::min(n, lo_ + width_);
    }
    if (width_ >= n) {
      b_.clear();
      b_.shrink_to_fit();
    }
  }

  std::vector<T> a_, b_;
  Less less_;
  size_t blockStart_ = 0;
  size_t width_ = kBlock;  // the length of the sorted runs being merged
  size_t lo_ = 0, i_ = 0, j_ = kBlock, k_ = 0;
  uint64_t work_ = 0;
};

}  // namespace dnt
