#include "platform/atomic_file.h"

#include <algorithm>
#include <atomic>

#include "platform/paths.h"
#include "platform/system.h"
#include "platform/windows/wide.h"

namespace dnt {
namespace {

// Whether a folder or file name on the path is longer than a name may be.
bool hasOverlongName(std::string_view path) {
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !isPathSeparator(path[i])) continue;
    if (win::utf16Units(path.substr(start, i - start)) > win::kNameMaxUnits) return true;
    start = i + 1;
  }
  return false;
}

FileError kindOf(DWORD err, std::string_view path) {
  switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_NOT_ENOUGH_QUOTA:
    case ERROR_FILE_TOO_LARGE:
      return FileError::NoSpace;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return FileError::NoPermission;
    case ERROR_FILENAME_EXCED_RANGE:
      return FileError::NameTooLong;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
      // The answer to a name over the limit varies with the file system
      // (Wine says "not found"): the name itself tells.
      if (hasOverlongName(path)) return FileError::NameTooLong;
      return err == ERROR_INVALID_NAME ? FileError::BadName : FileError::FolderGone;
    default:
      return FileError::Other;
  }
}

HANDLE handleOf(intptr_t file) { return reinterpret_cast<HANDLE>(file); }

constexpr int64_t kInUseWaitMilliseconds = 2000;

// Whether a replace failed with err because another program holds the file
// open without letting it be deleted: the system says so outright, or says
// "access denied" and the file cannot be opened for deleting for that reason.
bool heldByAnother(DWORD err, const std::wstring& path) {
  if (err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION) return true;
  if (err != ERROR_ACCESS_DENIED) return false;
  win::Handle probe(CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return !probe.valid() && GetLastError() == ERROR_SHARING_VIOLATION;
}

// The file a symbolic link (or another name-surrogate reparse point) at path
// leads to; the path itself when it is none. False when it is one whose end
// cannot be reached.
bool throughLinks(const std::string& path, std::string& target) {
  target = path;
  const DWORD attributes = GetFileAttributesW(win::filePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
  win::Handle h(CreateFileW(win::filePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) return false;
  std::wstring buf(32768, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(h.get(), buf.data(), static_cast<DWORD>(buf.size()), VOLUME_NAME_DOS);
  if (n == 0 || n >= buf.size()) return false;
  buf.resize(n);
  // Given as "\\?\C:\..." or "\\?\UNC\server\...": back to the usual forms.
  if (buf.compare(0, 8, L"\\\\?\\UNC\\") == 0)
    buf = L"\\\\" + buf.substr(8);
  else if (buf.compare(0, 4, L"\\\\?\\") == 0)
    buf = buf.substr(4);
  target = win::narrow(buf);
  return true;
}

}  // namespace

AtomicFile::AtomicFile(std::string finalPath, size_t bufferBytes)
    : final_(std::move(finalPath)), capacity_(std::max<size_t>(bufferBytes, 1)) {
  if (final_.empty() || endsFolderPart(final_.back())) {
    error_ = "no file name in '" + final_ + "'";
    kind_ = FileError::Other;
    return;
  }
  // Through a symbolic link the file it leads to is written: the link stays.
  if (!throughLinks(final_, target_)) {
    fail("cannot follow the symbolic link", GetLastError());
    return;
  }
  size_t sep = target_.size();
  while (sep > 0 && !endsFolderPart(target_[sep - 1])) --sep;
  removeStaleTemporaries(target_.substr(0, sep));
  // A name taken already is one a crashed run of the same process id left:
  // the next number is tried.
  static std::atomic<unsigned long> counter{0};
  std::string temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    temp = temporaryPathFor(target_, currentProcessId(), counter.fetch_add(1));
    h = CreateFileW(win::filePath(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) {
    fail("cannot create a temporary file", GetLastError());
    return;
  }
  file_ = reinterpret_cast<intptr_t>(h);
  temp_ = std::move(temp);
}

AtomicFile::~AtomicFile() {
  if (file_ != -1) CloseHandle(handleOf(file_));
  if (!committed_ && !temp_.empty()) DeleteFileW(win::filePath(temp_).c_str());
}

void AtomicFile::fail(const char* what, unsigned long err) {
  if (!error_.empty()) return;  // keep the first reason
  error_ = std::string(what) + " for '" + final_ + "': " + win::errorText(err);
  kind_ = kindOf(err, final_);
  if (file_ != -1) {
    CloseHandle(handleOf(file_));
    file_ = -1;
  }
  if (!temp_.empty()) {
    DeleteFileW(win::filePath(temp_).c_str());
    temp_.clear();
  }
  buffer_.clear();
}

void AtomicFile::flush() {
  const char* p = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0 && ok()) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(left, 1 << 30));
    if (!WriteFile(handleOf(file_), p, want, &n, nullptr)) {
      fail("cannot write", GetLastError());
    } else if (n == 0) {
      fail("cannot write", ERROR_WRITE_FAULT);
    } else {
      p += n;
      left -= n;
    }
  }
  buffer_.clear();
}

bool AtomicFile::commit() {
  if (committed_) return true;
  if (!ok()) return false;
  flush();
  if (!ok()) return false;
  if (!FlushFileBuffers(handleOf(file_))) {
    fail("cannot sync", GetLastError());
    return false;
  }
  HANDLE h = handleOf(file_);
  file_ = -1;
  if (!CloseHandle(h)) {
    fail("cannot close", GetLastError());
    return false;
  }
  const std::wstring finalName = win::filePath(target_);
  // A virus scanner, an indexer or a spreadsheet may hold the file a moment:
  // the replace is tried again for about two seconds before it fails.
  const int64_t giveUp = steadyMilliseconds() + kInUseWaitMilliseconds;
  while (!MoveFileExW(win::filePath(temp_).c_str(), finalName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD err = GetLastError();
    const bool inUse = heldByAnother(err, finalName);
    if (inUse && steadyMilliseconds() < giveUp) {
      Sleep(50);
      continue;
    }
    fail("cannot rename the temporary file", err);
    if (inUse) {
      kind_ = FileError::InUse;
      return false;
    }
    // Windows denies access when a folder stands under the final name: the
    // folder the file goes to is writable, as on POSIX systems (EISDIR).
    const DWORD attributes = GetFileAttributesW(finalName.c_str());
    if (err == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      kind_ = FileError::Other;
    return false;
  }
  committed_ = true;
  temp_.clear();
  return true;
}

}  // namespace dnt
