#include "platform/file_reader.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace dnt {

namespace {
std::string describe(int err) {
  const char* d = strerrordesc_np(err);
  return d ? std::string(d) : "error " + std::to_string(err);
}
}  // namespace

FileReader::FileReader(const std::string& fsPath) {
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  fd_ = ::open(fsPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    error_ = describe(errno);
    return;
  }
  struct stat st;
  if (::fstat(fd_, &st) != 0) {
    error_ = describe(errno);
  } else if (S_ISDIR(st.st_mode)) {
    error_ = "is a folder";
  } else if (!S_ISREG(st.st_mode)) {
    error_ = "not a regular file";
  } else {
    size_ = static_cast<uint64_t>(st.st_size);
    return;
  }
  ::close(fd_);
  fd_ = -1;
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

size_t FileReader::read(char* buf, size_t n) {
  if (fd_ < 0 || n == 0) return 0;
  for (;;) {
    const ssize_t got = ::read(fd_, buf, std::min<size_t>(n, size_t(1) << 30));
    if (got >= 0) return static_cast<size_t>(got);
    if (errno == EINTR) continue;
    error_ = describe(errno);
    ::close(fd_);
    fd_ = -1;
    return 0;
  }
}

}  // namespace dnt
