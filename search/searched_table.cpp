#include "search/searched_table.h"

#include "tablefile/loader.h"

namespace dnt {

namespace {
constexpr int kReadAttempts = 3;
}

std::unique_ptr<SearchedTable> SearchedTable::read(const std::string& path, Reading& reading) {
  reading = Reading{};
  const LoadLimits limits;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    // The stamps on both sides of the read tell a file that was being
    // rewritten meanwhile, whose bytes may be half old and half new.
    const FileStamp before = fileStamp(path);
    FileImage image;
    ReadFailure failure;
    const bool readOk = readFileImage(path, limits.maxFileBytes, image, failure);
    const FileStamp after = fileStamp(path);
    if (before != after || (readOk && after.size != image.size())) {
      reading.status = Reading::Status::Changing;
      continue;
    }
    reading.stamp = after;
    if (!readOk) {
      reading.status = Reading::Status::Refused;
      reading.reason = refusalText(failure, limits);
      return nullptr;
    }
    const uint64_t size = image.size();
    std::shared_ptr<LoadedTable> loaded = LoadedTable::parse(std::move(image), limits, reading.reason);
    if (!loaded) {
      reading.status = Reading::Status::Refused;
      return nullptr;
    }
    reading.status = loaded->truncated() ? Reading::Status::Truncated : Reading::Status::Read;
    reading.fileSize = size;
    reading.extent = loaded->extent();
    std::unique_ptr<SearchedTable> t(new SearchedTable());
    // Laid out as the loader lays a table on its sheet, cells from the file.
    t->own_.setColumnCount(loaded->fieldCount() + 2);
    t->own_.setRowCount(loaded->rowCount() + 1);
    t->own_.setBase(loaded);
    t->loaded_ = std::move(loaded);
    return t;
  }
  return nullptr;
}

SearchedTable::SearchedTable(const Sheet& sheet, std::shared_ptr<const LoadedTable> loaded)
    : open_(&sheet), loaded_(std::move(loaded)) {}

std::string SearchedTable::fieldName(int32_t col) const {
  std::string name;
  sheet().getCell(0, col, name);
  return name;
}

FieldKind SearchedTable::kind(int32_t col) const { return TableCells(sheet(), loaded_.get()).kind(col); }

}  // namespace dnt
