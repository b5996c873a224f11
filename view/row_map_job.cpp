/*
 * Builds a RowMap for a filter set and a sort order as a resumable job. Its phases run in order:
 * filter the records into kept_, make one sort key per kept record, sort with SlicedMergeSort,
 * then collect the sorted records into the map. Each phase reads the deadline every 256 rows. A
 * new document revision restarts from the filter, and with neither filters nor a sort, restart
 * finishes at once.
 */
#include "view/row_map_job.h"

#include <cstring>

namespace dnt {

namespace {
constexpr int32_t kRowsBetweenClockReads = 256;
}

bool RowMapJob::TextLess::operator()(const TextItem& a, const TextItem& b) const {
  // Descending swaps the operands, so equal texts compare not-less both ways and the stable merge
  // keeps them in file order. Bytes compare as unsigned, and a prefix sorts first: "ab" before
  // "abc".
  const TextItem& x = descending ? b : a;
  const TextItem& y = descending ? a : b;
  const uint32_t n = std::min(x.size, y.size);
  const int c = n ? std::memcmp(x.text, y.text, n) : 0;  // unsigned bytes
  return c < 0 || (c == 0 && x.size < y.size);
}

RowMapJob::RowMapJob(const TableDocument& doc, FilterSet filters, SortOrder order)
    : doc_(doc), filters_(std::move(filters)), order_(order) {
  // A sort column past the last one is replaced by the default SortOrder.
  if (order_.column >= doc_.columnCount()) order_ = SortOrder{};
  restart();
}

RowMapJob::~RowMapJob() = default;

void RowMapJob::restart() {
  revision_ = doc_.revision();
  // Row 0 holds the field names, so records number one less than rows. An empty document gives 0,
  // not -1.
  records_ = std::max(0, doc_.rowCount() - 1);
  phase_ = Phase::Filter;
  next_ = 1;
  kept_.clear();
  numbers_.clear();
  texts_.clear();
  madeTexts_.clear();
  numberSort_.reset();
  textSort_.reset();
  if (filters_.empty() && !order_.sorts()) finish({}, true);
}

void RowMapJob::finish(std::vector<int32_t> shown, bool inFileOrder) {
  // The identity map costs nothing. It is used when nothing filters, or when the filters kept
  // every record in file order.
  if (inFileOrder && filters_.empty())
    map_ = RowMap::identity(records_);
  else if (inFileOrder && static_cast<int32_t>(shown.size()) == records_)
    map_ = RowMap::identity(records_);  // the filters hide nothing
  else
    map_ = RowMap::of(records_, std::move(shown), inFileOrder);
  kept_.clear();
  kept_.shrink_to_fit();
  phase_ = Phase::Done;
}

WorkDone RowMapJob::progress() const {
  // Filtering, making the keys and sorting weigh about the same per row.
  const uint64_t R = static_cast<uint64_t>(records_);
  switch (phase_) {
    // Each phase weighs one third. For 1000 records, with 250 of 500 kept records keyed, Keys
    // reports 1000 + 500 = 1500 of 3000.
    case Phase::Filter: return {static_cast<uint64_t>(next_ - 1), 3 * R};
    case Phase::Keys: return {R + static_cast<uint64_t>(next_) * R / std::max<size_t>(1, kept_.size()), 3 * R};
    case Phase::Sort: {
      const WorkDone p = numberSort_ ? numberSort_->progress() : textSort_->progress();
      return {2 * R + static_cast<uint64_t>(p.fraction() * static_cast<double>(R)), 3 * R};
    }
    case Phase::MakeMap: return {3 * R, 3 * R};
    case Phase::Done: return {3 * R, 3 * R};
  }
  return {};
}

bool RowMapJob::step(Deadline deadline) {
  if (phase_ == Phase::Done) return true;
  // restart may finish at once when there is nothing to filter or sort, so Done is checked again.
  if (doc_.revision() != revision_) restart();
  if (phase_ == Phase::Done) return true;
  const TableCells cells(doc_);
  std::string scratch;

  if (phase_ == Phase::Filter) {
    if (filters_.empty()) {
      kept_.resize(static_cast<size_t>(records_));
      for (int32_t r = 1; r <= records_; ++r) kept_[static_cast<size_t>(r) - 1] = r;
      next_ = records_ + 1;
    } else {
      const FilterSet::Test test = filters_.test();
      while (next_ <= records_) {
        // end is inclusive: a chunk covers next_ through next_ + 255.
        const int32_t end = std::min(records_, next_ + kRowsBetweenClockReads - 1);
        for (; next_ <= end; ++next_)
          if (test.accepts(cells, next_, scratch)) kept_.push_back(next_);
        if (next_ <= records_ && deadline.passed()) return false;
      }
    }
    if (!order_.sorts()) {
      finish(std::move(kept_), true);
      return true;
    }
    phase_ = Phase::Keys;
    next_ = 0;
    const bool byValue = sortsByValue(cells.kind(order_.column));
    if (byValue)
      numbers_.reserve(kept_.size());
    else
      texts_.reserve(kept_.size());
    // A passed deadline ends the slice between phases; Keys begins on the next call.
    if (deadline.passed()) return false;
  }

  if (phase_ == Phase::Keys) {
    const FieldKind kind = cells.kind(order_.column);
    const bool byValue = sortsByValue(kind);
    const int32_t n = static_cast<int32_t>(kept_.size());
    while (next_ < n) {
      const int32_t end = std::min(n, next_ + kRowsBetweenClockReads);
      for (; next_ < end; ++next_) {
        const int32_t r = kept_[static_cast<size_t>(next_)];
        if (byValue) {
          // The direction is folded into the number key by sortKey, so NumberLess takes no
          // direction.
          numbers_.push_back({sortKey(sortValue(cells, r, order_.column, kind, scratch), order_.direction), r});
        } else {
          std::string_view t = cells.text(r, order_.column, scratch);
          // A text built in scratch would be overwritten by the next call, so it is copied into
          // madeTexts_ and the item points at the copy.
          if (t.data() == scratch.data()) t = madeTexts_.emplace_back(t);
          texts_.push_back({t.data(), static_cast<uint32_t>(t.size()), r});
        }
      }
      if (next_ < n && deadline.passed()) return false;
    }
    // kept_ is released before the sorter allocates its spare buffer.
    kept_.clear();
    kept_.shrink_to_fit();
    if (byValue)
      numberSort_ = std::make_unique<NumberSort>(std::move(numbers_), NumberLess{});
    else
      textSort_ = std::make_unique<TextSort>(std::move(texts_),
                                             TextLess{order_.direction == SortDirection::Descending});
    phase_ = Phase::Sort;
    if (deadline.passed()) return false;
  }

  if (phase_ == Phase::Sort) {
    if (numberSort_ ? !numberSort_->step(deadline) : !textSort_->step(deadline)) return false;
    // Collecting the map costs a pass over every row, so a passed deadline leaves it to the next
    // call.
    phase_ = Phase::MakeMap;  // in a slice of its own
    if (deadline.passed()) return false;
  }

  // Phase::MakeMap
  std::vector<int32_t> shown;
  if (numberSort_) {
    const std::vector<NumberItem>& items = numberSort_->items();
    shown.reserve(items.size());
    for (const NumberItem& i : items) shown.push_back(i.record);
    numberSort_.reset();
  } else {
    const std::vector<TextItem>& items = textSort_->items();
    shown.reserve(items.size());
    for (const TextItem& i : items) shown.push_back(i.record);
    textSort_.reset();
  }
  // The text pointers are no longer needed once only record numbers are kept.
  madeTexts_.clear();
  finish(std::move(shown), false);
  return true;
}

}  // namespace dnt
