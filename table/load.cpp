#include "table/load.h"

#include "platform/files.h"

namespace dnt {

LoadResult loadTable(const std::string& fsPath, TableDocument& into, const LoadLimits& limits) {
  LoadResult result;
  result.maxFileBytes = limits.maxFileBytes;
  FileImage image;
  if (!readFileImage(fsPath, limits.maxFileBytes, image, result.readFailure)) {
    result.readFailed = true;
    return result;
  }
  const uint64_t size = image.size();
  std::shared_ptr<LoadedTable> table = LoadedTable::parse(std::move(image), limits, result.layout);
  if (!table) return result;
  result.fileSize = size;
  result.extent = table->extent();
  result.status = table->truncated() ? LoadResult::Status::Truncated : LoadResult::Status::Loaded;
  into = TableDocument(std::move(table));
  return result;
}

}  // namespace dnt
