#include "platform/folder_reader.h"

#include "platform/paths.h"
#include "platform/windows/wide.h"

namespace dnt {

// Every entry ("*"): the search matches long names itself, because the
// system's own pattern also matches 8.3 short names ("*.dnt" would list
// "a.dntx").
struct FolderReader::State {
  std::string folder;
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data{};
  bool pending = false;  // FindFirstFileExW has given the first entry already
  std::string name;
};

FolderReader::FolderReader(const std::string& folder) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.folder = folder;
  if (s.folder.empty() || !isPathSeparator(s.folder.back())) s.folder += '\\';
  s.find = FindFirstFileExW(win::filePath(s.folder + "*").c_str(), FindExInfoBasic, &s.data,
                            FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  s.pending = s.find != INVALID_HANDLE_VALUE;
}

FolderReader::~FolderReader() {
  if (state_->find != INVALID_HANDLE_VALUE) FindClose(state_->find);
}

bool FolderReader::isOpen() const { return state_->find != INVALID_HANDLE_VALUE; }

std::optional<FolderIdentity> FolderReader::identity() const {
  win::Handle h(CreateFileW(win::filePath(state_->folder).c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!h.valid() || !GetFileInformationByHandle(h.get(), &info)) return std::nullopt;
  return FolderIdentity{info.dwVolumeSerialNumber, uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

std::optional<std::string_view> FolderReader::next() {
  State& s = *state_;
  if (s.find == INVALID_HANDLE_VALUE) return std::nullopt;
  if (s.pending)
    s.pending = false;
  else if (!FindNextFileW(s.find, &s.data))
    return std::nullopt;
  s.name = win::narrow(s.data.cFileName);
  return std::string_view(s.name);
}

bool FolderReader::entryIsFolder() {
  // A link to a folder carries the folder attribute as well.
  return (state_->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace dnt
