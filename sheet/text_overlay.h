// TextOverlay: the texts written into one sheet column, by row.
//
// Few written rows are kept as a sorted list; past a density threshold the
// column switches to one 32-bit reference per row. A text erased from the
// list leaves its entry behind as a hole (reference none) until holes make
// up half the list: erasing many rows, as an undo does, must not shift the
// list's tail once per row. Texts live in an
// append-only arena that is compacted once garbage outweighs live bytes, so a
// column rewritten many times stays within about twice its live size.
// A bulk write says beforehand what it will store (expect): the arena then
// grows once to hold it, rather than by an eighth again and again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dnt {

class TextOverlay {
 public:
  bool has(int32_t row) const;
  // The text written at row; empty when none. Valid until the next change.
  std::string_view get(int32_t row) const;
  // Returns false only when the text cannot be stored (over 4 GiB of arena).
  // rows, when known, is the column's length: a column that turns dense gets
  // exactly one reference per row.
  bool set(int32_t row, std::string_view text, int32_t rows = 0);
  // About to store texts taking bytes in all (storedBytes of each): room
  // for them is made at once, and kept through a compaction while they
  // arrive. expect(0) once the write is over (a guess that was too long).
  // Changes no text; a wrong guess costs only time.
  void expect(size_t bytes);
  // What one text takes in the arena.
  static size_t storedBytes(std::string_view text);
  void erase(int32_t row);
  // Drops every text at rows >= first (the column lost those rows).
  void eraseFrom(int32_t first);
  // Drops every text at rows < end.
  void eraseBelow(int32_t end);
  void clear();
  bool empty() const { return count_ == 0; }
  size_t count() const { return count_; }
  // Rows that hold a text, in increasing order (for the saver and tests).
  template <typename F> void forEachRow(F&& f) const;
  size_t memoryBytes() const;

 private:
  static constexpr uint32_t kNone = 0;  // refs store arena offset + 1
  struct Sparse { int32_t row; uint32_t ref; };
  uint32_t refOf(int32_t row) const;
  void setRef(int32_t row, uint32_t ref, int32_t rows);
  void release(uint32_t ref);
  void maybeCompact();
  void goDense(int32_t minRows);
  void dropHoles();

  std::vector<Sparse> sparse_;   // used while dense_ is empty; may hold holes
  size_t holes_ = 0;             // entries of sparse_ whose ref is kNone
  std::vector<uint32_t> dense_;  // one ref per row once dense
  bool isDense_ = false;
  std::vector<char> arena_;      // entries: varint length, then bytes
  size_t live_ = 0, garbage_ = 0, count_ = 0;
  size_t expected_ = 0;          // bytes a bulk write said it still brings
};

template <typename F> void TextOverlay::forEachRow(F&& f) const {
  if (isDense_) {
    for (size_t r = 0; r < dense_.size(); ++r)
      if (dense_[r] != kNone) f(static_cast<int32_t>(r));
  } else {
    for (const Sparse& s : sparse_)
      if (s.ref != kNone) f(s.row);
  }
}

}  // namespace dnt
