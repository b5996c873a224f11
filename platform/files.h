// Whole-file reads (over FileReader) and writes, and the questions about
// files that the tools ask, over the system's own calls. Paths are UTF-8 on
// Windows (wide calls, long paths allowed) and bytes on POSIX systems.
//
// FileImage is the buffer a table is read into and kept in for as long as the
// table is open: it belongs to the platform, so the way it is allocated and
// filled can change without the loader noticing. It is private memory, never
// a mapping of the file: a later change to the file, or its truncation,
// cannot reach a table that is open.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/file_reader.h"

namespace dnt {

class FileImage {
 public:
  FileImage() = default;
  // An uninitialised buffer of size bytes, for a reader to fill. Large ones
  // come from the system in huge pages where it offers them, which spares
  // a fault per 4 KiB page while the buffer is first filled. Throws
  // std::bad_alloc when there is not that much memory.
  static FileImage withSize(uint64_t size);
  // A copy of bytes (for fixtures and fuzzing).
  static FileImage of(std::string_view bytes);

  const char* data() const { return bytes_.get(); }
  char* data() { return bytes_.get(); }
  uint64_t size() const { return size_; }
  // The file turned out shorter than the buffer: keep the first size bytes.
  void shrink(uint64_t size) { size_ = size < size_ ? size : size_; }

 private:
  // How the bytes go back to the system: a mapping of mappedLength bytes
  // from base, or (mappedLength 0) an array from new[].
  struct Release {
    void* base;  // value-initialised (null, 0) in an empty FileImage
    size_t mappedLength;
    void operator()(char* bytes) const;
  };
  std::unique_ptr<char[], Release> bytes_;
  uint64_t size_ = 0;
};

// Reads go in pieces of this size: a single read of a whole large file is
// slower, as the kernel then fills the fresh buffer in one long sweep.
constexpr uint64_t kReadPiece = uint64_t(8) << 20;

// Makes the pages of a fresh large buffer on a second core, ahead of the
// reader filling it, where the system offers that; a no-op elsewhere, and
// where no thread can be started (a process limit, a container's cap): the
// reader then makes them as it fills the buffer. Stops and joins when
// destroyed.
class PagesAhead {
 public:
  PagesAhead(char* bytes, uint64_t size);
  ~PagesAhead();
  PagesAhead(const PagesAhead&) = delete;
  PagesAhead& operator=(const PagesAhead&) = delete;
  // Waits until the helper has been over the whole buffer (a test's way of
  // knowing it ran; a reader does not wait for it).
  void finish();

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Reads the whole of a regular file of at most maxBytes. Never blocks on a
// pipe or device and never reads one. A file whose size or times of change
// are not the same after the read as before was written to meanwhile: it is
// read once more, and refused (ChangedWhileRead) when it changes during that
// read too. Throws std::bad_alloc when the image cannot be had.
bool readFileImage(const std::string& path, uint64_t maxBytes, FileImage& image, ReadFailure& failure);

// Reads a whole regular file into out (small files: INI files). False when
// it cannot; notFound tells a missing file from other failures, reason
// describes it (in English).
bool readSmallFile(const std::string& path, std::string& out, bool& notFound, std::string& reason);

// Writes bytes as the whole content of path, replacing it; false on failure.
// Not atomic: for fixtures, seeds and benchmarks (saves use AtomicFile).
bool writeFileBytes(const std::string& path, std::string_view bytes);

// What a file is at one moment: which file, how long, when last written.
// Two stamps that differ mean the file was replaced or rewritten between
// them (or removed: exists false).
struct FileStamp {
  bool exists = false;
  uint64_t volume = 0, index = 0;  // the file's identity (device and inode)
  uint64_t size = 0;
  int64_t modified = 0;  // last write, in the system's finest unit
  bool operator==(const FileStamp&) const = default;
};
FileStamp fileStamp(const std::string& path);

// Whether a and b name the same file: the same file identity when both exist
// (links included), else the same absolute, normalised path.
bool namesSameFile(const std::string& a, const std::string& b);

// How many seconds ago the entry path (a link itself, not what it points to)
// was last written; nullopt when that cannot be told.
std::optional<int64_t> secondsSinceWritten(const std::string& path);
// Removes the entry path, a file or a link but never a folder; false when it
// cannot.
bool removeFile(const std::string& path);

}  // namespace dnt
