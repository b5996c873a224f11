// AppendedFile: a file that grows by appending, for a log that must survive
// a crash of the program (the recovery journal): each write goes straight to
// the system, sync() makes what was written durable. Also the two other
// calls such a log needs: reading a part of a file, and renaming one.
// Paths are UTF-8 on Windows and bytes on POSIX systems.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dnt {

class AppendedFile {
 public:
  // Opens path for writing, made when missing, cut to its first `keep`
  // bytes (what a reader found whole), writes going on after them.
  AppendedFile(const std::string& path, uint64_t keep);
  ~AppendedFile();
  AppendedFile(const AppendedFile&) = delete;
  AppendedFile& operator=(const AppendedFile&) = delete;

  bool ok() const { return error_.empty(); }
  // The first failure: what was being done and the system's own text.
  const std::string& error() const { return error_; }
  // The whole of bytes, or false (and ok() false).
  bool append(std::string_view bytes);
  // What was appended reaches the disk.
  bool sync();

 private:
  void fail(const char* what, unsigned long err);
  intptr_t file_ = -1;  // a descriptor, or a HANDLE on Windows
  std::string path_, error_;
};

// Replaces out with up to n bytes of path from offset on (fewer at its end);
// false when the file cannot be read.
bool readFilePart(const std::string& path, uint64_t offset, size_t n, std::string& out);

// Gives the file at from the name to, which must not exist; false when it
// cannot.
bool renameFile(const std::string& from, const std::string& to);

}  // namespace dnt
