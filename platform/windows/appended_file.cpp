/*
 * Opens a file for writing while letting others read and delete it, cuts it to a given length,
 * then appends bytes and flushes them to disk. Errors do not throw: `fail` keeps the first one as
 * a message, and `append` and `sync` check `ok()` before touching the handle. `readFilePart` reads
 * a byte range of any file, and `renameFile` renames without replacing.
 */
#include "platform/appended_file.h"

#include "platform/windows/wide.h"

namespace dnt {

AppendedFile::AppendedFile(const std::string& path, uint64_t keep) : path_(path) {
  // Others may read it (a second run listing journals) and remove it.
  HANDLE h = CreateFileW(win::filePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    fail("open", GetLastError());
    return;
  }
  file_ = reinterpret_cast<intptr_t>(h);
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(keep);
  // Setting the pointer to `keep` and ending the file there drops any tail past `keep` and leaves
  // appends starting at `keep`; a `keep` past the size makes the file longer.
  if (!SetFilePointerEx(h, at, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) fail("truncate", GetLastError());
}

AppendedFile::~AppendedFile() {
  if (file_ != -1) CloseHandle(reinterpret_cast<HANDLE>(file_));
}

void AppendedFile::fail(const char* what, unsigned long err) {
  // Only the first failure is kept, so a later error does not hide its cause.
  if (error_.empty()) error_ = std::string("cannot ") + what + " " + path_ + ": " + win::errorText(err);
}

bool AppendedFile::append(std::string_view bytes) {
  if (!ok()) return false;
  while (!bytes.empty()) {
    // WriteFile takes a DWORD count, so at most 1 GiB goes per call: 3.5 GiB is written as three 1
    // GiB pieces and one 0.5 GiB piece.
    const DWORD chunk = bytes.size() > (DWORD(1) << 30) ? (DWORD(1) << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(file_), bytes.data(), chunk, &written, nullptr) || written == 0) {
      fail("write", GetLastError());
      return false;
    }
    // After a partial write the rest goes in the next turn.
    bytes.remove_prefix(written);
  }
  return true;
}

bool AppendedFile::sync() {
  if (!ok()) return false;
  if (!FlushFileBuffers(reinterpret_cast<HANDLE>(file_))) fail("sync", GetLastError());
  return ok();
}

// A short result at the end of the file still succeeds. Sharing every access lets this read a file
// another handle is writing.
bool readFilePart(const std::string& path, uint64_t offset, size_t n, std::string& out) {
  out.clear();
  win::Handle h(CreateFileW(win::filePath(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return false;
  out.resize(n);
  size_t got = 0;
  while (got < n) {
    // A positioned read needs no file pointer; the offset splits into halves, so 0x100000010 gives
    // Offset 0x10 and OffsetHigh 1.
    OVERLAPPED at{};
    const uint64_t from = offset + got;
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    const DWORD want = n - got > (size_t(1) << 30) ? (DWORD(1) << 30) : static_cast<DWORD>(n - got);
    DWORD read = 0;
    if (!ReadFile(h.get(), out.data() + got, want, &read, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      // On failure `out` keeps the bytes read so far.
      out.resize(got);
      return false;
    }
    if (read == 0) break;
    got += read;
  }
  out.resize(got);
  return true;
}

// Fails when `to` exists.
bool renameFile(const std::string& from, const std::string& to) {
  // No MOVEFILE_REPLACE_EXISTING: an existing `to` stays.
  return MoveFileExW(win::filePath(from).c_str(), win::filePath(to).c_str(), 0) != 0;
}

}  // namespace dnt
