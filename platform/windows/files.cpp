#include "platform/files.h"

#include <algorithm>

#include "platform/windows/wide.h"

namespace dnt {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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

// Nothing ahead of the reader here: the buffer's pages are made as it fills.
PagesAhead::PagesAhead(char*, uint64_t) {}
PagesAhead::~PagesAhead() = default;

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

FileStamp fileStamp(const std::string& path) {
  FileStamp s;
  BY_HANDLE_FILE_INFORMATION info;
  if (!identityOf(path, info)) return s;
  s.exists = true;
  s.volume = info.dwVolumeSerialNumber;
  s.index = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  s.size = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
  s.modified = static_cast<int64_t>(uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32 |
                                    info.ftLastWriteTime.dwLowDateTime);  // 100 ns units
  return s;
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
