#include "table/save.h"

#include <algorithm>
#include <bit>
#include <new>
#include <vector>

#include "platform/atomic_file.h"
#include "sheet/value_check.h"
#include "table/table_cells.h"

namespace dnt {

namespace {

constexpr char kEndMarker[6] = {0x05, 'T', 'H', 'E', 'N', 'D'};

// The 4 bytes of a number that checkStorable accepted.
uint32_t numberWord(FieldKind kind, std::string_view text) {
  uint32_t word = 0;
  checkStorable(kind, text, &word);
  return word;
}

// A column with written cells that the save encodes from their texts.
struct WrittenColumn {
  int32_t col;
  FieldKind kind;
  const TextOverlay* texts;
  // In a table whose records are still in their loaded order: each written
  // number's 4 bytes, in record order, as the check made them, so no text is
  // read twice.
  std::vector<uint32_t> values;
};

// Bit k: the record with key k has a written cell that the save encodes.
class KeySet {
 public:
  void reset(uint32_t keys) { bits_.assign((static_cast<size_t>(keys) >> 6) + 1, 0); }
  void add(uint32_t k) { bits_[k >> 6] |= uint64_t{1} << (k & 63); }
  bool has(uint32_t k) const { return (bits_[k >> 6] >> (k & 63)) & 1; }
  // The first key at or after from in the set; past `last` when none.
  uint32_t next(uint32_t from, uint32_t last) const {
    uint64_t k = from;
    while (k <= last) {
      const size_t w = static_cast<size_t>(k >> 6);
      const uint64_t bits = bits_[w] >> (k & 63);
      if (bits) return static_cast<uint32_t>(k + std::countr_zero(bits));
      k = static_cast<uint64_t>(w + 1) << 6;
    }
    return last + 1;
  }

 private:
  std::vector<uint64_t> bits_;
};

// What a save does, decided before anything is written.
struct Plan {
  bool namesWritten = false;
  std::vector<WrittenColumn> columns;  // in column order
  KeySet writtenKeys;
};

// Fills the plan and checks every written cell that will be encoded; the
// first bad one in reading order, and how many, go to refusal.
void makePlan(const TableDocument& doc, Plan& plan, SaveResult& refusal) {
  auto bad = [&](int32_t row, int32_t col, std::string_view text, ValueProblem p, bool name) {
    if (refusal.badCells++ > 0 && (row > refusal.badRow || (row == refusal.badRow && col > refusal.badColumn))) return;
    refusal.badRow = row;
    refusal.badColumn = col;
    refusal.badText.assign(text);
    refusal.problem = p;
    refusal.nameTooLong = name;
  };
  if (!doc.hasTable()) return;
  const Sheet& cells = doc.cells();
  const bool inLoadedOrder = doc.order().isIdentity();
  plan.writtenKeys.reset(doc.nextKey().value);
  for (int32_t c = kRowIdColumn; c < doc.columnCount(); ++c) {
    const TextOverlay* texts = cells.writtenTexts(c);
    if (!texts || texts->empty()) continue;
    WrittenColumn wc{c, doc.columnKind(c), texts, {}};
    bool any = false;
    texts->forEachRow([&](int32_t key) {
      const std::string_view text = texts->get(key);
      if (key == 0) {
        if (c == kRowIdColumn) return;  // the "_RowID" heading is not part of the file
        plan.namesWritten = true;
        if (text.size() > kMaxNameBytes) bad(0, c, text, ValueProblem::None, true);
        return;
      }
      const RecordIndex row = doc.indexOf(RecordKey{static_cast<uint32_t>(key)});
      if (row == 0 || wc.kind == FieldKind::None) return;  // not in the table, or never saved
      uint32_t word = 0;
      const ValueProblem p = checkStorable(wc.kind, text, &word);
      if (p != ValueProblem::None) return bad(row, c, text, p, false);
      if (inLoadedOrder && wc.kind != FieldKind::Text) wc.values.push_back(word);
      plan.writtenKeys.add(static_cast<uint32_t>(key));
      any = true;
    });
    if (any) plan.columns.push_back(std::move(wc));
  }
}

// The file being written, counting what goes out for a progress that
// another thread reads: at most every kProgressBytes, so the count costs
// nothing beside the writing.
class CountingFile {
 public:
  static constexpr size_t kProgressBytes = size_t(4) << 20;
  CountingFile(AtomicFile& file, SaveProgress* progress) : f_(file), progress_(progress) {}
  void write(const void* data, size_t n) {
    // Big copies go in pieces, so that the progress moves through them.
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
      const size_t piece = std::min(n, kProgressBytes);
      f_.write(p, piece);
      counted(piece);
      p += piece;
      n -= piece;
    }
  }
  void write(std::string_view s) { write(s.data(), s.size()); }
  void writeZeros(size_t n) {
    f_.writeZeros(n);
    counted(n);
  }

