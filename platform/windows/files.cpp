#include "platform/files.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/spare_thread.h"

#include "platform/windows/pages_made.h"
#include "platform/windows/wide.h"

namespace dnt {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Below this a buffer's pages are made by the reader itself: a thread costs
// more than it spares.
constexpr uint64_t kMadeAheadFrom = uint64_t(16) << 20;
// The helper says how far it has come after each piece of this size.
constexpr uint64_t kMadePiece = uint64_t(1) << 20;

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

namespace win {
namespace {

// The buffers whose pages a helper is making. The reader claims the buffer
// from its start as it reads, the helper from its end, a piece at a time;
// they meet somewhere in the middle. [helperLow, madeLow) is the piece the
// helper is making now, which no read may write meanwhile.
struct Making {
  const void* owner;
  const char* begin;
  uint64_t size;
  uint64_t readerEnd;  // the reader has claimed [0, readerEnd)
  uint64_t helperLow, madeLow;
  bool done;
};
std::mutex makingMutex;
std::condition_variable madeMore;
std::vector<Making> making;

Making* find(const void* owner) {
  for (Making& m : making)
    if (m.owner == owner) return &m;
  return nullptr;
}

}  // namespace

void waitForPages(const char* at, size_t n) {
  std::unique_lock<std::mutex> lock(makingMutex);
  madeMore.wait(lock, [&] {
    for (Making& m : making) {
      if (at < m.begin || at >= m.begin + m.size) continue;
      const uint64_t from = static_cast<uint64_t>(at - m.begin), to = from + n;
      if (!(m.done || to <= m.helperLow || from >= m.madeLow)) return false;
      m.readerEnd = std::max(m.readerEnd, to);
      return true;
    }
    return true;
  });
}

}  // namespace win

// Every page of a fresh buffer is cleared by the system when it is first
// written, which under Wine costs many times the copy of the file into it
// (4 KiB pages; no huge pages). The reader takes the faults of the first part
// of the buffer as it reads; a second core takes those of the rest, from the
// end down, writing a zero into each page, so the two halves are made at once.
PagesAhead::PagesAhead(char* bytes, uint64_t size) {
  if (size < kMadeAheadFrom) return;
  {
    std::lock_guard<std::mutex> lock(win::makingMutex);
    win::making.push_back({this, bytes, size, 0, size, size, false});
  }
  // Without a thread the reader makes the pages as it fills them.
  const bool started = startSpareThread(thread_, [this, bytes] {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const uint64_t page = info.dwPageSize ? info.dwPageSize : 4096;
    volatile char* const v = bytes;
    for (;;) {
      uint64_t low, high;
      {
        std::lock_guard<std::mutex> lock(win::makingMutex);
        win::Making& m = *win::find(this);
        high = m.helperLow;
        low = high > kMadePiece ? high - kMadePiece : 0;
        if (low <= m.readerEnd || stop_.load(std::memory_order_relaxed)) {
          m.done = true;
          break;
        }
        m.helperLow = low;
      }
      // One byte of each page in [low, high): the page is made, and only
      // bytes the helper has claimed are written.
      for (uint64_t at = low; at < high; at += page) v[at] = 0;
      {
        std::lock_guard<std::mutex> lock(win::makingMutex);
        win::find(this)->madeLow = low;
      }
      win::madeMore.notify_all();
    }
    win::madeMore.notify_all();
  });
  if (!started) {
    std::lock_guard<std::mutex> lock(win::makingMutex);
    std::erase_if(win::making, [&](const win::Making& m) { return m.owner == this; });
  }
}

// The helper stops where it meets the reader: once the read is over, joining
// it is waiting for it to be done.
void PagesAhead::finish() {
  if (thread_.joinable()) thread_.join();
}

PagesAhead::~PagesAhead() {
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
  {
    std::lock_guard<std::mutex> lock(win::makingMutex);
    std::erase_if(win::making, [&](const win::Making& m) { return m.owner == this; });
  }
  win::madeMore.notify_all();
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
