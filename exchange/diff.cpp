#include "exchange/diff.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "exchange/cell_values.h"
#include "exchange/row_ids.h"
#include "sheet/value_check.h"
#include "tablefile/loaded_table.h"

namespace dnt {

namespace {

constexpr int32_t kProgressEvery = 4096;

// One table of the comparison.
struct Side {
  Side(TableRef ref)
      : sheet(ref.sheet), state(ref.state), t(loadedBase(ref.state, ref.sheet)), F(ref.state.fieldCount),
        R(ref.state.rowCount), ids(ref.state, ref.sheet), values(ref.state, ref.sheet) {
    columnOriginal.resize(static_cast<size_t>(F) + 2);
    allOriginal = t != nullptr;
    for (int32_t c = 1; c <= F + 1; ++c) {
      columnOriginal[c] = t && sheet.columnOriginal(c);
      allOriginal = allOriginal && columnOriginal[c];
    }
  }
  FieldKind kind(int32_t col) const { return fieldKindOfColumn(state.columnTypes, col); }
  bool original(int32_t r, int32_t c) const { return t && (columnOriginal[c] || sheet.isOriginal(r, c)); }
  std::string name(int32_t col) const {
    std::string s;
    sheet.getCell(0, col, s);
    return s;
  }
  // The single a real cell holds: its loaded bits, or what its text saves as.
  uint32_t singleBits(int32_t r, int32_t c, const std::string& text) const { return values.word(r, c, &text).value_or(0); }

  const Sheet& sheet;
  const TableState& state;
  const LoadedTable* t;
  int32_t F, R;
  RowIds ids;
  CellValues values;
  std::vector<bool> columnOriginal;  // by sheet column
  bool allOriginal = false;
};

// A column of A and the column of B holding the same field.
struct ColumnPair {
  int32_t colA, colB;
  FieldKind kindA, kindB;
};

// Whether the values at oa in A's file and ob in B's have the same bytes;
// equal bytes show equal texts.
bool sameBytes(const LoadedTable& ta, uint64_t oa, const LoadedTable& tb, uint64_t ob, FieldKind kind) {
  if (kind != FieldKind::Text) return ta.u32At(oa) == tb.u32At(ob);
  const uint16_t la = ta.u16At(oa), lb = tb.u16At(ob);
  return la == lb && ta.presentBytes(oa + 2, la) == tb.presentBytes(ob + 2, lb);
}

class Comparer {
 public:
  Comparer(TableRef a, TableRef b, DiffSink& sink, Progress* progress)
      : a_(a), b_(b), sink_(sink), progress_(progress) {}

  DiffResult run() {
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
      if (r % kProgressEvery == 0 && !stepProgress(progress_, static_cast<uint64_t>(r), static_cast<uint64_t>(a_.R))) {
        result_.cancelled = true;
        return result_;
      }
      const int32_t rb = bOfA_[static_cast<size_t>(r)];
      if (rb == 0) continue;
      if (sameLayout_)
        walkRecord(r, rb);
      else
        for (const ColumnPair& p : pairs_) compareCell(r, rb, p, -1, -1);
    }
    stepProgress(progress_, static_cast<uint64_t>(a_.R), static_cast<uint64_t>(a_.R));
    return result_;
  }

 private:
  void matchRecords() {
    DiffMatching& m = result_.matching;
    for (const Side* s : {&a_, &b_}) {
      if (m.byPosition || s->ids.unique()) continue;
      m.byPosition = true;
      m.table = s == &a_ ? 'A' : 'B';
      m.repeatedId = s->ids.repeated();
      m.unreadableRow = s->ids.unreadableRow();
    }
    bOfA_.assign(static_cast<size_t>(a_.R) + 1, 0);
    matchedB_.assign(static_cast<size_t>(b_.R) + 1, false);
    int32_t last = 0;
    for (int32_t r = 1; r <= a_.R; ++r) {
      const int32_t rb = m.byPosition ? (r <= b_.R ? r : 0) : b_.ids.find(a_.ids.idOf(r), last + 1);
      bOfA_[static_cast<size_t>(r)] = rb;
      if (rb) {
        matchedB_[static_cast<size_t>(rb)] = true;
        last = rb;
      }
    }
  }

