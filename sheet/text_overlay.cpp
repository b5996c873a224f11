/*
 * Stores a column's written texts in a byte arena of length-prefixed entries, addressed by
 * references that are offset plus one so that 0 means no text. References sit per row in either a
 * sorted sparse list, which may carry holes, or a dense array; setRef chooses and switches the
 * form, with goDense and dropHoles doing the conversions. Writes and erases only shift bytes from
 * live_ to garbage_ through release, and maybeCompact, called after each change, rewrites the
 * arena once garbage dominates, updating every reference.
 */
#include "sheet/text_overlay.h"

#include <algorithm>
#include <limits>

#include "platform/varint.h"

namespace dnt {

namespace {

// Used twice: the fewest live entries before the list may turn dense, and the fewest holes before
// they are swept out.
constexpr size_t kMinSparseForDense = 64;
// Garbage below 64 KiB is never compacted, however it compares with the live bytes.
constexpr size_t kCompactFloor = 1 << 16;

// Reads the entry at offset; returns the text.
std::string_view entryAt(const std::vector<char>& arena, size_t offset) {
  const size_t n = static_cast<size_t>(getVarint(arena.data(), offset));
  return std::string_view(arena.data() + offset, n);
}

// The bytes one entry takes, length prefix plus text: the amount release moves from live to
// garbage.
size_t entrySize(const std::vector<char>& arena, size_t offset) {
  std::string_view t = entryAt(arena, offset);
  return varintSize(t.size()) + t.size();
}

}  // namespace

uint32_t TextOverlay::refOf(int32_t row) const {
  if (row < 0) return kNone;
  // Negative rows and dense rows past the array have no text.
  if (isDense_) return static_cast<size_t>(row) < dense_.size() ? dense_[row] : kNone;
  auto it = std::lower_bound(sparse_.begin(), sparse_.end(), row,
                             [](const Sparse& s, int32_t r) { return s.row < r; });
  return (it != sparse_.end() && it->row == row) ? it->ref : kNone;
}

bool TextOverlay::has(int32_t row) const { return refOf(row) != kNone; }

std::string_view TextOverlay::get(int32_t row) const {
  uint32_t ref = refOf(row);
  if (ref == kNone) return {};
  return entryAt(arena_, ref - 1);
}

void TextOverlay::goDense(int32_t minRows) {
  int32_t maxRow = sparse_.empty() ? -1 : sparse_.back().row;
  // Sized to cover the highest written row and, when given, the whole column; holes copy over as
  // kNone and so vanish.
  dense_.assign(static_cast<size_t>(std::max(maxRow + 1, minRows)), kNone);
  for (const Sparse& s : sparse_) dense_[s.row] = s.ref;
  sparse_.clear();
  sparse_.shrink_to_fit();
  holes_ = 0;
  isDense_ = true;
}

void TextOverlay::setRef(int32_t row, uint32_t ref, int32_t rows) {
  if (isDense_) {
    if (static_cast<size_t>(row) >= dense_.size()) {
      if (ref == kNone) return;
      // Grow geometrically: a column written row by row must not reallocate
      // on every row.
      size_t want = std::max(static_cast<size_t>(row) + 1, dense_.size() + dense_.size() / 2);
      dense_.resize(want, kNone);
    }
    dense_[row] = ref;
    return;
  }
  auto it = std::lower_bound(sparse_.begin(), sparse_.end(), row,
                             [](const Sparse& s, int32_t r) { return s.row < r; });
  if (it != sparse_.end() && it->row == row) {
    // Holes are counted both ways, so a text written into a hole reuses its entry without shifting
    // the list.
    if (it->ref != kNone && ref == kNone) ++holes_;
    if (it->ref == kNone && ref != kNone) --holes_;
    it->ref = ref;
    if (holes_ >= kMinSparseForDense && holes_ * 2 >= sparse_.size()) dropHoles();
    return;
  }
  if (ref == kNone) return;
  sparse_.insert(it, Sparse{row, ref});
  // Switch to one reference per row once the list costs more than a
  // quarter of the dense form.
  const size_t used = sparse_.size() - holes_;
  // With 8-byte entries, 64 texts whose highest row is 511 give 64 x 8 x 4 = 2048 >= 512 x 4, so
  // the column turns dense; rows spread wider stay sparse.
  if (used >= kMinSparseForDense &&
      used * sizeof(Sparse) * 4 >= (static_cast<size_t>(sparse_.back().row) + 1) * sizeof(uint32_t))
    goDense(rows);
}

void TextOverlay::dropHoles() {
  sparse_.erase(std::remove_if(sparse_.begin(), sparse_.end(), [](const Sparse& s) { return s.ref == kNone; }),
                sparse_.end());
  holes_ = 0;
}

void TextOverlay::release(uint32_t ref) {
  // Only bookkeeping: the bytes stay in the arena until maybeCompact copies the live entries out.
  size_t s = entrySize(arena_, ref - 1);
  live_ -= s;
  garbage_ += s;
  --count_;
}

bool TextOverlay::set(int32_t row, std::string_view text, int32_t rows) {
  if (row < 0) return false;
  size_t need = varintSize(text.size()) + text.size();
  uint32_t old = refOf(row);
  // A reference must fit in 32 bits with room for the +1; near that limit the old text is released
  // first so compaction can reclaim it, and on failure the cell is left with no text.
  if (arena_.size() + need >= std::numeric_limits<uint32_t>::max() - 1) {
    if (old != kNone) {
      release(old);
      setRef(row, kNone, rows);
    }
    maybeCompact();
    if (arena_.size() + need >= std::numeric_limits<uint32_t>::max() - 1) {
      // Could not store: the cell keeps no text rather than a wrong one.
      return false;
    }
    old = kNone;
  }
  // Releasing before appending lets the compaction at the end count the old entry as garbage.
  if (old != kNone) release(old);
  // Saturates at 0, so a bulk write that stores more than it announced stops reserving for it.
  expected_ -= std::min(expected_, need);
  uint32_t ref = static_cast<uint32_t>(arena_.size()) + 1;
  if (arena_.size() + need > arena_.capacity()) {
    // Grow by an eighth rather than doubling: a rewritten column of a
    // million cells should not carry megabytes of spare capacity.
    size_t cap = arena_.capacity();
    // Example: a 64 KiB arena taking a 10-byte text grows by 8 KiB; a tiny arena grows by at least
    // 256 bytes.
    arena_.reserve(cap + std::max({need, cap / 8, size_t(256)}));
  }
  putVarint(arena_, text.size());
  arena_.insert(arena_.end(), text.begin(), text.end());
  live_ += need;
  ++count_;
  setRef(row, ref, rows);
  // Compaction may move entries, so any reference or view from get taken before set is stale
  // afterwards.
  maybeCompact();
  return true;
}

size_t TextOverlay::storedBytes(std::string_view text) { return varintSize(text.size()) + text.size(); }

void TextOverlay::expect(size_t bytes) {
  expected_ = bytes;
  // A reservation that would reach the 32-bit limit is skipped; the write then grows the arena as
  // usual.
  if (arena_.size() + bytes > arena_.capacity() && arena_.size() + bytes < std::numeric_limits<uint32_t>::max())
    arena_.reserve(arena_.size() + bytes);
}

void TextOverlay::erase(int32_t row) {
  uint32_t ref = refOf(row);
  if (ref == kNone) return;
  release(ref);
  // Clearing a reference never grows or densifies the form, so rows 0 is enough.
  setRef(row, kNone, 0);
  maybeCompact();
}

void TextOverlay::eraseFrom(int32_t first) {
  if (first < 0) first = 0;
  if (isDense_) {
    for (size_t r = first; r < dense_.size(); ++r)
      if (dense_[r] != kNone) release(dense_[r]);
    // Dense storage shrinks to first; the sparse branch removes the tail, subtracting its holes
    // from the count.
    if (static_cast<size_t>(first) < dense_.size()) dense_.resize(first);
  } else {
    auto it = std::lower_bound(sparse_.begin(), sparse_.end(), first,
                               [](const Sparse& s, int32_t r) { return s.row < r; });
    for (auto j = it; j != sparse_.end(); ++j)
      if (j->ref == kNone) --holes_; else release(j->ref);
    sparse_.erase(it, sparse_.end());
  }
  maybeCompact();
}

void TextOverlay::eraseBelow(int32_t end) {
  if (end <= 0) return;
  // Dense storage keeps its length and only clears references; the sparse branch drops the head,
  // holes included.
  if (isDense_) {
    size_t e = std::min(static_cast<size_t>(end), dense_.size());
    for (size_t r = 0; r < e; ++r)
      if (dense_[r] != kNone) {
        release(dense_[r]);
        dense_[r] = kNone;
      }
  } else {
    auto it = std::lower_bound(sparse_.begin(), sparse_.end(), end,
                               [](const Sparse& s, int32_t r) { return s.row < r; });
    for (auto j = sparse_.begin(); j != it; ++j)
      if (j->ref == kNone) --holes_; else release(j->ref);
    sparse_.erase(sparse_.begin(), it);
  }
  maybeCompact();
}

void TextOverlay::clear() { *this = TextOverlay(); }

void TextOverlay::maybeCompact() {
  if (count_ == 0) {
    // With no text left everything resets, a dense form going back to sparse.
    if (!arena_.empty() || isDense_) clear();
    return;
  }
  // Example: live 10 KiB with garbage 70 KiB compacts; garbage 70 KiB with live 80 KiB does not.
  if (garbage_ < kCompactFloor || garbage_ <= live_) return;
  std::vector<char> fresh;
  // Room for what a bulk write still brings, else an eighth to grow into.
  fresh.reserve(live_ + std::max(live_ / 8, expected_));
  auto move = [&](uint32_t& ref) {
    if (ref == kNone) return;
    std::string_view t = entryAt(arena_, ref - 1);
    ref = static_cast<uint32_t>(fresh.size()) + 1;
    putVarint(fresh, t.size());
    fresh.insert(fresh.end(), t.begin(), t.end());
  };
  // Entries are rewritten in row order; move skips holes and empty dense slots.
  if (isDense_)
    for (uint32_t& ref : dense_) move(ref);
  else
    for (Sparse& s : sparse_) move(s.ref);
  arena_.swap(fresh);
  garbage_ = 0;
}

size_t TextOverlay::memoryBytes() const {
  return arena_.capacity() + dense_.capacity() * sizeof(uint32_t) +
         sparse_.capacity() * sizeof(Sparse);
}

}  // namespace dnt
