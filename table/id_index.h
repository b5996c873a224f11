// IdIndex: the one index of the records' _RowIDs. Go to finds a record by
// its id; import and comparison match records by id when the ids are unique.
//
// A record's id is what saving would store for it: the loaded id of the
// record it shows (its own, or its original's for a copy; 0 for a blank new
// record), or the number its written text holds, truncated toward zero.
//
// The loaded ids are indexed once per table, in slices if wanted: when they
// increase in file order (the usual case) the ids by record, which matching
// then reads per record instead of the file image (where each read would
// miss the cache); else the records sorted by id, in a few radix passes.
// Either way 4 bytes per record. The ids written since
// (an edit, a paste, an undo) and those of records new to the table are
// kept in a small index remade from their texts whenever _RowID's texts or
// the records change; a loaded id written over, or of a record deleted, no
// longer counts. So no change to the table ever makes the whole index be
// built again.
//
// Lookups by id (find) take the written texts that are whole numbers; for
// matching (uniqueness, recordOf) every text counts by what it stores.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "table/deadline.h"
#include "table/document.h"
#include "tablefile/loaded_table.h"

namespace dnt {

struct IdMatch {
  RecordIndex record = 0;  // the first record (file order) with the id; 0 when none has it
  int64_t count = 0;       // how many records have it
};

// Whether the records' ids tell them apart: every id can be stored and no
// two records share one. Else an id two records hold (the smallest), or the
// first record whose id text cannot be stored (0 when none).
struct IdUniqueness {
  bool unique = true;
  std::optional<int32_t> repeated;
  RecordIndex unreadable = 0;
};

class IdIndex {
 public:
  // The id as a user types it: an optional sign and decimal digits
  // (full-width forms too), blanks around; nullopt for anything else and for
  // numbers outside the 32-bit range.
  static std::optional<int32_t> parseId(std::string_view gbk);

  IdIndex() = default;
  // Forgets everything (and lets go of the table): after a load.
  void reset() { *this = IdIndex(); }

  // Builds the index of the loaded ids, in slices; true once ready. Calling
  // it after a load, while the window is idle, makes the first lookup
  // instant; the other calls build it themselves otherwise.
  bool prepare(const TableDocument& doc, Deadline deadline);

  IdMatch find(const TableDocument& doc, int32_t id);
  // The id of record row as saving would store it; nullopt when its text
  // cannot be stored.
  std::optional<int32_t> idOf(const TableDocument& doc, RecordIndex row) const;
  IdUniqueness uniqueness(const TableDocument& doc);
  // The record holding id (trying hint first), for unique ids; 0 when none.
  RecordIndex recordOf(const TableDocument& doc, int32_t id, RecordIndex hint = 0);
  // The largest id the records hold (as saving would store them; texts that
  // store no number left out); nullopt when no record holds one. Quick: it
  // looks only at the top of each sorted list.
  std::optional<int32_t> largest(const TableDocument& doc);
  // The smallest, the same way.
  std::optional<int32_t> smallest(const TableDocument& doc);
  // How many ids more than one record holds.
  int64_t repeatedIds(const TableDocument& doc);

  size_t memoryBytes() const;

 private:
  void readyFor(const TableDocument& doc);
  std::optional<int32_t> extreme(const TableDocument& doc, bool top);
  void refreshWritten(const TableDocument& doc);
  int32_t loadedId(int32_t record) const;
  // The live records holding id: f(place) for each.
  template <typename F> void forEachHolder(const TableDocument& doc, int32_t id, bool storedToo, F&& f) const;

  // The loaded ids.
  std::shared_ptr<const LoadedTable> table_;  // the table indexed
  bool built_ = false;
  bool increasing_ = false;                   // loaded ids increase with the record: no sorted list needed
  std::vector<uint64_t> pairs_, spare_;       // while building: id (biased) << 32 | record
  int32_t nextRecord_ = 1;
  int pass_ = 0;
  std::vector<int32_t> ids_;                  // by record (1 at [0]), read so far; kept when increasing
  std::vector<int32_t> byId_;                 // records by loaded id, file order within an id

  // The written ids and those of new records, remade when they may change.
  const TableDocument* writtenDoc_ = nullptr;
  uint64_t writtenRevision_ = ~uint64_t(0);
  std::vector<uint64_t> written_;   // id (biased) << 32 | key, ascending: texts that are whole numbers
  std::vector<uint64_t> stored_;    // the same for texts that are not, by what they store
  std::vector<uint32_t> unreadableKeys_;  // texts that store no number
};

}  // namespace dnt
