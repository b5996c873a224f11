#include "platform/atomic_file.h"

#include <algorithm>

#include "platform/paths.h"

// The buffering is the same on every system; opening, writing out, syncing
// and renaming are in platform/<system>/atomic_file.cpp.

namespace dnt {

std::string temporaryPathFor(std::string_view finalPath, unsigned long process, unsigned long n) {
  size_t sep = finalPath.size();
  while (sep > 0 && !endsFolderPart(finalPath[sep - 1])) --sep;
  const std::string tail = ".tmp-" + std::to_string(process) + "-" + std::to_string(n);
  // The leading "." takes as much room as one more byte of the tail.
  const std::string_view name = stemThatFits(finalPath.substr(sep), "." + tail);
  std::string path(finalPath.substr(0, sep));
  path += '.';
  path += name;
  path += tail;
  return path;
}

void AtomicFile::write(const void* data, size_t n) {
  if (!ok() || committed_) return;
  const char* p = static_cast<const char*>(data);
  while (n > 0 && ok()) {
    size_t take = std::min(n, capacity_ - buffer_.size());
    buffer_.append(p, take);
    p += take;
    n -= take;
    if (buffer_.size() >= capacity_) flush();
  }
}

void AtomicFile::writeZeros(size_t n) {
  if (!ok() || committed_) return;
  while (n > 0 && ok()) {
    size_t take = std::min(n, capacity_ - buffer_.size());
    buffer_.append(take, '\0');
    n -= take;
    if (buffer_.size() >= capacity_) flush();
  }
}

}  // namespace dnt
