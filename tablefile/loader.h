// The table loader: reads a table file, checks its header and extent, and only
// then lays it out on the sheet and the display surfaces. A refused file
// changes nothing, and so does a load that runs out of memory before the
// table is laid out (all its large allocations come first): it is refused
// with the cause OutOfMemory rather than thrown at the caller.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_reader.h"
#include "sheet/display.h"
#include "sheet/sheet.h"
#include "tablefile/table_state.h"

namespace dnt {

struct LoadLimits {
  // The load is refused when R x (F + 1) exceeds the larger of these two.
  uint64_t minCellBudget = 16777216;
  uint64_t cellsPerFileByte = 4;
  uint64_t maxFileBytes = uint64_t(2) << 30;  // 2 GiB
};

struct LoadResult {
  enum class Status { Loaded, Truncated, Refused };
  // Refused: what stood in the way, for a caller that words it its own way.
  enum class Cause {
    None,
    File,              // the file cannot be opened or read, or is no regular file
    Format,            // the bytes are no table the format allows
    OutOfMemory,       // not enough memory (or address space) for the table
    ChangedWhileRead,  // the file was written to, twice, while it was read
  };
  Status status = Status::Refused;
  Cause cause = Cause::None;
  uint64_t fileSize = 0;
  uint64_t extent = 0;  // bytes the header announces, up to the last record
  // Refused: why, in UTF-8 (it goes straight to a message box or stderr).
  std::string reason;
  bool ok() const { return status != Status::Refused; }
};

// The texts the loader writes that other steps read back.
extern const char kTitlePrefix[];     // "Tarnel DNT 文件解析器 V1.0 【Tarnel出品】 - 当前正在编辑的文件为："
extern const char kFieldItemMarker[];  // "  列号："

// Why a file whose bytes could not be read is refused, in UTF-8, as a load
// says it.
std::string refusalText(const ReadFailure& failure, const LoadLimits& limits);

LoadResult loadTable(const std::string& path, TableState& state, Sheet& sheet,
                     Display& display, const LoadLimits& limits = {});

}  // namespace dnt
