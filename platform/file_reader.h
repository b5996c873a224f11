// FileReader: reads a file from its start to its end in pieces of the
// caller's size, for inputs too large to hold whole (a CSV of gigabytes), and
// under the whole-file reads of platform/files.h. Only regular files are
// read: a folder, pipe or device (NUL or CON on Windows, also as NUL.dnt) is
// refused when it is opened, so a read never blocks on one. Paths are UTF-8
// on Windows (wide calls, long paths allowed) and bytes on POSIX systems.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dnt {

// Why a read failed. systemText is the system's own description in the
// user's language, empty where the kind says it all.
struct ReadFailure {
  enum class Kind {
    Missing,      // no such file (or folder on the way to it)
    CannotOpen,
    Folder,       // the path names a folder
    NotDiskFile,  // a pipe, a device (NUL, CON on Windows), a socket...
    TooLarge,
    CannotQuery,  // the size or kind of the open file cannot be read
    CannotRead,
    ChangedWhileRead,  // written to again and again while it was being read
  };
  Kind kind = Kind::CannotOpen;
  std::string systemText;
};

class FileReader {
 public:
  // What tells that a file was written to: its size and times of change
  // (POSIX: st_size, st_mtim, st_ctim; Windows: the size, the last write and
  // creation times).
  struct Stamp {
    uint64_t size = 0;
    int64_t times[4] = {};
    bool operator==(const Stamp&) const = default;
  };

  explicit FileReader(const std::string& fsPath);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  bool ok() const { return error_.empty(); }
  // The first failure in English, as the atomic file's reasons are.
  const std::string& error() const { return error_; }
  // The same failure as a kind, with the system's text in the user's language.
  const ReadFailure& failure() const { return failure_; }
  // The file's size when it was opened (0 when it could not be opened).
  uint64_t size() const { return size_; }
  // Reads up to n bytes into buf and returns how many; 0 at the end of the
  // file, and 0 with ok() false when the read failed.
  size_t read(char* buf, size_t n);
  // Whether the file's size or its times of change now differ from those it
  // had when it was opened: something wrote to it meanwhile. True, with ok()
  // false, when they cannot be read.
  bool changedSinceOpen();
  // Moves to offset from the start, for readers that jump about a file (a
  // zip archive's directory at its end, then each member); false with ok()
  // false when the system refuses.
  bool seek(uint64_t offset);

 private:
  // Keeps the first failure and closes the file. err: errno, or on Windows
  // GetLastError(); 0 where the kind says it all.
  void fail(ReadFailure::Kind kind, unsigned long err);
  void keepFailure(ReadFailure::Kind kind, std::string english, std::string user);
  void close();

  intptr_t file_ = -1;  // a descriptor, or a HANDLE on Windows
  uint64_t size_ = 0;
  bool stampNow(Stamp& out) const;
  Stamp opened_;  // at opening
  ReadFailure failure_;
  std::string error_;
};

}  // namespace dnt
