/*
 * Answers questions about record ids (who holds an id, whether ids are unique, the smallest and
 * largest, how many repeat) without scanning every record each time. prepare reads the loaded ids
 * in deadline-bounded slices. When they do not strictly increase, a resumable radix sort orders
 * the record numbers by id into byId_. refreshWritten lists written ids and new records' inherited
 * ids as (biased id, key) pairs, and rebuilds that list only when the id column's text revision
 * changes. forEachHolder merges both sources, and each query calls readyFor first.
 */
#include "table/id_index.h"

#include <algorithm>
#include <charconv>

#include "sheet/value_check.h"
#include "sheet/value_rules.h"

namespace dnt {

namespace {

// The deadline is checked once per this many records rather than per record.
constexpr int32_t kRecordsBetweenClockReads = 16384;
// 11 + 11 + 10 = 32 bits: three passes cover the id with at most 2048 buckets each.
constexpr int kDigitBits[] = {11, 11, 10};  // radix passes over the 32 id bits

// Ids as unsigned numbers in the order of the signed ones.
uint64_t biased(int32_t id) { return static_cast<uint64_t>(static_cast<uint32_t>(id) ^ 0x80000000u); }
// Flipping the sign bit keeps signed order among unsigned values: -1 becomes 0x7FFFFFFF and 0
// becomes 0x80000000.
int32_t unbiased(uint64_t b) { return static_cast<int32_t>(static_cast<uint32_t>(b) ^ 0x80000000u); }

// Space, tab, newline, vertical tab, form feed and carriage return.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Gives the memory back (assigning {} would keep the capacity).
template <typename T> void release(std::vector<T>& v) { std::vector<T>().swap(v); }

}  // namespace

std::optional<int32_t> IdIndex::parseId(std::string_view gbk) {
  const std::string folded = fullWidthFold(gbk);
  std::string_view t = folded;
  while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  // Only digits may remain after trimming and one sign, so "", "-" and "1.0" give nullopt.
  if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  uint64_t v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc()) return std::nullopt;  // beyond 64 bits
  // One more value fits below zero: -2147483648 (1 << 31) is accepted, +2147483648 is not.
  if (v > (negative ? uint64_t(1) << 31 : uint64_t(INT32_MAX))) return std::nullopt;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
}

int32_t IdIndex::loadedId(int32_t record) const {
  // Records count from 1. ids_ holds ids while they are read and while they increase; otherwise
  // the id comes from the file image.
  if (static_cast<size_t>(record) <= ids_.size()) return ids_[static_cast<size_t>(record) - 1];
  return static_cast<int32_t>(table_->u32At(table_->recordOffset(record)));
}

bool IdIndex::prepare(const TableDocument& doc, Deadline deadline) {
  // Another table, or none, makes every earlier result stale, so all state starts over.
  if (table_ != doc.loaded()) {
    *this = IdIndex();
    table_ = doc.loaded();
  }
  if (built_) return true;
  if (!table_) {
    built_ = true;
    return true;
  }
  const int32_t records = table_->rowCount();
  // Only on the first slice; a resumed read keeps what earlier slices found.
  if (nextRecord_ == 1) {
    ids_.reserve(static_cast<size_t>(records));
    increasing_ = true;
  }
  while (nextRecord_ <= records) {
    const int32_t end = std::min(records, nextRecord_ + kRecordsBetweenClockReads - 1);
    for (; nextRecord_ <= end; ++nextRecord_) {
      const int32_t id = static_cast<int32_t>(table_->u32At(table_->recordOffset(nextRecord_)));
      // The test is strict, so a repeated id also clears increasing_; an increasing index never
      // has two loaded holders of one id.
      if (!ids_.empty() && id <= ids_.back()) increasing_ = false;
      ids_.push_back(id);
    }
    // nextRecord_ remembers where the next call picks up.
    if (deadline.passed()) return false;
  }
  if (increasing_) {
    // In order already: the ids themselves are the index.
    built_ = true;
    return true;
  }
  if (pass_ == 0 && pairs_.empty()) {
    pairs_.resize(ids_.size());
    // The high half is the biased id and the low half the record number. Sorting on the high bits
    // alone therefore leaves record numbers in id order.
    for (size_t i = 0; i < ids_.size(); ++i) pairs_[i] = biased(ids_[i]) << 32 | static_cast<uint32_t>(i + 1);
  }
  // Least significant digit first; each pass is stable, so records with one
  // id stay in file order.
  int shift = 32;
  // On resume the shift is rebuilt from the passes already made; for example, pass_ 2 gives 32 +
  // 11 + 11 = 54.
  for (int p = 0; p < pass_; ++p) shift += kDigitBits[p];
  for (; pass_ < 3; shift += kDigitBits[pass_++]) {
    const size_t buckets = size_t(1) << kDigitBits[pass_];
    std::vector<size_t> start(buckets + 1, 0);
    // Counting sort: start[b + 1] counts bucket b, then the running sum turns counts into each
    // bucket's first slot.
    for (uint64_t v : pairs_) ++start[((v >> shift) & (buckets - 1)) + 1];
    for (size_t b = 1; b <= buckets; ++b) start[b] += start[b - 1];
    spare_.resize(pairs_.size());
    for (uint64_t v : pairs_) spare_[start[(v >> shift) & (buckets - 1)]++] = v;
    pairs_.swap(spare_);
    // Only the first two passes may end the slice, and pass_ is advanced here because returning
    // skips the loop's increment. The last pass and byId_ always finish in one call.
    if (pass_ < 2 && deadline.passed()) {
      ++pass_;
      return false;
    }
  }
  byId_.resize(pairs_.size());
  for (size_t i = 0; i < pairs_.size(); ++i) byId_[i] = static_cast<int32_t>(pairs_[i] & 0xFFFFFFFFu);
  release(pairs_);
  release(spare_);
  release(ids_);  // the sorted records instead: 4 bytes per record either way
  built_ = true;
  return true;
}

