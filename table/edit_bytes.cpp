/*
 * Turns an edit into a flat run of varints, length-prefixed strings and one flags byte, and reads
 * it back. Reader advances a position it shares with its caller, so CellChanges::readBytes carries
 * on exactly where readEditBytes stopped. Every read refuses to run past the end. Reading resets
 * its target first and fails on anything outside what the writer produces: out-of-range enums,
 * unknown flag bits, repeated cells or columns, and bytes left over.
 */
#include "table/edit_bytes.h"

#include <algorithm>

#include "platform/varint.h"

namespace dnt {

namespace {

// A string as its length then its bytes; Reader::bytes reads it back.
void putBytes(std::string& out, std::string_view s) {
  putVarint(out, s.size());
  out.append(s);
}

// Reads the bits of a file: every read checks what is left.
struct Reader {
  const char* p;
  size_t size;
  // A reference to the caller's position, so reads through this Reader advance the caller too.
  size_t& pos;

  bool number(uint64_t& n) { return readVarint(p, size, pos, n); }
  bool number32(uint32_t& n) {
    uint64_t v;
    // A value past 32 bits fails instead of wrapping.
    if (!number(v) || v > UINT32_MAX) return false;
    n = static_cast<uint32_t>(v);
    return true;
  }
  bool index(int32_t& n) {
    uint32_t v;
    if (!number32(v) || v > INT32_MAX) return false;
    n = static_cast<int32_t>(v);
    return true;
  }
  // A count of things of at least one byte each.
  bool count(size_t& n) {
    uint64_t v;
    // Each counted thing takes at least one byte, so a count above the bytes left can never be
    // met. Refusing it here keeps a forged count, such as 2^40 in a 100-byte buffer, from reaching
    // a resize.
    if (!number(v) || v > size - pos) return false;
    n = static_cast<size_t>(v);
    return true;
  }
  bool bytes(std::string& s) {
    size_t n;
    if (!count(n)) return false;
    s.assign(p + pos, n);
    pos += n;
    return true;
  }
};

void putIndexes(std::string& out, const std::vector<RecordIndex>& v) {
  putVarint(out, v.size());
  for (const RecordIndex i : v) putVarint(out, static_cast<uint32_t>(i));
}

bool readIndexes(Reader& r, std::vector<RecordIndex>& v) {
  size_t n;
  if (!r.count(n)) return false;
  v.resize(n);
  for (RecordIndex& i : v)
    if (!r.index(i)) return false;
  return true;
}

}  // namespace

void CellChanges::appendBytes(std::string& out) const {
  putVarint(out, columns_.size());
  for (const Column& c : columns_) {
    // Zigzag keeps a small negative column short as a varint; readBytes undoes it with unzigzag.
    putVarint(out, zigzag(static_cast<uint32_t>(c.column)));
    putVarint(out, c.cells);
    out.push_back(c.filled ? 1 : 0);
    putBytes(out, c.fillText);
    putBytes(out, c.keys);
    putBytes(out, c.arena);
  }
}

bool CellChanges::readBytes(const char* p, size_t size, size_t& pos) {
  Reader r{p, size, pos};
  *this = CellChanges();
  size_t columns;
  if (!r.count(columns)) return false;
  columns_.resize(columns);
  for (Column& c : columns_) {
    uint32_t column;
    size_t cells;
    // The pos check guarantees that the filled byte read just below exists.
    if (!r.number32(column) || !r.count(cells) || r.pos >= r.size) return false;
    c.column = static_cast<int32_t>(unzigzag(column));
    const char filled = p[r.pos++];
    if (filled != 0 && filled != 1) return false;
    c.filled = filled == 1;
    if (!r.bytes(c.fillText) || !r.bytes(c.keys) || !r.bytes(c.arena)) return false;
    // Exactly `cells` keys, and (unless one text fills the column) as many
    // whole states: the swap reads them unchecked.
    size_t kp = 0;
    std::vector<uint32_t> keys(cells);
    for (size_t i = 0; i < cells; ++i) {
      uint64_t d;
      if (!readVarint(c.keys.data(), c.keys.size(), kp, d) || d > UINT32_MAX) return false;
      // Keys are zigzag deltas added to a running lastKey; for example, deltas 5, 2, -1 from 0
      // give keys 5, 7, 6.
      c.lastKey += unzigzag(static_cast<uint32_t>(d));
      keys[i] = c.lastKey;
    }
    // Bytes left in keys mean more keys than the column's count.
    if (kp != c.keys.size()) return false;
    // Each cell once: a cell written twice in one edit would not come back
    // when it is undone.
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) return false;
    if (!c.filled) {
      size_t ap = 0;
      for (size_t i = 0; i < cells; ++i) {
        uint64_t n;
        // Each state is a varint n: 0 carries no bytes, otherwise n-1 bytes follow and must fit in
        // what is left. For example, n = 4 needs three more bytes.
        if (!readVarint(c.arena.data(), c.arena.size(), ap, n) || (n > 0 && n - 1 > c.arena.size() - ap))
          return false;
        if (n > 0) ap += n - 1;
      }
      if (ap != c.arena.size()) return false;
    }
    c.cells = cells;
    cells_ += cells;
  }
  // Each column once, as add() keeps them.
  std::vector<int32_t> seen;
  for (const Column& c : columns_) seen.push_back(c.column);
  std::sort(seen.begin(), seen.end());
  return std::adjacent_find(seen.begin(), seen.end()) == seen.end();
}

