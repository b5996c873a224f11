/*
 * Compares two documents in one pass. Comparer first pairs records, by _RowID through each side's
 * IdIndex or else by position, then pairs columns by name, then walks A's records in order and
 * compares the cells of each matched record. Side bundles what is read of one table. run fills the
 * pairings in bOfA_, matchedB_ and pairs_ in that order before the cell walk uses them. When both
 * tables have the same columns in the same places, loaded records are first compared as raw bytes.
 * DiffSummary is a sink that keeps A's differing cells as a bitset per column.
 */
#include "exchange/diff.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "sheet/value_check.h"
#include "table/id_index.h"
#include "table/table_cells.h"

namespace dnt {

namespace {

constexpr int32_t kProgressEvery = 4096;

// One table of the comparison.
struct Side {
  // Id uniqueness is worked out once here; matchRecords uses it to choose between matching by id
  // and by position.
  explicit Side(const TableDocument& d) : doc(d), cells(d), F(d.fieldCount()), R(d.recordCount()) {
    uniqueness = ids.uniqueness(doc);
  }
  FieldKind kind(int32_t col) const { return doc.columnKind(col); }
  uint8_t type(int32_t col) const { return doc.typeCode(FieldIndex(col - kFirstFieldColumn)); }
  std::string name(int32_t col) const {
    std::string s;
    doc.getCell(0, col, s);
    return s;
  }

  const TableDocument& doc;
  TableCells cells;
  int32_t F, R;
  IdIndex ids;
  IdUniqueness uniqueness;
};

// A column of A and the column of B holding the same field.
struct ColumnPair {
  int32_t colA, colB;
  FieldKind kindA, kindB;
};

// The single a real cell holds: its loaded bits, or what its text saves as.
uint32_t singleBits(const TableCells::Cell& cell) {
  // Otherwise the text goes through checkStorable, which fills word; word starts at 0.
  if (cell.form == TableCells::Cell::Form::Single) return cell.word;
  uint32_t word = 0;
  checkStorable(FieldKind::Real, cell.text, &word);
  return word;
}

class Comparer {
 public:
  Comparer(const TableDocument& a, const TableDocument& b, DiffSink& sink, Progress* progress)
      : a_(a), b_(b), sink_(sink), progress_(progress) {}

  DiffResult run() {
    // Records are paired first so the matching reaches the sink before anything else; fields are
    // paired before any record is reported.
    matchRecords();
    sink_.matching(result_.matching);
    matchFields();
    for (int32_t r = 1; r <= b_.R; ++r)
      if (!matchedB_[static_cast<size_t>(r)]) {
        sink_.recordAdded(r);
        ++result_.counts.recordsAdded;
      }
    for (int32_t r = 1; r <= a_.R; ++r)
      if (bOfA_[static_cast<size_t>(r)] == 0) {
        sink_.recordRemoved(r);
        ++result_.counts.recordsRemoved;
      }
    for (int32_t r = 1; r <= a_.R; ++r) {
      // Every 4096 records the progress may cancel, and the result then keeps the counts found so
      // far.
      if (r % kProgressEvery == 0 && !stepProgress(progress_, static_cast<uint64_t>(r), static_cast<uint64_t>(a_.R))) {
        result_.cancelled = true;
        return result_;
      }
      const int32_t rb = bOfA_[static_cast<size_t>(r)];
      if (rb == 0) continue;
      if (sameLayout_) {
        // Records laid out alike and shown as loaded in both: equal bytes
        // show equal cells.
        const std::optional<std::string_view> ba = a_.cells.recordBytes(r), bb = b_.cells.recordBytes(rb);
        if (ba && bb) {
          if (*ba != *bb) compareRecordBytes(r, rb, *ba, *bb);
          continue;
        }
      }
      for (const ColumnPair& p : pairs_) compareCell(r, rb, p);
    }
    stepProgress(progress_, static_cast<uint64_t>(a_.R), static_cast<uint64_t>(a_.R));
    return result_;
  }

 private:
  void matchRecords() {
    DiffMatching& m = result_.matching;
    for (const Side* s : {&a_, &b_}) {
      // A is checked before B, and the first side with ids that are not unique wins: when both
      // repeat ids, table is 'A' and the reasons are A's.
      if (m.byPosition || s->uniqueness.unique) continue;
      m.byPosition = true;
      m.table = s == &a_ ? 'A' : 'B';
      m.repeatedId = s->uniqueness.repeated;
      m.unreadableRow = s->uniqueness.unreadable;
    }
    bOfA_.assign(static_cast<size_t>(a_.R) + 1, 0);
    matchedB_.assign(static_cast<size_t>(b_.R) + 1, false);
    int32_t last = 0;
    for (int32_t r = 1; r <= a_.R; ++r) {
      int32_t rb = 0;
      if (m.byPosition)
        rb = r <= b_.R ? r : 0;
      else if (const std::optional<int32_t> id = a_.ids.idOf(a_.doc, r))
        rb = b_.ids.recordOf(b_.doc, *id, last + 1);
      bOfA_[static_cast<size_t>(r)] = rb;
      if (rb) {
        matchedB_[static_cast<size_t>(rb)] = true;
        last = rb;
      }
    }
  }

