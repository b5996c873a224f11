// AtomicFile: writes a new file so that the final name shows either the whole
// content or nothing. Data goes to a temporary file in the same folder, every
// write is checked, the file is flushed and synced, then renamed onto the final
// name. Any failure removes the temporary file and keeps a reason. A
// temporary that a crashed run left under the same name never stands in the
// way, and stale ones are cleared away (removeStaleTemporaries). Through a
// symbolic link, the file the link leads to is written and the link stays
// as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dnt {

// What kind of failure stopped a write, as a user is told it: set from the
// system's error code by each platform's implementation.
enum class FileError {
  None,
  NoSpace,       // the disk or the quota is full, or the file is larger than allowed
  NoPermission,  // no right to write there, or a read-only disk
  NameTooLong,   // the file name or the whole path is longer than the system takes
  BadName,       // the file system refuses the name (characters it cannot store)
  FolderGone,    // the folder (or a folder on the way to it) does not exist
  InUse,         // another program holds the file open and lets no one replace it (Windows)
  Other,
};

// The temporary name a write to finalPath goes to first: in the same folder,
// "." + the final name + ".tmp-<process>-<n>", with the final name cut at a
// character boundary (as stemThatFits cuts) where the whole would be longer
// than a name may be, or than 255 bytes of UTF-8.
std::string temporaryPathFor(std::string_view finalPath, unsigned long process, unsigned long n);

// Removes from folder (a path that ends with a separator, or "" for the
// working folder) the temporaries a crash left behind: files of that form
// last written more than a day ago whose process no longer runs, or is none
// of ours. Each folder once a run: AtomicFile calls it before it writes
// into a folder.
void removeStaleTemporaries(const std::string& folder);

class AtomicFile {
 public:
  // Opens the temporary file; check ok() / error().
  explicit AtomicFile(std::string finalPath, size_t bufferBytes = 1 << 20);
  ~AtomicFile();  // abandons (removes the temporary file) unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool ok() const { return error_.empty(); }
  // The first failure: what was being done and the system's own text.
  const std::string& error() const { return error_; }
  FileError errorKind() const { return kind_; }
  // Whether the failure means the folder cannot be written (permissions,
  // read-only file system, full disk, quota, file size limit).
  bool folderNotWritable() const { return kind_ == FileError::NoSpace || kind_ == FileError::NoPermission; }

  void write(const void* data, size_t n);
  void write(std::string_view s) { write(s.data(), s.size()); }
  void writeZeros(size_t n);
  // Flush, sync, rename. True when the file now stands under its final name.
  bool commit();
  const std::string& finalPath() const { return final_; }

 private:
  // err: errno, or on Windows GetLastError().
  void fail(const char* what, unsigned long err);
  void flush();

  std::string final_, temp_;
  std::string target_;  // what final_ leads to through symbolic links
  intptr_t file_ = -1;  // the temporary file: a descriptor, or a HANDLE on Windows
  std::string buffer_;  // grows with what is written, up to capacity_
  size_t capacity_;
  std::string error_;
  FileError kind_ = FileError::None;
  bool committed_ = false;
};

}  // namespace dnt
