/*
 * Builds a table's identity from its file stamp and a CRC-32 over at most its first and last MiB,
 * read as two separate parts, so a large file is never read whole.
 */
#include "journal/table_identity.h"

#include <zlib.h>

#include <algorithm>

#include "platform/appended_file.h"
#include "platform/files.h"

namespace dnt {

namespace {
constexpr uint64_t kSample = uint64_t(1) << 20;
}

std::optional<TableIdentity> identifyTable(const std::string& path) {
  const FileStamp stamp = fileStamp(path);
  if (!stamp.exists) return std::nullopt;
  TableIdentity id;
  id.path = path;
  id.size = stamp.size;
  id.modified = stamp.modified;
  std::string part;
  uLong crc = crc32_z(0, nullptr, 0);
  // The head, then the tail where it does not overlap the head.
  if (!readFilePart(path, 0, static_cast<size_t>(std::min(stamp.size, kSample)), part)) return std::nullopt;
  crc = crc32_z(crc, reinterpret_cast<const Bytef*>(part.data()), part.size());
  if (stamp.size > kSample) {
    // The tail starts no earlier than the end of the head. A 1.5 MiB file adds its last 0.5 MiB, a
    // 3 MiB file its last 1 MiB, and files up to 1 MiB hash only the head.
    const uint64_t from = std::max(kSample, stamp.size - kSample);
    if (!readFilePart(path, from, static_cast<size_t>(stamp.size - from), part)) return std::nullopt;
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(part.data()), part.size());
  }
  id.sampleHash = static_cast<uint32_t>(crc);
  return id;
}

}  // namespace dnt