 private:
  void counted(size_t n) {
    written_ += n;
    if (progress_ && written_ - told_ >= kProgressBytes) {
      told_ = written_;
      progress_->done.store(written_, std::memory_order_relaxed);
    }
  }
  AtomicFile& f_;
  SaveProgress* progress_;
  uint64_t written_ = 0, told_ = 0;
};

class Encoder {
 public:
  Encoder(AtomicFile& file, const TableDocument& doc, const Plan& plan, SaveProgress* progress)
      : f_(file, progress), doc_(doc), plan_(plan), t_(doc.loaded().get()) {}

  void run() {
    f_.writeZeros(4);
    if (!t_) {
      u16(0);  // the blank grid is no table: no fields, no records
      u32(0);
    } else if (doc_.order().isIdentity()) {
      inLoadedOrder();
    } else {
      reordered();
    }
    f_.write(kEndMarker, sizeof kEndMarker);
  }

 private:
  void u8(uint8_t v) { f_.write(&v, 1); }
  void u16(uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    f_.write(b, 2);
  }
  void u32(uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    f_.write(b, 4);
  }
  // Bytes [from, to) of the loaded file; zeros for what a truncated file lacks.
  void copy(uint64_t from, uint64_t to) {
    if (to <= from) return;
    std::string_view present = t_->presentBytes(from, to - from);
    f_.write(present);
    if (present.size() < to - from) f_.writeZeros(to - from - present.size());
  }
  // A value that makePlan checked, or a blank one.
  void value(FieldKind kind, std::string_view text) {
    if (kind == FieldKind::Text) {
      u16(static_cast<uint16_t>(text.size()));
      f_.write(text);
    } else if (kind != FieldKind::None) {
      u32(numberWord(kind, text));
    }
  }
  const TextOverlay* written(int32_t col) const { return doc_.cells().writtenTexts(col); }

  // The descriptors from the loaded bytes at copyFrom on, with written names
  // encoded; returns where the original bytes not yet written start.
  uint64_t descriptors(uint64_t copyFrom) {
    const int32_t F = doc_.fieldCount();
    if (!plan_.namesWritten) return copyFrom;
    for (int32_t i = 0; i < F; ++i) {
      const int32_t col = FieldIndex(i).column();
      if (doc_.isOriginal(0, col)) continue;
      const uint64_t at = t_->descriptorOffset(i);
      copy(copyFrom, at);
      const std::string_view name = written(col)->get(0);
      u16(static_cast<uint16_t>(name.size()));
      f_.write(name);
      u8(doc_.typeCode(FieldIndex(i)));
      copyFrom = at + 3 + t_->u16At(at);
    }
    return copyFrom;
  }

  // The records in their loaded order: original bytes go out in as few
  // copies as the written cells allow; an untouched table is one copy of
  // [4, extent).
  void inLoadedOrder() {
    const uint32_t R = static_cast<uint32_t>(doc_.recordCount());
    uint64_t copyFrom = descriptors(4);
    std::vector<size_t> next(plan_.columns.size(), 0);  // per column: its next number
    for (uint32_t r = plan_.writtenKeys.next(1, R); r <= R; r = plan_.writtenKeys.next(r + 1, R)) {
      for (size_t k = 0; k < plan_.columns.size(); ++k) {
        const WrittenColumn& wc = plan_.columns[k];
        if (!wc.texts->has(static_cast<int32_t>(r))) continue;
        const int32_t row = static_cast<int32_t>(r);
        const uint64_t at = wc.col == kRowIdColumn ? t_->recordOffset(row) : t_->fieldOffset(row, wc.col - kFirstFieldColumn);
        copy(copyFrom, at);
        if (wc.kind == FieldKind::Text) {
          const std::string_view text = wc.texts->get(row);
          u16(static_cast<uint16_t>(text.size()));
          f_.write(text);
          copyFrom = at + 2 + t_->u16At(at);
        } else {
          u32(wc.values[next[k]++]);
          copyFrom = at + 4;
        }
      }
    }
    copy(copyFrom, t_->extent());
  }

