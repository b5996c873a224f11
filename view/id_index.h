// IdIndex: go to a record by its _RowID. Ids are looked up in an index of the
// loaded ids (the records sorted by the id the file gives them, 4 bytes per
// record, built once per table in a few radix passes, in slices if wanted)
// and in a small index of the ids written into column 1 since (an edit, a
// paste, an undo), which is remade from the written texts alone whenever
// column 1's texts change. A loaded id whose cell has been written over no
// longer counts. So an id just edited or undone is found at once, and no
// change to the table ever makes the whole index be built again.
//
// A cell's id is what saving would store for it: the loaded id, or the
// number its written text holds (truncated toward zero); a written text that
// is no number has no id.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "sheet/sheet.h"
#include "tablefile/loaded_table.h"
#include "view/deadline.h"

namespace dnt {

struct IdMatch {
  int32_t record = 0;  // the first record (file order) with the id; 0 when none has it
  int64_t count = 0;   // how many records have it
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

  // Builds the index of the loaded ids for the table the sheet shows, in
  // slices; true once ready. Calling it after a load, while the window is
  // idle, makes the first lookup instant; find() builds it itself otherwise.
  bool prepare(const Sheet& sheet, const std::shared_ptr<const LoadedTable>& loaded, Deadline deadline);
  IdMatch find(const Sheet& sheet, const std::shared_ptr<const LoadedTable>& loaded, int32_t id);

  size_t memoryBytes() const;

 private:
  bool readyFor(const Sheet& sheet, const std::shared_ptr<const LoadedTable>& loaded) const;
  void refreshWritten(const Sheet& sheet);
  int32_t loadedId(int32_t record) const;

  // The loaded ids.
  std::shared_ptr<const LoadedTable> table_;  // the table indexed
  bool built_ = false;
  std::vector<uint64_t> pairs_, spare_;       // while building: id (biased) << 32 | record
  int32_t nextRecord_ = 1;
  int pass_ = 0;
  std::vector<int32_t> byId_;                 // records by loaded id, file order within an id

  // The written ids, remade when column 1's texts change.
  const Sheet* writtenSheet_ = nullptr;
  uint64_t writtenRevision_ = ~uint64_t(0);
  std::vector<uint64_t> written_;             // id (biased) << 32 | row, ascending
};

}  // namespace dnt
