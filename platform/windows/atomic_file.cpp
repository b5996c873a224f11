#include "platform/atomic_file.h"

#include <algorithm>
#include <atomic>

#include "platform/paths.h"
#include "platform/windows/wide.h"

namespace dnt {
namespace {

bool meansNotWritable(DWORD err) {
  switch (err) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_NOT_ENOUGH_QUOTA:
    case ERROR_FILE_TOO_LARGE:
      return true;
    default:
      return false;
  }
}

// The first n UTF-16 units' worth of whole characters of a UTF-8 name (a
// name may take 255 of them).
std::string_view cutToUnits(std::string_view utf8, size_t units) {
  size_t i = 0, used = 0;
  while (i < utf8.size()) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    const size_t take = len == 4 ? 2 : 1;
    if (used + take > units || i + len > utf8.size()) break;
    used += take;
    i += len;
  }
  return utf8.substr(0, i);
}

std::string temporaryPathFor(const std::string& finalPath) {
  static std::atomic<unsigned long> counter{0};
  size_t sep = finalPath.size();
  while (sep > 0 && !endsFolderPart(finalPath[sep - 1])) --sep;
  const std::string_view folder = std::string_view(finalPath).substr(0, sep);
  const std::string_view base = cutToUnits(std::string_view(finalPath).substr(sep), 200);
  return std::string(folder) + "." + std::string(base) + ".tmp-" + std::to_string(GetCurrentProcessId()) +
         "-" + std::to_string(counter.fetch_add(1));
}

HANDLE handleOf(intptr_t file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

AtomicFile::AtomicFile(std::string finalPath, size_t bufferBytes)
    : final_(std::move(finalPath)), capacity_(std::max<size_t>(bufferBytes, 1)) {
  if (final_.empty() || endsFolderPart(final_.back())) {
    error_ = "no file name in '" + final_ + "'";
    return;
  }
  std::string temp = temporaryPathFor(final_);
  HANDLE h = CreateFileW(win::filePath(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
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
  notWritable_ = meansNotWritable(err);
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
  if (!MoveFileExW(win::filePath(temp_).c_str(), win::filePath(final_).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    fail("cannot rename the temporary file", GetLastError());
    return false;
  }
  committed_ = true;
  temp_.clear();
  return true;
}

}  // namespace dnt
