// Loading a table file into a document: the whole file is read, its header
// and extent are checked, and only then does the document become the new
// table (cells come from the file's bytes on demand). A refused file leaves
// the document as it was, and so does a load that runs out of memory: all
// its large allocations come before the document changes, and it is refused
// with the cause OutOfMemory rather than thrown at the caller.
//
// The result says what happened in codes and numbers; the words for the user
// are app/'s.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_reader.h"
#include "table/document.h"
#include "tablefile/loaded_table.h"

namespace dnt {

struct LoadResult {
  enum class Status { Loaded, Truncated, Refused };
  // Refused: what stood in the way, for a caller that words it its own way.
  enum class Cause {
    None,
    File,              // the file cannot be opened or read, or is no regular file
    Format,            // the bytes are no table the format allows (layout)
    OutOfMemory,       // not enough memory (or address space) for the table
    ChangedWhileRead,  // the file was written to, twice, while it was read
  };
  Status status = Status::Refused;
  Cause cause = Cause::None;
  uint64_t fileSize = 0;
  uint64_t extent = 0;  // bytes the header announces, up to the last record
  // Refused: the file could not be read (readFailed, with the system's
  // words), or its bytes are no table this program can hold (layout).
  bool readFailed = false;
  ReadFailure readFailure;
  LayoutProblem layout;
  uint64_t maxFileBytes = 0;  // the limit a file too large passed
  bool ok() const { return status != Status::Refused; }
};

LoadResult loadTable(const std::string& fsPath, TableDocument& into, const LoadLimits& limits = {});

}  // namespace dnt
