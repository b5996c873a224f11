#include "platform/files.h"

#include <algorithm>
#include <cstring>

namespace dnt {

FileImage FileImage::of(std::string_view bytes) {
  FileImage image = withSize(bytes.size());
  if (!bytes.empty()) std::memcpy(image.data(), bytes.data(), bytes.size());
  return image;
}

bool readFileImage(const std::string& path, uint64_t maxBytes, FileImage& image, ReadFailure& failure) {
  FileReader file(path);
  if (!file.ok()) {
    failure = file.failure();
    return false;
  }
  if (file.size() > maxBytes) {
    failure = {ReadFailure::Kind::TooLarge, ""};
    return false;
  }
  FileImage read = FileImage::withSize(file.size());
  PagesAhead ahead(read.data(), read.size());
  uint64_t got = 0;
  while (got < read.size()) {
    const size_t n = file.read(read.data() + got, static_cast<size_t>(std::min(read.size() - got, kReadPiece)));
    if (n == 0) break;  // the end, or a file that shrank while we read it: take what is there
    got += n;
  }
  if (!file.ok()) {
    failure = file.failure();
    return false;
  }
  read.shrink(got);
  image = std::move(read);
  return true;
}

bool readSmallFile(const std::string& path, std::string& out, bool& notFound, std::string& reason) {
  out.clear();
  FileReader file(path);
  char buf[65536];
  while (file.ok()) {
    const size_t n = file.read(buf, sizeof buf);
    if (n == 0) break;
    out.append(buf, n);
  }
  notFound = file.failure().kind == ReadFailure::Kind::Missing && !file.ok();
  if (!file.ok()) reason = file.error();
  return file.ok();
}

}  // namespace dnt
