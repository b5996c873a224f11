/*
 * Opens a file for reading and accepts only a regular file, noting its size and a stamp of size,
 * modification time and status-change time. changedSinceOpen takes a fresh stamp and compares it
 * with that one, to tell whether the file was altered during the read. Each failure reaches
 * keepFailure with a kind, an English reason and the locale's text.
 */
#include "platform/file_reader.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace dnt {

using Kind = ReadFailure::Kind;

namespace {
// A write changes the modification time; a write, a truncation or a change
// of owner or mode changes the status change time.
FileReader::Stamp stampOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_size),
          {st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec}};
}
}  // namespace

FileReader::FileReader(const std::string& fsPath) {
  // Non-blocking, so that opening a FIFO or a device cannot hang.
  const int fd = ::open(fsPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    fail(err == ENOENT ? Kind::Missing : err == EISDIR ? Kind::Folder : Kind::CannotOpen, err);
    return;
  }
  file_ = fd;
  struct stat st;
  // A FIFO, device or socket opens without blocking but is refused here as NotDiskFile.
  if (::fstat(fd, &st) != 0)
    fail(Kind::CannotQuery, errno);
  else if (S_ISDIR(st.st_mode))
    fail(Kind::Folder, 0);
  else if (!S_ISREG(st.st_mode))
    fail(Kind::NotDiskFile, 0);
  else {
    size_ = static_cast<uint64_t>(st.st_size);
    opened_ = stampOf(st);
  }
}

bool FileReader::stampNow(Stamp& out) const {
  struct stat st;
  if (file_ < 0 || ::fstat(static_cast<int>(file_), &st) != 0) return false;
  out = stampOf(st);
  return true;
}

bool FileReader::changedSinceOpen() {
  Stamp now;
  // A stamp that cannot be taken counts as a change, and the failure is kept while the file is
  // open.
  if (stampNow(now)) return !(now == opened_);
  if (file_ >= 0) fail(Kind::CannotQuery, errno);
  return true;
}

size_t FileReader::read(char* buf, size_t n) {
  if (file_ < 0 || n == 0) return 0;
  for (;;) {
    // One call asks for at most 2^30 bytes, so callers wanting more must loop; 0 means end of file
    // or a failure.
    const ssize_t got = ::read(static_cast<int>(file_), buf, std::min<size_t>(n, size_t(1) << 30));
    if (got >= 0) return static_cast<size_t>(got);
    if (errno == EINTR) continue;
    fail(Kind::CannotRead, errno);
    return 0;
  }
}

bool FileReader::seek(uint64_t offset) {
  if (file_ < 0) return false;
  if (::lseek(static_cast<int>(file_), static_cast<off_t>(offset), SEEK_SET) >= 0) return true;
  fail(Kind::CannotRead, errno);
  return false;
}

void FileReader::fail(Kind kind, unsigned long systemError) {
  const int err = static_cast<int>(systemError);
  const char* english = err ? strerrordesc_np(err) : nullptr;  // English whatever the locale
  keepFailure(kind, english ? english : err ? "error " + std::to_string(err) : "",
              err ? ::strerror(err) : "");
}

void FileReader::close() {
  if (file_ >= 0) ::close(static_cast<int>(file_));
  file_ = -1;
}

}  // namespace dnt
