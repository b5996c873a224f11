#include "platform/files.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace dnt {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool failWith(ReadFailure& failure, ReadFailure::Kind kind, int err) {
  failure.kind = kind;
  failure.systemText = err ? std::strerror(err) : "";
  return false;
}

}  // namespace

bool readFileImage(const std::string& path, uint64_t maxBytes, FileImage& image, ReadFailure& failure) {
  using Kind = ReadFailure::Kind;
  // Non-blocking, so that opening a FIFO or a device cannot hang.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return failWith(failure, errno == EISDIR ? Kind::Folder : Kind::CannotOpen, errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return failWith(failure, Kind::CannotQuery, errno);
  if (!S_ISREG(st.st_mode)) return failWith(failure, S_ISDIR(st.st_mode) ? Kind::Folder : Kind::NotDiskFile, 0);
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > maxBytes) return failWith(failure, Kind::TooLarge, 0);
  FileImage read = FileImage::withSize(size);
  uint64_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd.get(), read.data() + got, std::min<uint64_t>(size - got, 1 << 30));
    if (n < 0) {
      if (errno == EINTR) continue;
      return failWith(failure, Kind::CannotRead, errno);
    }
    if (n == 0) break;  // the file shrank while we read it: take what is there
    got += static_cast<uint64_t>(n);
  }
  read.shrink(got);
  image = std::move(read);
  return true;
}

bool readSmallFile(const std::string& path, std::string& out, bool& notFound, std::string& reason) {
  out.clear();
  notFound = false;
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  auto fail = [&](int err) {
    notFound = err == ENOENT;
    const char* d = strerrordesc_np(err);  // English whatever the locale
    reason = d ? d : "unknown error";
    return false;
  };
  if (fd.get() < 0) return fail(errno);
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

bool writeFileBytes(const std::string& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

bool namesSameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  std::error_code e1, e2;
  const std::filesystem::path ca = std::filesystem::weakly_canonical(a, e1);
  const std::filesystem::path cb = std::filesystem::weakly_canonical(b, e2);
  return !e1 && !e2 && ca == cb;
}

}  // namespace dnt
