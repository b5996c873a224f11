// The table saver: writes the table of the table state and the sheet as a new
// table file. The file is produced straight into an AtomicFile, never built
// whole in memory.
//
// Cells that still show their loaded bytes are copied back byte for byte from
// the loaded table (so reals keep every bit, texts with a zero byte keep all
// their bytes, a truncated table gets its missing bytes as zeros). Written
// cells are encoded from their texts. Every written cell is checked before the
// first byte goes out: a cell that cannot be encoded refuses the whole save
// and nothing is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/system.h"
#include "sheet/sheet.h"
#include "tablefile/table_state.h"

namespace dnt {

struct SaveResult {
  enum class Status {
    Saved,
    Refused,      // a cell cannot be encoded, or state and sheet disagree: no file touched
    WriteFailed,  // the file system failed: no file left behind
  };
  Status status = Status::Refused;
  std::string path;    // file written or attempted (file-system name, UTF-8)
  std::string reason;  // why it failed, UTF-8; empty when saved
  // Refused because of cells: how many cannot be encoded, and the first of
  // them in reading order (row, then column; row 0 is a field name). 0 and
  // -1 when the refusal is not about cells.
  int64_t badCells = 0;
  int32_t badRow = -1, badColumn = -1;
  // WriteFailed: what the file system said, by kind.
  FileError error = FileError::None;
  bool ok() const { return status == Status::Saved; }
  bool folderNotWritable() const { return error == FileError::NoSpace || error == FileError::NoPermission; }
};

// Checks that every cell the save would encode from its text can be encoded.
// Empty when the table can be saved; otherwise the reason (UTF-8), naming the
// row and the field of the first cell that cannot.
std::string checkTableForSave(const TableState& state, const Sheet& sheet);

// Encodes the table and writes it as the whole content of fsPath, replacing a
// file of that name only once the new content is complete and synced.
SaveResult saveTable(const TableState& state, const Sheet& sheet, const std::string& fsPath);

// The time text of a save (GBK): "2016年4月2日13时5分9秒", "…13时5分",
// "…13时", or the date alone at midnight.
std::string saveTimeText(const LocalTime& t);

// "<fsDir>/<fsTableName>_temp_<time text>.dnt" ("\" on Windows). A file-system
// name, so the time text is in UTF-8 here. A table name too long for the file
// system's limit on a name is cut at a character boundary; "_temp_<time>.dnt"
// stays.
std::string savedFilePath(std::string_view fsDir, std::string_view fsTableName, const LocalTime& t);

}  // namespace dnt
