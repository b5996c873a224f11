/*
 * Reads the whole file into an image, parses it into a shared LoadedTable, wraps that in a new
 * TableDocument and only then moves it into the caller's document, so every refusal returns before
 * into changes. Both early returns leave status at its default, Refused. A bad_alloc anywhere in
 * the try block becomes an OutOfMemory refusal instead of an exception.
 */
#include "table/load.h"

#include <new>

#include "platform/files.h"

namespace dnt {

LoadResult loadTable(const std::string& fsPath, TableDocument& into, const LoadLimits& limits) {
  LoadResult result;
  result.maxFileBytes = limits.maxFileBytes;
  try {
    FileImage image;
    if (!readFileImage(fsPath, limits.maxFileBytes, image, result.readFailure)) {
      result.readFailed = true;
      // Only a file changed while read gets its own cause; every other read failure counts as
      // File.
      result.cause = result.readFailure.kind == ReadFailure::Kind::ChangedWhileRead ? LoadResult::Cause::ChangedWhileRead
                                                                                    : LoadResult::Cause::File;
      return result;
    }
    const uint64_t size = image.size();
    std::shared_ptr<LoadedTable> table = LoadedTable::parse(std::move(image), limits, result.layout);
    if (!table) {
      result.cause = LoadResult::Cause::Format;
      return result;
    }
    // The new document is made whole before the open one is given up.
    TableDocument doc(table);
    result.fileSize = size;
    result.extent = table->extent();
    result.status = table->truncated() ? LoadResult::Status::Truncated : LoadResult::Status::Loaded;
    into = std::move(doc);
  } catch (const std::bad_alloc&) {
    // A fresh result is built, so no partly filled size, extent or layout goes out with the
    // refusal.
    LoadResult refused;
    refused.maxFileBytes = limits.maxFileBytes;
    refused.cause = LoadResult::Cause::OutOfMemory;
    return refused;
  }
  return result;
}

}  // namespace dnt
