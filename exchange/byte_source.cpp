/*
 * MemorySource hands out its span's bytes in order, each read moving past what it copied.
 */
#include "exchange/byte_source.h"

#include <algorithm>
#include <cstring>

namespace dnt {

size_t MemorySource::read(char* buf, size_t n) {
  const size_t take = std::min(n, bytes_.size() - at_);
  std::memcpy(buf, bytes_.data() + at_, take);
  at_ += take;
  return take;
}

}  // namespace dnt
