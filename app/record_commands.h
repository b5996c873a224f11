// The window's record operations without the toolkit: insert a blank record
// next to one, duplicate records, delete records, and clear cells. Each is
// one edit through the one application (one undo step; pane 2 and the view
// follow through the window's listener), refused with a message box that
// says why when it cannot be done:
// - new _RowIDs are the table's largest + 1, + 2, ...; none may pass the
//   largest 32-bit integer, so the window never makes a repeated id itself;
// - the table may not grow past what a load accepts (its cell budget, its
//   file size limit).
// Places are records in file order (1..R); the Qt side turns the selection
// into them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/window.h"
#include "app/workspace.h"
#include "tablefile/loaded_table.h"

namespace dnt {

struct RecordOutcome {
  bool applied = false;
  // Insert and duplicate: the first new record's place. Delete: the record
  // now at the place of the first one deleted (0 when none is left there).
  RecordIndex focus = 0;
};

enum class InsertSide { Above, Below };

// A blank record above or below record anchor; anchor 0 (no current record,
// or an empty table) appends.
RecordOutcome insertRecord(Workspace& ws, Window& window, RecordIndex anchor, InsertSide side,
                           const LoadLimits& limits = {});
// Copies of the records, in their file order, right after the last of them.
RecordOutcome duplicateRecords(Workspace& ws, Window& window, std::vector<RecordIndex> records,
                               const LoadLimits& limits = {});
// The same in two halves, for a window that makes and writes the copies in
// slices: what to copy, where, and the new ids (nullopt once refused with a
// message), then the words once they are in.
struct DuplicatePlan {
  std::vector<RecordIndex> records;  // in file order
  RecordIndex at = 0;                // the first copy's place
  std::vector<int32_t> ids;
};
std::optional<DuplicatePlan> planDuplicate(Workspace& ws, Window& window, std::vector<RecordIndex> records,
                                           const LoadLimits& limits = {});
RecordOutcome duplicated(Window& window, const DuplicatePlan& plan);
// Deletes the records; more than one asks first ("删除 n 条记录？").
RecordOutcome deleteRecords(Workspace& ws, Window& window, std::vector<RecordIndex> records);
// The cells of these records in sheet columns first..last become empty
// texts and 0; _RowID and the field names stay.
RecordOutcome clearCells(Workspace& ws, Window& window, const std::vector<RecordIndex>& records, int32_t first,
                         int32_t last);

// The bytes a record takes in the file: loaded record `loaded`'s, or with
// 0 a blank one's (empty texts, zeros).
uint64_t recordBytes(const TableDocument& doc, RecordIndex loaded);

// Why growing the table by these records (of about this many bytes in the
// file) is refused, in UTF-8; nullopt when a load would still accept it.
std::optional<std::string> growthRefusal(const TableDocument& doc, int64_t records, uint64_t bytes,
                                         const LoadLimits& limits = {});

// "_RowID 重复：n 个" (UTF-8), for the label beside the shown rows.
std::string repeatedIdsText(int64_t n);

}  // namespace dnt