void IdIndex::readyFor(const TableDocument& doc) {
  while (!prepare(doc, Deadline::never())) {
  }
  refreshWritten(doc);
}

void IdIndex::refreshWritten(const TableDocument& doc) {
  const uint64_t revision = doc.textRevision(kRowIdColumn);
  // Nothing is rebuilt while the document and its id column's text revision stay the same.
  if (writtenDoc_ == &doc && writtenRevision_ == revision) return;
  writtenDoc_ = &doc;
  writtenRevision_ = revision;
  written_.clear();
  stored_.clear();
  unreadableKeys_.clear();
  const TextOverlay* texts = doc.cells().writtenTexts(kRowIdColumn);
  if (texts) {
    texts->forEachRow([&](int32_t key) {
      // Keys below 1 name no record.
      if (key < 1) return;
      const std::string_view text = texts->get(key);
      uint32_t word = 0;
      if (checkStorable(FieldKind::RowId, text, &word) != ValueProblem::None) {
        unreadableKeys_.push_back(static_cast<uint32_t>(key));
        return;
      }
      // Texts that are storable but not whole numbers go to stored_. find ignores them;
      // uniqueness, recordOf, extreme and repeatedIds include them.
      const uint64_t entry = biased(static_cast<int32_t>(word)) << 32 | static_cast<uint32_t>(key);
      (isWholeNumber(text) ? written_ : stored_).push_back(entry);
    });
  }
  // Records new to the table show their original's id (0 when blank) until
  // written.
  const uint32_t loaded = table_ ? static_cast<uint32_t>(table_->rowCount()) : doc.nextKey().value;
  // Keys past the loaded record count belong to records added since the load. With no table the
  // start is nextKey, so none are listed.
  for (uint32_t key = loaded + 1; key < doc.nextKey().value; ++key) {
    if (texts && texts->has(static_cast<int32_t>(key))) continue;
    const RecordIndex origin = doc.loadedRecordOf(RecordKey{key});
    written_.push_back(biased(origin ? loadedId(origin) : 0) << 32 | key);
  }
  // Sorted by biased id, then key, so forEachHolder can take a lower bound on an id.
  std::sort(written_.begin(), written_.end());
  std::sort(stored_.begin(), stored_.end());
}

template <typename F>
void IdIndex::forEachHolder(const TableDocument& doc, int32_t id, bool storedToo, F&& f) const {
  const TextOverlay* texts = doc.cells().writtenTexts(kRowIdColumn);
  // A key whose record is gone gives place 0 and is skipped.
  auto live = [&](uint32_t key) { return doc.indexOf(RecordKey{key}); };
  if (table_) {
    auto loadedHolder = [&](int32_t record) {
      if (texts && texts->has(record)) return;  // written over since the load
      if (const RecordIndex place = live(static_cast<uint32_t>(record))) f(place);
    };
    if (increasing_) {
      // Strictly increasing loaded ids have at most one holder, found by a binary search over
      // loadedId.
      int32_t lo = 1, hi = table_->rowCount() + 1;  // the first record with an id >= id
      while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (loadedId(mid) < id)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (lo <= table_->rowCount() && loadedId(lo) == id) loadedHolder(lo);
    } else {
      auto it = std::lower_bound(byId_.begin(), byId_.end(), id,
                                 [this](int32_t record, int32_t v) { return loadedId(record) < v; });
      // byId_ is in id order, so every loaded holder follows the lower bound.
      for (; it != byId_.end() && loadedId(*it) == id; ++it) loadedHolder(*it);
    }
  }
  const uint64_t from = biased(id) << 32;
  for (const std::vector<uint64_t>* list : {&written_, &stored_}) {
    if (list == &stored_ && !storedToo) break;
    // One id's entries run from biased id << 32 for as long as the high half matches.
    for (auto it = std::lower_bound(list->begin(), list->end(), from); it != list->end() && (*it >> 32) == (from >> 32); ++it)
      if (const RecordIndex place = live(static_cast<uint32_t>(*it & 0xFFFFFFFFu))) f(place);
  }
}

