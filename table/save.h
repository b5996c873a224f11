// Saving a document as a new table file. The file is produced straight into
// an AtomicFile, never built whole in memory.
//
// Cells that still show their loaded bytes are copied back byte for byte (so
// reals keep every bit, texts with a zero byte keep all their bytes, a
// truncated table gets its missing bytes as zeros): an untouched table is one
// copy of its records. Written cells, and the blank values of new records,
// are encoded from their texts. Every written cell is checked before the
// first byte goes out: one that cannot be encoded refuses the whole save, and
// nothing is written.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/atomic_file.h"
#include "sheet/value_check.h"
#include "table/document.h"

namespace dnt {

struct SaveResult {
  enum class Status {
    Saved,
    Refused,      // a cell cannot be encoded: no file touched
    WriteFailed,  // the file system failed: no file left behind
  };
  Status status = Status::Refused;
  std::string path;  // file written or attempted (file-system name, UTF-8)
  // Refused: how many cells cannot be encoded, and the first of them in
  // reading order (row, then column; row 0 is a field name), with its text
  // (GBK) and what is wrong with it (a name: nameTooLong).
  int64_t badCells = 0;
  int32_t badRow = -1, badColumn = -1;
  std::string badText;
  ValueProblem problem = ValueProblem::None;
  bool nameTooLong = false;
  // WriteFailed: what the file system said, by kind and in its own words.
  FileError error = FileError::None;
  std::string systemText;
  bool outOfMemory = false;  // WriteFailed because memory ran out (no file left behind)
  bool ok() const { return status == Status::Saved; }
  bool folderNotWritable() const { return error == FileError::NoSpace || error == FileError::NoPermission; }
};

// Checks every cell the save would encode from its text; Saved when the
// document can be saved, else Refused with the first bad cell.
SaveResult checkTableForSave(const TableDocument& doc);

// How far a save has come, in bytes of the file: readable from another
// thread while the save runs. total is what the loaded table held (the file
// written may differ by what was edited), known once the check has passed.
struct SaveProgress {
  std::atomic<uint64_t> done{0};
  std::atomic<uint64_t> total{0};
};

// Encodes the document and writes it as the whole content of fsPath,
// replacing a file of that name only once the new content is complete and
// synced. progress, when given, follows the writing.
SaveResult saveTable(const TableDocument& doc, const std::string& fsPath, SaveProgress* progress = nullptr);

}  // namespace dnt
