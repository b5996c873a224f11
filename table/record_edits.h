// The edits that bring records into a table and take them out: blank
// records, copies of records, and deletes. Each is one edit (one undo step);
// undoing it is its inverse (the copies or blank records go, the deleted
// ones come back at their places with every cell as it was).
//
// New records cost no storage per cell: a blank one shows empty texts and
// zeros, a copy shows its original's loaded bytes; only the original's
// written cells are copied as texts.
#pragma once

#include <cstdint>
#include <vector>

#include "table/deadline.h"
#include "table/document.h"
#include "table/edit.h"

namespace dnt {

// n blank records at places at, at + 1, ... (at in 1..R + 1). ids, when
// given (n of them), are written into their _RowID cells.
Edit insertBlankRecords(const TableDocument& doc, RecordIndex at, int32_t n, const std::vector<int32_t>& ids = {});

// Copies of the records at places `of` (each once; they come in file order),
// together from place at on (at in 1..R + 1). ids as above.
Edit insertCopies(const TableDocument& doc, std::vector<RecordIndex> of, RecordIndex at,
                  const std::vector<int32_t>& ids = {});

// insertCopies made in slices: the originals' written cells are copied a
// few thousand at a time, so a duplicate of records with millions of written
// cells leaves the window responsive. The table must not change meanwhile.
class CopiesEditJob {
 public:
  CopiesEditJob(const TableDocument& doc, std::vector<RecordIndex> of, RecordIndex at,
                const std::vector<int32_t>& ids = {});
  bool step(const Deadline& deadline);  // true once the edit is made
  WorkDone progress() const;            // written cells of the originals' columns looked at, by column
  Edit take() { return std::move(edit_); }

 private:
  const TableDocument& doc_;
  std::vector<RecordIndex> of_;
  bool ownIds_;
  Edit edit_;
  int32_t col_ = kRowIdColumn;
  size_t next_ = 0;  // the original of col_ to look at next
};

// The records at places `of` (each once, any order) go.
Edit removeRecords(const TableDocument& doc, std::vector<RecordIndex> of);

}  // namespace dnt