IdMatch IdIndex::find(const TableDocument& doc, int32_t id) {
  readyFor(doc);
  IdMatch m;
  // Only whole-number texts count (storedToo false). The result holds the number of holders and
  // the smallest place.
  forEachHolder(doc, id, false, [&](RecordIndex place) {
    if (m.count++ == 0 || place < m.record) m.record = place;
  });
  return m;
}

std::optional<int32_t> IdIndex::idOf(const TableDocument& doc, RecordIndex row) const {
  const RecordKey key = doc.keyOf(row);
  const TextOverlay* texts = doc.cells().writtenTexts(kRowIdColumn);
  if (texts && texts->has(static_cast<int32_t>(key.value))) {
    uint32_t word = 0;
    if (checkStorable(FieldKind::RowId, texts->get(static_cast<int32_t>(key.value)), &word) != ValueProblem::None)
      return std::nullopt;
    return static_cast<int32_t>(word);
  }
  const RecordIndex origin = doc.loadedRecordOf(key);
  // A new record with no original reads as id 0.
  if (origin == 0) return 0;
  // Once read, from the ids kept by record rather than from the far larger
  // file image.
  if (table_ == doc.loaded() && static_cast<size_t>(origin) <= ids_.size()) return ids_[static_cast<size_t>(origin) - 1];
  // Also reached once ids_ is released after sorting, or when this index was built for another
  // table.
  return static_cast<int32_t>(doc.loaded()->u32At(doc.loaded()->recordOffset(origin)));
}

IdUniqueness IdIndex::uniqueness(const TableDocument& doc) {
  readyFor(doc);
  IdUniqueness u;
  // An unreadable id settles the answer at once: its smallest place is reported, and repeated
  // stays unset.
  for (uint32_t key : unreadableKeys_) {
    const RecordIndex place = doc.indexOf(RecordKey{key});
    if (place && (u.unreadable == 0 || place < u.unreadable)) u.unreadable = place;
  }
  if (u.unreadable) {
    u.unique = false;
    return u;
  }
  auto repeated = [&](int32_t id) {
    u.unique = false;
    if (!u.repeated || id < *u.repeated) u.repeated = id;
  };
  // Among the loaded ids still standing.
  if (table_ && !increasing_) {
    const TextOverlay* texts = doc.cells().writtenTexts(kRowIdColumn);
    bool have = false;
    int32_t last = 0;
    for (int32_t record : byId_) {
      // Records written over or removed no longer hold their loaded id.
      if ((texts && texts->has(record)) || doc.indexOf(RecordKey{static_cast<uint32_t>(record)}) == 0) continue;
      const int32_t id = loadedId(record);
      if (have && id == last) {
        repeated(id);
        break;  // byId_ ascends: the first repeat is the smallest
      }
      have = true;
      last = id;
    }
  }
  // The written ids and new records' against everything.
  for (const std::vector<uint64_t>* list : {&written_, &stored_})
    for (uint64_t entry : *list) {
      if (doc.indexOf(RecordKey{static_cast<uint32_t>(entry & 0xFFFFFFFFu)}) == 0) continue;
      const int32_t id = unbiased(entry >> 32);
      int64_t holders = 0;
      // Holders include stored texts, so a written id shared with any loaded or new record counts
      // as repeated.
      forEachHolder(doc, id, true, [&](RecordIndex) { ++holders; });
      if (holders > 1) repeated(id);
    }
  return u;
}

RecordIndex IdIndex::recordOf(const TableDocument& doc, int32_t id, RecordIndex hint) {
  // A hint that holds id is returned even when an earlier place holds it too. An unreadable id at
  // the hint compares unequal.
  if (hint >= 1 && hint <= doc.recordCount() && idOf(doc, hint) == id) return hint;
  readyFor(doc);
  RecordIndex found = 0;
  forEachHolder(doc, id, true, [&](RecordIndex place) {
    // The smallest place among all holders, or 0 when there is none.
    if (found == 0 || place < found) found = place;
  });
  return found;
}