void appendEditBytes(const Edit& edit, std::string& out) {
  const EditLabel& l = edit.label;
  putVarint(out, static_cast<uint32_t>(l.kind));
  putVarint(out, static_cast<uint64_t>(l.count));
  putVarint(out, static_cast<uint64_t>(l.added));
  putVarint(out, static_cast<uint64_t>(l.deleted));
  // Bit 0 says a highlight colour follows; bit 1 marks withPrevious, which editBytesArePart reads
  // without decoding the rest.
  out.push_back(static_cast<char>((edit.highlight ? 1 : 0) | (edit.withPrevious ? 2 : 0)));
  if (edit.highlight) putVarint(out, *edit.highlight);
  const RecordChange& rc = edit.records;
  putVarint(out, static_cast<uint32_t>(rc.direction));
  putIndexes(out, rc.at);
  putVarint(out, rc.keys.size());
  for (const RecordKey k : rc.keys) putVarint(out, k.value);
  putIndexes(out, rc.newOrigins);
  edit.cells.appendBytes(out);
}

bool editBytesArePart(std::string_view bytes) {
  size_t pos = 0;
  Reader r{bytes.data(), bytes.size(), pos};
  uint64_t n;
  // Kind, count, added and deleted come before the flags byte.
  for (int i = 0; i < 4; ++i)
    if (!r.number(n)) return false;
  // For example, a flags byte of 3 (highlight and withPrevious) gives true, and 1 gives false.
  return pos < bytes.size() && (static_cast<unsigned char>(bytes[pos]) & 2);
}

bool readEditBytes(std::string_view bytes, Edit& out) {
  size_t pos = 0;
  Reader r{bytes.data(), bytes.size(), pos};
  out = Edit();
  uint32_t kind, direction;
  uint64_t count, added, deleted;
  if (!r.number32(kind) || kind > static_cast<uint32_t>(EditKind::Delete)) return false;
  if (!r.number(count) || !r.number(added) || !r.number(deleted) || pos >= bytes.size()) return false;
  out.label = {static_cast<EditKind>(kind), static_cast<int64_t>(count), static_cast<int64_t>(added),
               static_cast<int64_t>(deleted)};
  const unsigned char flags = static_cast<unsigned char>(bytes[pos++]);
  // Only the two known flag bits may be set.
  if (flags > 3) return false;
  out.withPrevious = flags & 2;
  if (flags & 1) {
    uint32_t colour;
    if (!r.number32(colour)) return false;
    out.highlight = colour;
  }
  RecordChange& rc = out.records;
  if (!r.number32(direction) || direction > static_cast<uint32_t>(RecordChange::Direction::Out)) return false;
  rc.direction = static_cast<RecordChange::Direction>(direction);
  size_t keys;
  if (!readIndexes(r, rc.at) || !r.count(keys)) return false;
  rc.keys.resize(keys);
  for (RecordKey& k : rc.keys)
    if (!r.number32(k.value)) return false;
  if (!readIndexes(r, rc.newOrigins)) return false;
  // The cells continue at pos; any byte after them fails the whole read.
  return out.cells.readBytes(bytes.data(), bytes.size(), pos) && pos == bytes.size();
}

}  // namespace dnt