  // Records inserted, removed or copied: the header anew, then record by
  // record; runs of untouched loaded records that follow each other in the
  // file still go out as one copy, and the others cell by cell as the walk
  // gives them.
  void reordered() {
    const int32_t F = doc_.fieldCount(), R = doc_.recordCount();
    u16(static_cast<uint16_t>(F));
    u32(static_cast<uint32_t>(R));
    copy(descriptors(10), t_->recordsOffset());
    const TableCells cells(doc_);
    std::string scratch;
    uint64_t runFrom = 0, runTo = 0;  // loaded bytes waiting to be copied
    for (RecordIndex r = 1; r <= R; ++r) {
      const RecordKey key = doc_.keyOf(r);
      const RecordIndex loaded = doc_.loadedRecordOf(key);
      if (loaded != 0 && !plan_.writtenKeys.has(key.value)) {
        const uint64_t from = t_->recordOffset(loaded), to = t_->recordEnd(loaded);
        if (from != runTo) {
          copy(runFrom, runTo);
          runFrom = from;
        }
        runTo = to;
        continue;
      }
      copy(runFrom, runTo);
      runFrom = runTo = 0;
      // Written cells from their texts, the rest as the file stores them, or
      // a new record's blank values.
      cells.forEachCell(r, kRowIdColumn, F + 1, scratch, [&](int32_t col, const TableCells::Cell& cell) {
        const FieldKind kind = doc_.columnKind(col);
        if (kind == FieldKind::None) return;  // no bytes in a record
        if (!cell.written && !cell.stored.empty()) return f_.write(cell.stored);
        std::string_view text = cell.text;
        if (cell.form != TableCells::Cell::Form::Text) {
          shown_.clear();
          TableCells::appendText(cell, shown_);
          text = shown_;
        }
        value(kind, text);
      });
    }
    copy(runFrom, runTo);
  }

  CountingFile f_;
  const TableDocument& doc_;
  const Plan& plan_;
  const LoadedTable* t_;
  std::string shown_;
};

}  // namespace

SaveResult checkTableForSave(const TableDocument& doc) {
  Plan plan;
  SaveResult r;
  makePlan(doc, plan, r);
  r.status = r.badCells > 0 ? SaveResult::Status::Refused : SaveResult::Status::Saved;
  return r;
}

SaveResult saveTable(const TableDocument& doc, const std::string& fsPath, SaveProgress* progress) try {
  SaveResult result;
  result.path = fsPath;
  Plan plan;
  makePlan(doc, plan, result);
  if (result.badCells > 0) {
    result.status = SaveResult::Status::Refused;
    return result;
  }
  if (progress && doc.hasTable())
    progress->total.store(doc.loaded()->extent() + sizeof kEndMarker, std::memory_order_relaxed);
  AtomicFile file(fsPath);
  if (file.ok()) Encoder(file, doc, plan, progress).run();
  if (!file.commit()) {
    result.status = SaveResult::Status::WriteFailed;
    result.systemText = file.error();
    result.error = file.errorKind();
    return result;
  }
  result.status = SaveResult::Status::Saved;
  return result;
} catch (const std::bad_alloc&) {
  // Memory ran out for the plan or the buffer: the temporary file went with
  // the unwinding, nothing was committed, and the caller gets a failure, not
  // an exception (a worker's would end the program).
  SaveResult failed;
  failed.status = SaveResult::Status::WriteFailed;
  failed.path = fsPath;
  failed.error = FileError::Other;
  failed.outOfMemory = true;
  failed.systemText = "out of memory";
  return failed;
}

}  // namespace dnt
