#include "platform/files.h"

#include <errno.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>

#include "platform/fault_injection.h"
#include "platform/spare_thread.h"

// Headers older than Linux 5.14 lack it; the number is the kernel's, and an
// older kernel refuses it (EINVAL), which the helper answers by touching the
// pages itself.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace dnt {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// Below this a buffer comes from new[]: a mapping costs more than the page
// faults it spares.
constexpr uint64_t kMappedFrom = uint64_t(16) << 20;

}  // namespace

FileImage FileImage::withSize(uint64_t size) {
  if (fault::armed(fault::Point::ImageAllocation)) throw std::bad_alloc();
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

namespace {

// Makes the pages of [bytes, bytes + n) ready to be written; false when that
// cannot be done. Where the system does not offer it on request, one byte of
// each page is touched: by or-ing zero into it atomically, so that a byte the
// reader has filled already keeps its value.
bool makePagesReady(char* bytes, size_t n) {
  if (!fault::armed(fault::Point::Populate)) {
    if (::madvise(bytes, n, MADV_POPULATE_WRITE) == 0) return true;
    if (errno != EINVAL) return false;  // offered, but refused now: the reader makes the rest
  }
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE) > 0 ? ::sysconf(_SC_PAGESIZE) : 4096);
  for (size_t at = 0; at < n; at += page) __atomic_fetch_or(bytes + at, 0, __ATOMIC_RELAXED);
  return true;
}

}  // namespace

// The system must clear every page it hands out, which otherwise costs the
// reader as much as the copy itself. Making a page ready never changes the
// bytes in it, so it cannot spoil what the reader has put there already.
PagesAhead::PagesAhead(char* bytes, uint64_t size) {
  if (size < kMappedFrom) return;
  // Without a thread the reader makes the pages as it fills them.
  startSpareThread(thread_, [this, bytes, size] {
    for (uint64_t at = 0; at < size && !stop_.load(std::memory_order_relaxed); at += kReadPiece)
      if (!makePagesReady(bytes + at, static_cast<size_t>(std::min(kReadPiece, size - at)))) break;
  });
}

void PagesAhead::finish() {
  if (thread_.joinable()) thread_.join();
}

PagesAhead::~PagesAhead() {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
}

bool writeFileBytes(const std::string& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

FileStamp fileStamp(const std::string& path) {
  FileStamp s;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.volume = static_cast<uint64_t>(st.st_dev);
  s.index = static_cast<uint64_t>(st.st_ino);
  s.size = static_cast<uint64_t>(st.st_size);
  s.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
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

std::optional<int64_t> secondsSinceWritten(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<int64_t>(::time(nullptr)) - static_cast<int64_t>(st.st_mtim.tv_sec);
}

bool removeFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(path.c_str()) == 0;
}

}  // namespace dnt
