// FolderReader: the entries of one folder, one at a time, in the order the
// file system gives them ("." and ".." included where the system lists them),
// for the file search. Names are bytes on POSIX systems and UTF-8 on Windows.
// It also tells which folder it is, so a search through links can notice
// that it is going round in a loop.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dnt {

// Which folder, as the file system knows it (device and inode, or volume and
// file index).
struct FolderIdentity {
  uint64_t volume = 0, index = 0;
  bool operator==(const FolderIdentity&) const = default;
};

class FolderReader {
 public:
  // folder may end with a separator or not.
  explicit FolderReader(const std::string& folder);
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  // False when the folder is missing or cannot be read: it then lists nothing.
  bool isOpen() const;
  std::optional<FolderIdentity> identity() const;
  // The next entry's name, valid until the next call; nullopt at the end.
  std::optional<std::string_view> next();
  // Whether the entry last returned is a folder; a link counts as what it
  // points to (a dangling link is no folder).
  bool entryIsFolder();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dnt
