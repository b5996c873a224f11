#include "platform/files.h"

#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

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

constexpr size_t kHugePage = size_t(2) << 20;
// Below this a buffer comes from new[]: a mapping costs more than the page
// faults it spares.
constexpr uint64_t kMappedFrom = uint64_t(16) << 20;
// Reads go in pieces of this size: a single read of a whole large file is
// slower here, as the kernel then fills the fresh buffer in one long sweep.
constexpr uint64_t kReadPiece = uint64_t(8) << 20;

// Makes the pages of a fresh buffer ahead of a reader on a second core: the
// system must clear every page it hands out, which otherwise costs the
// reader as much as the copy itself. Populating never writes to the bytes,
// so it cannot spoil what the reader has put there already.
class Prefault {
 public:
  Prefault(char* bytes, uint64_t size) {
    thread_ = std::thread([this, bytes, size] {
      for (uint64_t at = 0; at < size && !stop_.load(std::memory_order_relaxed); at += kReadPiece) {
        const uint64_t n = std::min(kReadPiece, size - at);
        if (::madvise(bytes + at, static_cast<size_t>(n), MADV_POPULATE_WRITE) != 0) break;  // not offered
      }
    });
  }
  ~Prefault() {
    stop_.store(true, std::memory_order_relaxed);
    thread_.join();
  }
  Prefault(const Prefault&) = delete;
  Prefault& operator=(const Prefault&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

bool failWith(ReadFailure& failure, ReadFailure::Kind kind, int err) {
  failure.kind = kind;
  failure.systemText = err ? std::strerror(err) : "";
  return false;
}

}  // namespace

FileImage FileImage::withSize(uint64_t size) {
  FileImage image;
  image.size_ = size;
  if (size >= kMappedFrom && size <= SIZE_MAX - 2 * kHugePage) {
    // Aligned to a huge page, so that the whole buffer can be backed by them.
    const size_t length = (static_cast<size_t>(size) + 2 * kHugePage - 1) & ~(kHugePage - 1);
    void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base != MAP_FAILED) {
      char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(base) + kHugePage - 1) &
                                              ~uintptr_t(kHugePage - 1));
      ::madvise(aligned, static_cast<size_t>(size), MADV_HUGEPAGE);  // a hint; fine if refused
      image.bytes_ = std::unique_ptr<char[], Release>(aligned, Release{base, length});
      return image;
    }
  }
  image.bytes_.reset(new char[size ? size : 1]);
  return image;
}

void FileImage::Release::operator()(char* bytes) const {
  if (mappedLength)
    ::munmap(base, mappedLength);
  else
    delete[] bytes;
}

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
  std::unique_ptr<Prefault> prefault;
  if (size >= kMappedFrom) prefault = std::make_unique<Prefault>(read.data(), size);
  uint64_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd.get(), read.data() + got, std::min<uint64_t>(size - got, kReadPiece));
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
