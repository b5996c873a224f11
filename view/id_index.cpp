/*
 * Finds records by _RowID from two sources. The first is an array of record numbers sorted by
 * loaded id, built by prepare in resumable slices. The second is a sorted list of ids parsed from
 * column 1's written texts, rebuilt by refreshWritten whenever that column's text revision
 * changes. find brings both up to date, then counts the loaded matches whose cell is still
 * original plus the written matches, keeping the lowest record. The build state (pairs_,
 * nextRecord_, pass_) lasts between prepare calls, so a slice cut short by the deadline resumes
 * where it stopped.
 */
#include "view/id_index.h"

#include <algorithm>
#include <charconv>

#include "sheet/value_check.h"
#include "sheet/value_rules.h"

namespace dnt {

namespace {

constexpr int32_t kRecordsBetweenClockReads = 16384;
// The three passes cover 11 + 11 + 10 = 32 bits.
constexpr int kDigitBits[] = {11, 11, 10};  // radix passes over the 32 id bits

// Ids as unsigned numbers in the order of the signed ones.
uint64_t biased(int32_t id) { return static_cast<uint64_t>(static_cast<uint32_t>(id) ^ 0x80000000u); }

// Space and the control characters from tab through carriage return count as blanks.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Gives the memory back (assigning {} would keep the capacity).
template <typename T> void release(std::vector<T>& v) { std::vector<T>().swap(v); }

}  // namespace

std::optional<int32_t> IdIndex::parseId(std::string_view gbk) {
  // Full-width forms are folded first, so they parse like ASCII ones.
  const std::string folded = fullWidthFold(gbk);
  std::string_view t = folded;
  while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  // Only digits may follow the sign, so a second sign, a point or an inner blank gives nullopt.
  if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  uint64_t v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // Every character is already a digit, so from_chars can fail here only on overflow.
  if (r.ec != std::errc()) return std::nullopt;  // beyond 64 bits
  // The limit is asymmetric: -2147483648 passes, while +2147483648 does not.
  if (v > (negative ? uint64_t(1) << 31 : uint64_t(INT32_MAX))) return std::nullopt;
  // Negating in 64 bits lets v = 2^31 become INT32_MIN without overflow.
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
}

bool IdIndex::readyFor(const Sheet& sheet, const std::shared_ptr<const LoadedTable>& loaded) const {
  // The index applies only while the sheet's base is the loaded table; in any other case it must
  // have been built with no table.
  const bool shows = loaded && sheet.base() == loaded.get();
  return built_ && table_ == (shows ? loaded : nullptr);
}

int32_t IdIndex::loadedId(int32_t record) const {
  // A record's loaded id is the 32-bit word at its offset, reinterpreted as signed.
  return static_cast<int32_t>(table_->u32At(table_->recordOffset(record)));
}

bool IdIndex::prepare(const Sheet& sheet, const std::shared_ptr<const LoadedTable>& loaded, Deadline deadline) {
  if (readyFor(sheet, loaded)) return true;
  const std::shared_ptr<const LoadedTable> shown = (loaded && sheet.base() == loaded.get()) ? loaded : nullptr;
  // A different table, or a finished index for the wrong table, drops all build state and starts
  // again from record 1.
  if (table_ != shown || built_) {
    table_ = shown;
    built_ = false;
    release(byId_);
    pairs_.clear();
    nextRecord_ = 1;
    pass_ = 0;
  }
  // With no loaded table shown, the index is ready and empty, and only written ids can match.
  if (!table_) {
    built_ = true;
    return true;
  }
  // Indexing stops at whichever is smaller, the table's row count or the sheet's rowCount() - 1.
  const int32_t records = std::min(table_->rowCount(), sheet.rowCount() - 1);
  if (pairs_.empty()) pairs_.reserve(static_cast<size_t>(std::max(records, 0)));
  while (nextRecord_ <= records) {
    const int32_t end = std::min(records, nextRecord_ + kRecordsBetweenClockReads - 1);
    for (; nextRecord_ <= end; ++nextRecord_)
      pairs_.push_back(biased(loadedId(nextRecord_)) << 32 | static_cast<uint32_t>(nextRecord_));
    if (deadline.passed()) return false;
  }
  // Least significant digit first; each pass is stable, so records with one
  // id stay in file order.
  int shift = 32;
  // This recomputes the bit offset when resuming a pass from an earlier slice; after one finished
  // pass, shift is 43.
  for (int p = 0; p < pass_; ++p) shift += kDigitBits[p];
  for (; pass_ < 3; shift += kDigitBits[pass_++]) {
    const size_t buckets = size_t(1) << kDigitBits[pass_];
    std::vector<size_t> start(buckets + 1, 0);
    // This is a counting sort. start[b + 1] counts the keys whose digit is b, and the prefix sums
    // that follow turn start[b] into the first slot for digit b.
    for (uint64_t v : pairs_) ++start[((v >> shift) & (buckets - 1)) + 1];
    for (size_t b = 1; b <= buckets; ++b) start[b] += start[b - 1];
    spare_.resize(pairs_.size());
    for (uint64_t v : pairs_) spare_[start[(v >> shift) & (buckets - 1)]++] = v;
    pairs_.swap(spare_);
    // pass_ is advanced before returning, so the finished pass is not redone. After the third pass
    // there is no check, and the copy to byId_ follows directly.
    if (pass_ < 2 && deadline.passed()) {
      ++pass_;
      return false;
    }
  }
  byId_.resize(pairs_.size());
  // Only the record numbers are kept, at 4 bytes each; searches read the id again from the table.
  for (size_t i = 0; i < pairs_.size(); ++i) byId_[i] = static_cast<int32_t>(pairs_[i] & 0xFFFFFFFFu);
  // The 8-byte build buffers are freed once byId_ holds the result.
  release(pairs_);
  release(spare_);
  built_ = true;
  return true;
}

void IdIndex::refreshWritten(const Sheet& sheet) {
  // Column 1 of this sheet is unchanged since the last rebuild.
  if (writtenSheet_ == &sheet && writtenRevision_ == sheet.textRevision(1)) return;
  writtenSheet_ = &sheet;
  writtenRevision_ = sheet.textRevision(1);
  written_.clear();
  const TextOverlay* texts = sheet.writtenTexts(1);
  if (!texts) return;
  texts->forEachRow([&](int32_t row) {
    // Rows outside 1..rowCount() - 1 are ignored.
    if (row < 1 || row >= sheet.rowCount()) return;
    const std::string_view text = texts->get(row);
    uint32_t word = 0;
    // Only a whole number storable as a RowId gives an id; any other written text has none.
    if (isWholeNumber(text) && checkStorable(FieldKind::RowId, text, &word) == ValueProblem::None)
      written_.push_back(biased(static_cast<int32_t>(word)) << 32 | static_cast<uint32_t>(row));
  });
  std::sort(written_.begin(), written_.end());
}

IdMatch IdIndex::find(const Sheet& sheet, const std::shared_ptr<const LoadedTable>& loaded, int32_t id) {
  // If prepare was not run ahead, the index is built here with no deadline.
  while (!prepare(sheet, loaded, Deadline::never())) {
  }
  refreshWritten(sheet);
  IdMatch m;
  if (table_) {
    auto it = std::lower_bound(byId_.begin(), byId_.end(), id,
                               [this](int32_t record, int32_t v) { return loadedId(record) < v; });
    for (; it != byId_.end() && loadedId(*it) == id; ++it) {
      if (!sheet.isOriginal(*it, 1)) continue;  // written over since the load
      // Loaded ties come in file order, so the first one counted is the lowest record.
      if (m.count++ == 0) m.record = *it;
    }
  }
  // All keys for the id share this top half, and record 0 in the low half puts the bound before
  // any of them.
  const uint64_t key = biased(id) << 32;
  for (auto it = std::lower_bound(written_.begin(), written_.end(), key);
       it != written_.end() && (*it >> 32) == (key >> 32); ++it) {
    const int32_t row = static_cast<int32_t>(*it & 0xFFFFFFFFu);
    // written_ gives rows in ascending order within an id, but a loaded match may lie lower or
    // higher, so the lower of the two is kept.
    if (m.count++ == 0 || row < m.record) m.record = row;
  }
  return m;
}

size_t IdIndex::memoryBytes() const {
  // Capacities are counted rather than sizes, because capacity is the memory the vectors hold.
  return byId_.capacity() * sizeof(int32_t) +
         (pairs_.capacity() + spare_.capacity() + written_.capacity()) * sizeof(uint64_t);
}

}  // namespace dnt
