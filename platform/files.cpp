#include "platform/files.h"

#include <algorithm>
#include <cstring>

#include "platform/fault_injection.h"

namespace dnt {

FileImage FileImage::of(std::string_view bytes) {
  FileImage image = withSize(bytes.size());
  if (!bytes.empty()) std::memcpy(image.data(), bytes.data(), bytes.size());
  return image;
}

namespace {

// One pass over the file: false with failure set when it cannot be read, or
// when it changed while it was read (changed then true).
bool readOnce(const std::string& path, uint64_t maxBytes, FileImage& image, ReadFailure& failure, bool& changed) {
  changed = false;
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
    if (got > 0) fault::pieceRead(path, got);
    const size_t n = file.read(read.data() + got, static_cast<size_t>(std::min(read.size() - got, kReadPiece)));
    if (n == 0) break;  // the end, or a file that shrank while we read it
    got += n;
  }
  changed = file.ok() && file.changedSinceOpen();
  if (!file.ok()) {
    failure = file.failure();
    changed = false;
    return false;
  }
  if (changed) return false;
  read.shrink(got);
  image = std::move(read);
  return true;
}

}  // namespace

// A file written to while it is read would give pieces of two versions: it
// is read once more, and refused if that happens again.
bool readFileImage(const std::string& path, uint64_t maxBytes, FileImage& image, ReadFailure& failure) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool changed = false;
    if (readOnce(path, maxBytes, image, failure, changed)) return true;
    if (!changed) return false;
  }
  failure = {ReadFailure::Kind::ChangedWhileRead, ""};
  return false;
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
