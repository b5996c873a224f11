/*
 * Lists a folder's entries one by one with opendir and readdir. The entry last returned by next is
 * kept so that entryIsFolder can ask about it, and identity gives the open folder's device and
 * inode. A folder that cannot be opened yields no entries.
 */
#include "platform/folder_reader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace dnt {

struct FolderReader::State {
  DIR* dir = nullptr;
  const dirent* entry = nullptr;
};

FolderReader::FolderReader(const std::string& folder) : state_(std::make_unique<State>()) {
  state_->dir = opendir(folder.c_str());
}

FolderReader::~FolderReader() {
  if (state_->dir) closedir(state_->dir);
}

bool FolderReader::isOpen() const { return state_->dir != nullptr; }

std::optional<FolderIdentity> FolderReader::identity() const {
  struct stat st;
  if (!state_->dir || fstat(dirfd(state_->dir), &st) != 0) return std::nullopt;
  return FolderIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::optional<std::string_view> FolderReader::next() {
  if (!state_->dir) return std::nullopt;
  state_->entry = readdir(state_->dir);
  if (!state_->entry) return std::nullopt;
  // The view points into readdir's own entry, so it holds only until the next call to next or the
  // reader's end.
  return std::string_view(state_->entry->d_name);
}

bool FolderReader::entryIsFolder() {
  const dirent* e = state_->entry;
  if (!e) return false;
  switch (e->d_type) {
    case DT_DIR:
      return true;
    case DT_LNK:
    case DT_UNKNOWN: {
      struct stat st;  // follows links: a link to a directory is a directory
      return fstatat(dirfd(state_->dir), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    default:
      return false;
  }
}

}  // namespace dnt
