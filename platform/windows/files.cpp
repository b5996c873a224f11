#include "platform/files.h"

#include <algorithm>

#include "platform/windows/wide.h"

namespace dnt {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool failWith(ReadFailure& failure, ReadFailure::Kind kind, DWORD err) {
  failure.kind = kind;
  failure.systemText = err ? win::errorText(err, win::Language::User) : "";
  return false;
}

bool readAll(HANDLE h, char* data, uint64_t size, uint64_t& got) {
  got = 0;
  while (got < size) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<uint64_t>(size - got, 1 << 30));
    if (!ReadFile(h, data + got, want, &n, nullptr)) return false;
    if (n == 0) break;  // the file shrank while we read it: take what is there
    got += n;
  }
  return true;
}

bool identityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  // No access asked: enough to read the identity, even of a file in use.
  win::Handle h(CreateFileW(win::filePath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return h.valid() && GetFileInformationByHandle(h.get(), &info);
}

}  // namespace

FileImage FileImage::withSize(uint64_t size) {
  FileImage image;
  image.bytes_.reset(new char[size ? size : 1]);
  image.size_ = size;
  return image;
}

void FileImage::Release::operator()(char* bytes) const { delete[] bytes; }

bool readFileImage(const std::string& path, uint64_t maxBytes, FileImage& image, ReadFailure& failure) {
  using Kind = ReadFailure::Kind;
  // Backup semantics open folders too, so that a folder is told apart from a
  // file that cannot be opened.
  win::Handle h(CreateFileW(win::filePath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!h.valid()) return failWith(failure, Kind::CannotOpen, GetLastError());
  // Devices (NUL, CON, COM1, also as NUL.dnt), pipes and consoles are refused
  // before anything is read from them.
  const DWORD type = GetFileType(h.get());
  if (type != FILE_TYPE_DISK) {
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR)
      return failWith(failure, Kind::CannotQuery, GetLastError());
    return failWith(failure, Kind::NotDiskFile, 0);
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h.get(), &info)) return failWith(failure, Kind::CannotQuery, GetLastError());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return failWith(failure, Kind::Folder, 0);
  const uint64_t size = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
  if (size > maxBytes) return failWith(failure, Kind::TooLarge, 0);
  FileImage read = FileImage::withSize(size);
  uint64_t got = 0;
  if (!readAll(h.get(), read.data(), size, got)) return failWith(failure, Kind::CannotRead, GetLastError());
  read.shrink(got);
  image = std::move(read);
  return true;
}

bool readSmallFile(const std::string& path, std::string& out, bool& notFound, std::string& reason) {
  out.clear();
  notFound = false;
  auto fail = [&](DWORD err) {
    notFound = err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
    reason = win::errorText(err);
    return false;
  };
  win::Handle h(CreateFileW(win::filePath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return fail(GetLastError());
  char buf[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h.get(), buf, sizeof buf, &n, nullptr)) return fail(GetLastError());
    if (n == 0) return true;
    out.append(buf, n);
  }
}

bool writeFileBytes(const std::string& path, std::string_view bytes) {
  win::Handle h(CreateFileW(win::filePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 30));
    if (!WriteFile(h.get(), bytes.data() + done, want, &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

bool namesSameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (identityOf(a, ia) && identityOf(b, ib))
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
  const std::wstring fa = win::fullPath(win::filePath(a)), fb = win::fullPath(win::filePath(b));
  return CompareStringOrdinal(fa.data(), static_cast<int>(fa.size()), fb.data(), static_cast<int>(fb.size()),
                              TRUE) == CSTR_EQUAL;
}

}  // namespace dnt
