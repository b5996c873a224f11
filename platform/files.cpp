#include "platform/files.h"

#include <cstring>

namespace dnt {

FileImage FileImage::withSize(uint64_t size) {
  FileImage image;
  image.bytes_ = std::make_unique_for_overwrite<char[]>(size ? size : 1);
  image.size_ = size;
  return image;
}

FileImage FileImage::of(std::string_view bytes) {
  FileImage image = withSize(bytes.size());
  if (!bytes.empty()) std::memcpy(image.data(), bytes.data(), bytes.size());
  return image;
}

}  // namespace dnt