  void matchFields() {
    std::map<std::string, std::vector<int32_t>> inB;  // name -> B's columns, in order
    for (int32_t c = 2; c <= b_.F + 1; ++c) inB[b_.name(c)].push_back(c);
    std::map<std::string, size_t> seenInA;
    std::vector<bool> usedB(static_cast<size_t>(b_.F) + 2, false);
    std::vector<FieldChange> removed, retyped;
    pairs_.push_back({1, 1, FieldKind::RowId, FieldKind::RowId});
    for (int32_t c = 2; c <= a_.F + 1; ++c) {
      const std::string name = a_.name(c);
      const std::vector<int32_t>& cols = inB[name];
      const size_t k = seenInA[name]++;
      const uint8_t typeA = a_.state.columnTypes[static_cast<size_t>(c) - 2];
      if (k >= cols.size()) {
        removed.push_back({FieldChange::Kind::Removed, c, 0, typeA, 0});
        continue;
      }
      const int32_t cb = cols[k];
      usedB[static_cast<size_t>(cb)] = true;
      const uint8_t typeB = b_.state.columnTypes[static_cast<size_t>(cb) - 2];
      if (typeA != typeB) retyped.push_back({FieldChange::Kind::Retyped, c, cb, typeA, typeB});
      pairs_.push_back({c, cb, a_.kind(c), b_.kind(cb)});
    }
    for (int32_t c = 2; c <= b_.F + 1; ++c)
      if (!usedB[static_cast<size_t>(c)]) {
        sink_.field({FieldChange::Kind::Added, 0, c, 0, b_.state.columnTypes[static_cast<size_t>(c) - 2]});
        ++result_.counts.fieldsAdded;
      }
    for (const FieldChange& f : removed) sink_.field(f);
    for (const FieldChange& f : retyped) sink_.field(f);
    result_.counts.fieldsRemoved = static_cast<int64_t>(removed.size());
    result_.counts.fieldsRetyped = static_cast<int64_t>(retyped.size());

    // Records laid out alike in both files can be walked side by side.
    sameLayout_ = a_.t && b_.t && a_.F == b_.F && a_.state.columnTypes == b_.state.columnTypes &&
                  pairs_.size() == static_cast<size_t>(a_.F) + 1;
    for (size_t i = 0; sameLayout_ && i < pairs_.size(); ++i) sameLayout_ = pairs_[i].colA == pairs_[i].colB;
  }

  // Both records field by field, their offsets advancing together. Records
  // read straight from both files are compared as bytes first: an equal
  // record is passed over whole, and in one that differs the cells wholly
  // inside the bytes both share at the start are passed over, and so is the
  // rest of the record once its bytes are equal again.
  void walkRecord(int32_t ra, int32_t rb) {
    const LoadedTable& ta = *a_.t;
    const LoadedTable& tb = *b_.t;
    uint64_t oa = ta.recordOffset(ra), ob = tb.recordOffset(rb);
    uint64_t ea = 0, eb = 0, head = 0;
    bool raw = a_.allOriginal && b_.allOriginal;
    if (raw) {
      ea = ta.fieldOffset(ra, a_.F);
      eb = tb.fieldOffset(rb, b_.F);
      raw = ea <= ta.fileSize() && eb <= tb.fileSize();
    }
    // Whether the bytes from oa and ob to the records' ends are the same.
    auto restSame = [&] {
      return ea - oa == eb - ob && ta.presentBytes(oa, ea - oa) == tb.presentBytes(ob, eb - ob);
    };
    if (raw) {
      if (restSame()) return;
      head = sharedHead(ta.presentBytes(oa, ea - oa), tb.presentBytes(ob, eb - ob));
    }
    const uint64_t startA = oa, startB = ob;
    for (int32_t i = -1; i < a_.F; ++i) {  // -1: _RowID
      const ColumnPair& p = pairs_[static_cast<size_t>(i) + 1];
      const uint8_t type = i < 0 ? 3 : a_.state.columnTypes[static_cast<size_t>(i)];
      uint64_t wa = LoadedTable::fixedWidth(type), wb = wa;
      if (type == 1) {
        wa += ta.u16At(oa);
        wb += tb.u16At(ob);
      }
      const bool shared = raw && oa + wa - startA <= head && ob + wb - startB <= head;
      if (!shared) compareCell(ra, rb, p, static_cast<int64_t>(oa), static_cast<int64_t>(ob));
      oa += wa;
      ob += wb;
      if (!shared && raw && restSame()) return;
    }
  }

