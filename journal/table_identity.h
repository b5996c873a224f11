// TableIdentity: which file a journal's edits belong to, as it was when it
// was loaded: its path, size, time of last change, and a hash of its first
// and last MiB. A table whose identity differs now was changed on disk (or
// replaced), and edits made to the old one must not be made to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dnt {

struct TableIdentity {
  std::string path;
  uint64_t size = 0;
  int64_t modified = 0;     // last write, in the system's finest unit (ns on Linux)
  uint32_t sampleHash = 0;  // CRC-32 of the first MiB and then of the last (less when shorter)
  bool operator==(const TableIdentity&) const = default;
};

// The identity of the file at path now; nullopt when it cannot be read.
std::optional<TableIdentity> identifyTable(const std::string& path);

}  // namespace dnt