  void matchFields() {
    std::map<std::string, std::vector<int32_t>> inB;  // name -> B's columns, in order
    for (int32_t c = kFirstFieldColumn; c < columnsFor(b_.F); ++c) inB[b_.name(c)].push_back(c);
    std::map<std::string, size_t> seenInA;
    std::vector<bool> usedB(static_cast<size_t>(columnsFor(b_.F)), false);
    std::vector<FieldChange> removed, retyped;
    // _RowID always pairs with itself and comes first in pairs_.
    pairs_.push_back({kRowIdColumn, kRowIdColumn, FieldKind::RowId, FieldKind::RowId});
    for (int32_t c = kFirstFieldColumn; c < columnsFor(a_.F); ++c) {
      const std::string name = a_.name(c);
      const std::vector<int32_t>& cols = inB[name];
      // seenInA counts A's earlier columns of this name, so the k-th takes B's k-th: with A having
      // HP, HP and B a single HP, A's second HP is removed.
      const size_t k = seenInA[name]++;
      const uint8_t typeA = a_.type(c);
      if (k >= cols.size()) {
        removed.push_back({FieldChange::Kind::Removed, c, 0, typeA, 0});
        continue;
      }
      const int32_t cb = cols[k];
      usedB[static_cast<size_t>(cb)] = true;
      const uint8_t typeB = b_.type(cb);
      if (typeA != typeB) retyped.push_back({FieldChange::Kind::Retyped, c, cb, typeA, typeB});
      pairs_.push_back({c, cb, a_.kind(c), b_.kind(cb)});
    }
    // Added fields are sent at once, while removed and retyped ones were buffered, so the sink
    // gets added, then removed, then retyped.
    for (int32_t c = kFirstFieldColumn; c < columnsFor(b_.F); ++c)
      if (!usedB[static_cast<size_t>(c)]) {
        sink_.field({FieldChange::Kind::Added, 0, c, 0, b_.type(c)});
        ++result_.counts.fieldsAdded;
      }
    for (const FieldChange& f : removed) sink_.field(f);
    for (const FieldChange& f : retyped) sink_.field(f);
    result_.counts.fieldsRemoved = static_cast<int64_t>(removed.size());
    result_.counts.fieldsRetyped = static_cast<int64_t>(retyped.size());

    // pairs_ has F + 1 entries only when every field of A found a partner; together with equal
    // type codes and each pair sitting at the same column, both tables share one record layout.
    sameLayout_ = a_.F == b_.F && a_.doc.typeCodes() == b_.doc.typeCodes() &&
                  pairs_.size() == static_cast<size_t>(a_.F) + 1;
    for (size_t i = 0; sameLayout_ && i < pairs_.size(); ++i) sameLayout_ = pairs_[i].colA == pairs_[i].colB;
  }

  // Two records laid out alike, both as loaded, whose bytes differ: the
  // cells wholly inside the bytes both share at the start are passed over,
  // and so is the rest of the record once its bytes are equal again (a
  // run changes one cell of a record; making every cell's text would be
  // most of the comparison's time).
  void compareRecordBytes(int32_t ra, int32_t rb, std::string_view a, std::string_view b) {
    const size_t head = sharedHead(a, b);
    size_t oa = 0, ob = 0;
    for (const ColumnPair& p : pairs_) {
      const uint8_t type = p.colA == kRowIdColumn ? 3 : a_.type(p.colA);
      size_t wa = static_cast<size_t>(LoadedTable::fixedWidth(type)), wb = wa;
      // A type 1 cell's width is its fixed part plus the little-endian 16-bit count at its start;
      // the bounds check keeps that read inside the record.
      if (type == 1 && oa + 2 <= a.size() && ob + 2 <= b.size()) {
        wa += le16(a.data() + oa);
        wb += le16(b.data() + ob);
      }
      // A cell ending inside the shared head is equal on both sides. With a head of 10 and widths
      // 4, 4 and 4, the first two cells are skipped and the third is compared.
      if (oa + wa <= head && ob + wb <= head) {
        oa += wa;
        ob += wb;
        continue;
      }
      compareCell(ra, rb, p);
      oa += wa;
      ob += wb;
      // Once the remaining bytes match from both offsets, no later cell can differ, so the walk
      // stops.
      if (oa <= a.size() && ob <= b.size() && a.substr(oa) == b.substr(ob)) return;
    }
  }