  // How many bytes a and b share at their start.
  static uint64_t sharedHead(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t x, y;
      std::memcpy(&x, a.data() + i, 8);
      std::memcpy(&y, b.data() + i, 8);
      if (x != y) break;
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
  }

  // oa, ob: the values' offsets in the files when known, else -1.
  void compareCell(int32_t ra, int32_t rb, const ColumnPair& p, int64_t oa, int64_t ob) {
    if (p.kindA == FieldKind::None && p.kindB == FieldKind::None) return;
    if (p.kindA == p.kindB && a_.original(ra, p.colA) && b_.original(rb, p.colB)) {
      auto offset = [](const Side& s, int32_t r, int32_t c, int64_t known) {
        return known >= 0 ? static_cast<uint64_t>(known) : c == 1 ? s.t->recordOffset(r) : s.t->fieldOffset(r, c - 2);
      };
      if (sameBytes(*a_.t, offset(a_, ra, p.colA, oa), *b_.t, offset(b_, rb, p.colB, ob), p.kindA)) return;
    }
    a_.sheet.getCell(ra, p.colA, textA_);
    b_.sheet.getCell(rb, p.colB, textB_);
    CellDifference d{ra, p.colA, rb, p.colB};
    if (textA_ == textB_) {
      if (p.kindA != FieldKind::Real || p.kindB != FieldKind::Real) return;
      d.bitsA = a_.singleBits(ra, p.colA, textA_);
      d.bitsB = b_.singleBits(rb, p.colB, textB_);
      if (d.bitsA == d.bitsB) return;
      d.bitsOnly = true;
      ++result_.counts.bitsOnlyCells;
    }
    ++result_.counts.cells;
    sink_.cell(d);
  }

  Side a_, b_;
  DiffSink& sink_;
  Progress* progress_;
  DiffResult result_;
  std::vector<int32_t> bOfA_;   // by record of A: B's record, 0 when none
  std::vector<bool> matchedB_;  // by record of B
  std::vector<ColumnPair> pairs_;
  bool sameLayout_ = false;
  std::string textA_, textB_;
};

}  // namespace

DiffResult compareTables(TableRef a, TableRef b, DiffSink& sink, Progress* progress) {
  return Comparer(a, b, sink, progress).run();
}

bool DiffSummary::differs(int32_t rowA, int32_t columnA) const {
  if (columnA < 0 || static_cast<size_t>(columnA) >= bits_.size() || rowA < 0) return false;
  const std::vector<uint64_t>& col = bits_[static_cast<size_t>(columnA)];
  const size_t w = static_cast<size_t>(rowA) >> 6;
  return w < col.size() && (col[w] >> (rowA & 63) & 1);
}

void DiffSummary::cell(const CellDifference& d) {
  if (static_cast<size_t>(d.columnA) >= bits_.size()) bits_.resize(static_cast<size_t>(d.columnA) + 1);
  std::vector<uint64_t>& col = bits_[static_cast<size_t>(d.columnA)];
  const size_t w = static_cast<size_t>(d.rowA) >> 6;
  if (w >= col.size()) col.resize(w + 1 + col.size() / 2, 0);
  col[w] |= uint64_t{1} << (d.rowA & 63);
  ++differingCells;
}

}  // namespace dnt
