/*
 * Opens a file for sequential reading, refusing missing paths, folders, devices, pipes and
 * consoles with a failure kind, and records its size and a stamp of size, last write and creation
 * times. `changedSinceOpen` compares a fresh stamp with the one taken at open. Before each
 * ReadFile, `read` waits for any page-making helper on the target buffer. `fail` records the kind
 * together with English and user-language texts.
 */
#include "platform/file_reader.h"

#include <algorithm>

#include "platform/windows/pages_made.h"
#include "platform/windows/wide.h"

namespace dnt {

using Kind = ReadFailure::Kind;

namespace {
HANDLE handleOf(intptr_t file) { return reinterpret_cast<HANDLE>(file); }

// Joins both halves into one count of 100 ns ticks.
int64_t ticks(const FILETIME& t) { return static_cast<int64_t>(uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime); }

FileReader::Stamp stampOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow,
          {ticks(info.ftLastWriteTime), ticks(info.ftCreationTime), 0, 0}};
}
}  // namespace

FileReader::FileReader(const std::string& fsPath) {
  // Backup semantics open folders too, so that a folder is told apart from a
  // file that cannot be opened.
  const HANDLE h = CreateFileW(win::filePath(fsPath).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    // Only a missing file or folder is Missing; any other open error is CannotOpen.
    fail(err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? Kind::Missing : Kind::CannotOpen, err);
    return;
  }
  file_ = reinterpret_cast<intptr_t>(h);
  // Devices (NUL, CON, COM1, also as NUL.dnt), pipes and consoles are refused
  // before anything is read from them.
  const DWORD type = GetFileType(h);
  if (type != FILE_TYPE_DISK) {
    // FILE_TYPE_UNKNOWN is returned both for an unknown type and on error; only a set last error
    // marks a failed query, otherwise the handle is simply not a disk file.
    const DWORD err = type == FILE_TYPE_UNKNOWN ? GetLastError() : NO_ERROR;
    fail(err != NO_ERROR ? Kind::CannotQuery : Kind::NotDiskFile, err);
    return;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info))
    fail(Kind::CannotQuery, GetLastError());
  else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    fail(Kind::Folder, 0);
  else {
    size_ = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    opened_ = stampOf(info);
  }
}

bool FileReader::stampNow(Stamp& out) const {
  BY_HANDLE_FILE_INFORMATION info;
  if (file_ == -1 || !GetFileInformationByHandle(handleOf(file_), &info)) return false;
  out = stampOf(info);
  return true;
}

bool FileReader::changedSinceOpen() {
  Stamp now;
  // Any stamp unequal to the one taken at open counts as changed.
  if (stampNow(now)) return !(now == opened_);
  // A stamp that cannot be read also counts as changed; it is recorded as a failure only while the
  // file is open.
  if (file_ != -1) fail(Kind::CannotQuery, GetLastError());
  return true;
}

size_t FileReader::read(char* buf, size_t n) {
  if (file_ == -1 || n == 0) return 0;
  // At most 1 GiB per call; the caller gets fewer bytes and reads again.
  n = std::min<size_t>(n, size_t(1) << 30);
  win::waitForPages(buf, n);  // a helper may still be making the pages
  DWORD got = 0;
  if (!ReadFile(handleOf(file_), buf, static_cast<DWORD>(n), &got, nullptr)) {
    fail(Kind::CannotRead, GetLastError());
    return 0;
  }
  // Zero means end of file; a failed read also returns zero, but it leaves a recorded failure.
  return got;
}

bool FileReader::seek(uint64_t offset) {
  if (file_ == -1) return false;
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  // A position past the end is accepted; the next read then returns zero.
  if (SetFilePointerEx(handleOf(file_), to, nullptr, FILE_BEGIN)) return true;
  fail(Kind::CannotRead, GetLastError());
  return false;
}

void FileReader::fail(Kind kind, unsigned long err) {
  // Code 0, as for a folder, gives empty texts.
  keepFailure(kind, err ? win::errorText(err) : "", err ? win::errorText(err, win::Language::User) : "");
}

void FileReader::close() {
  if (file_ != -1) CloseHandle(handleOf(file_));
  // Reset so that a second close does nothing.
  file_ = -1;
}

}  // namespace dnt