  // How many bytes a and b share at their start.
  static size_t sharedHead(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    // Compares eight bytes at a time, with memcpy avoiding unaligned reads; the byte loop then
    // finds the exact byte. A first difference at 13 stops the word loop at 8 and the byte loop at
    // 13.
    for (; i + 8 <= n; i += 8) {
      uint64_t x, y;
      std::memcpy(&x, a.data() + i, 8);
      std::memcpy(&y, b.data() + i, 8);
      if (x != y) break;
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
  }
  static size_t le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return size_t{u[0]} | size_t{u[1]} << 8;
  }

  void compareCell(int32_t ra, int32_t rb, const ColumnPair& p) {
    if (p.kindA == FieldKind::None && p.kindB == FieldKind::None) return;
    const TableCells::Cell ca = a_.cells.cell(ra, p.colA, scratchA_);
    const TableCells::Cell cb = b_.cells.cell(rb, p.colB, scratchB_);
    using Form = TableCells::Cell::Form;
    // Loaded numbers of one kind: the same bits show the same text.
    if (p.kindA == p.kindB && ca.form != Form::Text && ca.form == cb.form && ca.word == cb.word) return;
    // Each side renders into its own buffer; with one shared buffer, the second call would
    // overwrite the first view.
    const std::string_view textA = shown(ca, textA_), textB = shown(cb, textB_);
    CellDifference d{ra, p.colA, rb, p.colB};
    if (textA == textB) {
      // Equal texts still count for a Real pair whose bits differ; such a cell is tallied in both
      // cells and bitsOnlyCells.
      if (p.kindA != FieldKind::Real || p.kindB != FieldKind::Real) return;
      d.bitsA = singleBits(ca);
      d.bitsB = singleBits(cb);
      if (d.bitsA == d.bitsB) return;
      d.bitsOnly = true;
      ++result_.counts.bitsOnlyCells;
    }
    ++result_.counts.cells;
    sink_.cell(d);
  }

  static std::string_view shown(const TableCells::Cell& cell, std::string& out) {
    if (cell.form == TableCells::Cell::Form::Text) return cell.text;
    out.clear();
    TableCells::appendText(cell, out);
    return out;
  }

  Side a_, b_;
  DiffSink& sink_;
  Progress* progress_;
  DiffResult result_;
  std::vector<int32_t> bOfA_;   // by record of A: B's record, 0 when none
  std::vector<bool> matchedB_;  // by record of B
  std::vector<ColumnPair> pairs_;
  bool sameLayout_ = false;
  std::string scratchA_, scratchB_, textA_, textB_;
};

}  // namespace

DiffResult compareTables(const TableDocument& a, const TableDocument& b, DiffSink& sink, Progress* progress) {
  return Comparer(a, b, sink, progress).run();
}

bool DiffSummary::differs(int32_t rowA, int32_t columnA) const {
  if (columnA < 0 || static_cast<size_t>(columnA) >= bits_.size() || rowA < 0) return false;
  const std::vector<uint64_t>& col = bits_[static_cast<size_t>(columnA)];
  // Row r is bit r & 63 of word r >> 6: row 70 is bit 6 of word 1.
  const size_t w = static_cast<size_t>(rowA) >> 6;
  return w < col.size() && (col[w] >> (rowA & 63) & 1);
}

std::vector<uint64_t> DiffSummary::differingRows() const {
  std::vector<uint64_t> rows;
  for (const std::vector<uint64_t>& col : bits_) {
    // Columns can differ in length, so the result is as long as the longest and the words are ORed
    // together.
    if (col.size() > rows.size()) rows.resize(col.size(), 0);
    for (size_t w = 0; w < col.size(); ++w) rows[w] |= col[w];
  }
  return rows;
}

void DiffSummary::cell(const CellDifference& d) {
  if (static_cast<size_t>(d.columnA) >= bits_.size()) bits_.resize(static_cast<size_t>(d.columnA) + 1);
  std::vector<uint64_t>& col = bits_[static_cast<size_t>(d.columnA)];
  const size_t w = static_cast<size_t>(d.rowA) >> 6;
  // Growing by half the current size beyond what is needed keeps resizes rare: with 4 words and
  // row 300 (word 4), the column grows to 7 words.
  if (w >= col.size()) col.resize(w + 1 + col.size() / 2, 0);
  col[w] |= uint64_t{1} << (d.rowA & 63);
  ++differingCells;
}

}  // namespace dnt
