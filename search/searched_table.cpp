#include "search/searched_table.h"

namespace dnt {

namespace {
constexpr int kReadAttempts = 3;
}

std::unique_ptr<SearchedTable> SearchedTable::read(const std::string& path, Reading& reading) {
  reading = Reading{};
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    // The stamps on both sides of the read tell a file that was being
    // rewritten meanwhile, whose bytes may be half old and half new.
    const FileStamp before = fileStamp(path);
    std::unique_ptr<SearchedTable> t(new SearchedTable());
    reading.load = loadTable(path, t->own_);
    const FileStamp after = fileStamp(path);
    if (before != after || reading.load.cause == LoadResult::Cause::ChangedWhileRead ||
        (reading.load.ok() && after.size != reading.load.fileSize)) {
      reading.status = Reading::Status::Changing;
      continue;
    }
    reading.stamp = after;
    if (!reading.load.ok()) {
      reading.status = Reading::Status::Refused;
      return nullptr;
    }
    reading.status =
        reading.load.status == LoadResult::Status::Truncated ? Reading::Status::Truncated : Reading::Status::Read;
    return t;
  }
  return nullptr;
}

std::string SearchedTable::fieldName(int32_t col) const {
  std::string name;
  doc().getCell(0, col, name);
  return name;
}

}  // namespace dnt