std::optional<int32_t> IdIndex::largest(const TableDocument& doc) { return extreme(doc, true); }

std::optional<int32_t> IdIndex::smallest(const TableDocument& doc) { return extreme(doc, false); }

std::optional<int32_t> IdIndex::extreme(const TableDocument& doc, bool top) {
  readyFor(doc);
  const TextOverlay* texts = doc.cells().writtenTexts(kRowIdColumn);
  auto standing = [&](int32_t record) {
    return !(texts && texts->has(record)) && doc.indexOf(RecordKey{static_cast<uint32_t>(record)}) != 0;
  };
  std::optional<int32_t> best;
  auto take = [&](int32_t id) {
    if (!best || (top ? id > *best : id < *best)) best = id;
  };
  // Each list ascends by id: walked from the end sought, its first entry
  // still held is its extreme.
  auto firstStanding = [&](auto begin, auto end, auto&& holds, auto&& idOf) {
    for (auto it = begin; it != end; ++it)
      if (holds(*it)) {
        take(idOf(*it));
        return;
      }
  };
  auto loaded = [&](int32_t record) { return loadedId(record); };
  // Loaded ids increase with record number, so the first standing record from the wanted end holds
  // their extreme.
  if (table_ && increasing_) {
    const int32_t n = table_->rowCount();
    for (int32_t i = 0; i < n; ++i) {
      const int32_t r = top ? n - i : i + 1;
      if (standing(r)) {
        take(loadedId(r));
        break;
      }
    }
  } else if (table_) {
    if (top)
      firstStanding(byId_.rbegin(), byId_.rend(), standing, loaded);
    else
      firstStanding(byId_.begin(), byId_.end(), standing, loaded);
  }
  auto live = [&](uint64_t entry) { return doc.indexOf(RecordKey{static_cast<uint32_t>(entry & 0xFFFFFFFFu)}) != 0; };
  auto idOf = [](uint64_t entry) { return unbiased(entry >> 32); };
  for (const std::vector<uint64_t>* list : {&written_, &stored_}) {
    if (top)
      firstStanding(list->rbegin(), list->rend(), live, idOf);
    else
      firstStanding(list->begin(), list->end(), live, idOf);
  }
  // nullopt when no source has a standing holder.
  return best;
}

int64_t IdIndex::repeatedIds(const TableDocument& doc) {
  readyFor(doc);
  // Each id written since the load (or a new record's) is counted with all
  // its holders; the loaded ids, increasing or sorted, then only among
  // themselves for the ids not counted so.
  std::vector<int32_t> counted;
  for (const std::vector<uint64_t>* list : {&written_, &stored_})
    for (uint64_t entry : *list)
      if (doc.indexOf(RecordKey{static_cast<uint32_t>(entry & 0xFFFFFFFFu)}) != 0)
        counted.push_back(unbiased(entry >> 32));
  std::sort(counted.begin(), counted.end());
  counted.erase(std::unique(counted.begin(), counted.end()), counted.end());
  int64_t n = 0;
  // For example, take loaded ids 5, 5, 7 and a new record written 7. counted is {7} with two
  // holders (n = 1). The loaded run of 5 then adds one (n = 2), and the single loaded 7 adds none.
  for (int32_t id : counted) {
    int64_t holders = 0;
    forEachHolder(doc, id, true, [&](RecordIndex) { ++holders; });
    if (holders > 1) ++n;
  }
  if (!table_ || increasing_) return n;  // increasing loaded ids never repeat among themselves
  const TextOverlay* texts = doc.cells().writtenTexts(kRowIdColumn);
  int64_t run = 0;
  int32_t last = 0;
  // A run of more than one standing record counts, unless its id was already counted with all its
  // holders.
  auto close = [&] {
    if (run > 1 && !std::binary_search(counted.begin(), counted.end(), last)) ++n;
  };
  for (int32_t record : byId_) {
    if ((texts && texts->has(record)) || doc.indexOf(RecordKey{static_cast<uint32_t>(record)}) == 0) continue;
    const int32_t id = loadedId(record);
    if (run > 0 && id == last) {
      ++run;
      continue;
    }
    close();
    run = 1;
    last = id;
  }
  close();
  return n;
}

size_t IdIndex::memoryBytes() const {
  // Capacity, not size: reserved space is held too.
  return (ids_.capacity() + byId_.capacity()) * sizeof(int32_t) +
         (pairs_.capacity() + spare_.capacity() + written_.capacity() + stored_.capacity()) * sizeof(uint64_t) +
         unreadableKeys_.capacity() * sizeof(uint32_t);
}

}  // namespace dnt
