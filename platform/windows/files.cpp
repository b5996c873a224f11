#include "platform/files.h"

#include <algorithm>
#include <new>

#include "platform/fault_injection.h"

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
  if (fault::armed(fault::Point::ImageAllocation)) throw std::bad_alloc();
  FileImage image;
  image.bytes_.reset(new char[size ? size : 1]);
  image.size_ = size;
  return image;
}

void FileImage::Release::operator()(char* bytes) const { delete[] bytes; }

// Nothing ahead of the reader here: the buffer's pages are made as it fills.
PagesAhead::PagesAhead(char*, uint64_t) {}
PagesAhead::~PagesAhead() = default;
void PagesAhead::finish() {}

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

std::optional<int64_t> secondsSinceWritten(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(win::filePath(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  auto ticks = [](const FILETIME& t) { return static_cast<int64_t>(uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime); };
  return (ticks(now) - ticks(data.ftLastWriteTime)) / 10000000;  // 100 ns ticks
}

bool removeFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win::filePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         DeleteFileW(win::filePath(path).c_str());
}

}  // namespace dnt
