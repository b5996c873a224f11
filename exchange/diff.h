// Comparing two tables, A and B, each as its document shows it (the window's
// open table with its edits, or a file just loaded).
//
// Fields are matched by name (the k-th field of a name in A with the k-th of
// that name in B): fields only in B are added, fields only in A removed, and
// fields in both with another type code retyped. Records are matched by
// _RowID, or by position when the ids of either table are not unique. For
// records in both, every cell of a field in both whose text differs is a
// difference, and so is a single whose text is the same but whose bits are
// not (two values that print alike, or NaNs with other payloads).
//
// The differences go to a DiffSink as they are found, in a fixed order, so
// the command-line tool can print them at once and the window can keep just
// what it tints. Records that show their loaded bytes whole are compared as
// bytes first, and cells read as the walk gives them (loaded numbers as
// their bits): only cells that differ get their texts made.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "exchange/progress.h"
#include "table/document.h"

namespace dnt {

// Why records were matched by position: the table ('A' or 'B') whose ids are
// not unique, and an id it holds twice, or the first record whose id text
// cannot be stored.
struct DiffMatching {
  bool byPosition = false;
  char table = 0;
  std::optional<int32_t> repeatedId;
  int32_t unreadableRow = 0;
};

struct FieldChange {
  enum class Kind { Added, Removed, Retyped };
  Kind kind = Kind::Added;
  int32_t columnA = 0, columnB = 0;  // sheet columns; 0 in the table that lacks the field
  uint8_t typeA = 0, typeB = 0;
};

struct CellDifference {
  int32_t rowA = 0, columnA = 0, rowB = 0, columnB = 0;
  // The texts are equal; the singles' bits are not.
  bool bitsOnly = false;
  uint32_t bitsA = 0, bitsB = 0;  // when bitsOnly
};

// Receives the differences in this order: the matching (once, before all
// else), fields added, removed, retyped (each in its table's field order),
// records added (in B's file order), records removed (in A's), then cells in
// A's file order.
class DiffSink {
 public:
  virtual ~DiffSink() = default;
  virtual void matching(const DiffMatching&) {}
  virtual void field(const FieldChange&) {}
  virtual void recordAdded(int32_t /*rowB*/) {}
  virtual void recordRemoved(int32_t /*rowA*/) {}
  virtual void cell(const CellDifference&) {}
};

struct DiffCounts {
  int64_t fieldsAdded = 0, fieldsRemoved = 0, fieldsRetyped = 0;
  int64_t recordsAdded = 0, recordsRemoved = 0;
  int64_t cells = 0, bitsOnlyCells = 0;  // cells includes the bits-only ones
  bool same() const {
    return fieldsAdded + fieldsRemoved + fieldsRetyped + recordsAdded + recordsRemoved + cells == 0;
  }
};

struct DiffResult {
  bool cancelled = false;  // then the sink saw only part of the differences
  DiffMatching matching;
  DiffCounts counts;
};

// Progress counts A's records.
DiffResult compareTables(const TableDocument& a, const TableDocument& b, DiffSink& sink, Progress* progress = nullptr);

// What the window needs of a comparison: the cells of A that differ (one bit
// per cell of a column that has any), the field changes, and the records
// added and removed, by record (place in file order).
class DiffSummary final : public DiffSink {
 public:
  DiffMatching match;
  std::vector<FieldChange> fields;
  std::vector<int32_t> addedRowsB, removedRowsA;
  int64_t differingCells = 0;

  bool differs(int32_t rowA, int32_t columnA) const;
  // The rows of A with a differing cell in any column: row r is bit r % 64
  // of word r / 64 (words past the last such row may be missing).
  std::vector<uint64_t> differingRows() const;

  void matching(const DiffMatching& m) override { match = m; }
  void field(const FieldChange& f) override { fields.push_back(f); }
  void recordAdded(int32_t rowB) override { addedRowsB.push_back(rowB); }
  void recordRemoved(int32_t rowA) override { removedRowsA.push_back(rowA); }
  void cell(const CellDifference& d) override;

 private:
  std::vector<std::vector<uint64_t>> bits_;  // by column of A, by row
};

}  // namespace dnt
