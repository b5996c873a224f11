#include "platform/atomic_file.h"

#include <algorithm>

// The buffering is the same on every system; opening, writing out, syncing
// and renaming are in platform/<system>/atomic_file.cpp.

namespace dnt {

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
