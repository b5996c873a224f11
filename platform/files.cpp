#include "platform/files.h"

#include <cstring>

namespace dnt {

FileImage FileImage::of(std::string_view bytes) {
  FileImage image = withSize(bytes.size());
  if (!bytes.empty()) std::memcpy(image.data(), bytes.data(), bytes.size());
  return image;
}

}  // namespace dnt
