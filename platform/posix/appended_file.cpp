/*
 * Keeps a file whose first keep bytes stay and new bytes follow them: the constructor cuts or
 * extends the file to keep bytes and puts the write position there, then append and sync add and
 * flush bytes. Only the first failure is kept as a message. readFilePart reads a stretch back by
 * offset, and renameFile moves a file only to a free name.
 */
#include "platform/appended_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

namespace dnt {

AppendedFile::AppendedFile(const std::string& path, uint64_t keep) : path_(path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    fail("open", errno);
    return;
  }
  file_ = fd;
  // A file shorter than keep is filled out with zero bytes, so the next write always lands at
  // offset keep.
  if (::ftruncate(fd, static_cast<off_t>(keep)) != 0) fail("truncate", errno);
  else if (::lseek(fd, static_cast<off_t>(keep), SEEK_SET) < 0) fail("seek", errno);
}

AppendedFile::~AppendedFile() {
  if (file_ >= 0) ::close(static_cast<int>(file_));
}

void AppendedFile::fail(const char* what, unsigned long err) {
  if (error_.empty()) error_ = std::string("cannot ") + what + " " + path_ + ": " + ::strerror(static_cast<int>(err));
}

bool AppendedFile::append(std::string_view bytes) {
  if (!ok()) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(static_cast<int>(file_), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes without an error counts as no space, so the loop cannot spin
      // forever.
      fail("write", n < 0 ? errno : ENOSPC);
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool AppendedFile::sync() {
  if (!ok()) return false;
  if (::fsync(static_cast<int>(file_)) != 0) fail("sync", errno);
  return ok();
}

bool readFilePart(const std::string& path, uint64_t offset, size_t n, std::string& out) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  out.resize(n);
  size_t got = 0;
  bool ok = true;
  while (got < n) {
    const ssize_t r = ::pread(fd, out.data() + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) ok = false;
    // Zero bytes read means the end of the file: out is shortened to what was read and the call
    // still succeeds.
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  ::close(fd);
  out.resize(got);
  return ok;
}

bool renameFile(const std::string& from, const std::string& to) {
  // The folder is the user's own: no one else races for the name.
  if (::access(to.c_str(), F_OK) == 0 || errno != ENOENT) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace dnt
