// FileReader: reads a file from its start to its end in pieces of the
// caller's size, for inputs too large to hold whole (a CSV of gigabytes).
// Only regular files are read: a folder, pipe or device is refused when it is
// opened, so a read never blocks on one. Reasons are English, as the
// atomic file's are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dnt {

class FileReader {
 public:
  explicit FileReader(const std::string& fsPath);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The file's size when it was opened (0 when it could not be opened).
  uint64_t size() const { return size_; }
  // Reads up to n bytes into buf and returns how many; 0 at the end of the
  // file, and 0 with ok() false when the read failed.
  size_t read(char* buf, size_t n);

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  std::string error_;
};

}  // namespace dnt
